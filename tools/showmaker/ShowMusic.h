#pragma once
// The plan of the show's own music: its sections follow the scenes of the built-in script, so
// the music changes where the pictures do.

#include "tools/showmaker/Song.h"

#include <vector>

namespace showmaker {

// The ticks at which the built-in script starts a scene (playscene or crossfade), in order.
const std::vector<int>& showSceneStarts();

// The tick at which the script's final fade to black begins, and its exit tick.
constexpr int kShowFinalFadeTick = 13800;
constexpr int kShowExitTick = 14100;

// The plan of the whole piece, or of only its first `endTick` ticks (for quick checks; the
// final fade then falls at the cut).
MusicPlan showMusicPlan(int endTick = kShowExitTick);

} // namespace showmaker
