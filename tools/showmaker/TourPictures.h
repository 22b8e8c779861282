#pragma once
// The tour's own pictures, drawn procedurally: the frame laid around the rendered window (with
// the mask that opens the window in it) and the badge whose magenta background is a colour key.

#include "tools/showmaker/Image.h"

namespace showmaker {

// The colour of the badge's background, which its loadpict line makes transparent.
constexpr Color kBadgeKey{1.0f, 0.0f, 1.0f};
// The colour of the badge's centre disc (within a quarter of its width of the middle).
constexpr Color kBadgeCentre{0.1f, 0.65f, 0.75f};

// A brushed steel frame as large as the screen, and its mask (red = opacity): opaque around a
// rounded window over the screen's middle (0.275 to 0.725 across, 0.2 to 0.8 down), clear inside.
Image framePicture();
Image frameMask();

// A round badge, 128 x 128: a teal disc in a white ring and a navy rim, on the key colour.
// Edges are hard, so every texel is either exactly the key or exactly one of the badge's colours.
Image badgePicture();

} // namespace showmaker
