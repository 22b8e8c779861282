#pragma once
// Fades: the whole screen blended towards or away from a solid colour. Once per frame, after
// everything else, the sequencer takes the latest-started fade, asks fadeOpacity for its opacity
// at the current tick and, if there is one, has the Fader draw a full-screen rectangle of the
// fade colour with it. A fade keeps no state: each frame follows from its event and the tick.

#include <cstdint>

#include "platform/gfx/Device.h"

class VertexBatch;

// The opacity of a fade at tick t, with d = t - start and D = end - start, by direction:
//   0 ("fadeto"):   d x level / D while d < D, then level (the screen stays covered);
//   1 ("fadefrom"): level - d x level / D while d < D, then no fade.
// False (no fade) before the start and after a "fadefrom" has ended.
bool fadeOpacity(int32_t direction, double level, int32_t start, int32_t end, double t, double* opacity);

class Fader {
public:
    // Given once loading is done.
    void setup(int32_t screenWidth, int32_t screenHeight, VertexBatch* batch, gfx::Device* device);

    // Covers the screen with colour (0x00RRGGBB) at the opacity (0 to 1); an opacity of exactly
    // 0 draws nothing and changes no state.
    void drawFade(uint32_t color, double opacity);

    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    gfx::Device* device = nullptr;
    VertexBatch* batch = nullptr;
};
