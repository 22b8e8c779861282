#pragma once
// The show's pictures, drawn procedurally: surface textures for the scenes' objects, the lens
// flare's glow, the black pictures and the masks that shape them, and the end title with its
// mask. Every function returns a finished picture; nothing is read from disk.

#include "tools/showmaker/Image.h"

namespace showmaker {

// Surface textures; all tile seamlessly left to right and top to bottom.
Image panelTexture();   // metal wall panels with seams, bolts and lit strips
Image tileTexture();    // floor tiles with glowing joints
Image rockTexture();    // cracked, weathered rock
Image planetTexture();  // a banded gas giant with storms
Image nebulaTexture();  // a sky of coloured gas and stars
Image glassTexture();   // a hexagonal grid of light

// The lens flare: a soft radial glow with rays, black at the picture's edges.
Image lensFlare();

// A plain black picture, the base of the masked pictures.
Image blackPicture();

// The masks of the opening's black pictures (red = opacity): the left one darkens the left half
// of the screen towards its outer edge and into a letterbox; the right one is its mirror image
// and leaves a window open for the rightmost of the opening's views.
Image leftMask();
Image rightMask();

// The end title (its colours) and the mask that cuts its letters out.
Image endTitle();
Image endTitleMask();

} // namespace showmaker
