#pragma once
// The loading pass's progress figure: after every loading command the screen is cleared and the
// progress, 1 - 0.9^n after n commands, is written with the loading font. The figure creeps to
// the right and grows more opaque as loading goes on; it never reaches 1.

#include "platform/gfx/Device.h"

#include <cstdint>

class FontAtlas;

// 1 - 0.9^n after n carried-out commands: the next progress after one more command.
double nextLoadingProgress(double progress);

// The text of the progress figure, "%.2f" of the progress.
void formatLoadingProgress(double progress, char (&text)[16]);

// Advances progress (1 - (1 - progress) x 0.9) and draws and presents the figure on a
// screenWidth x screenHeight back buffer. The vertex format is left at the batches' format.
void drawLoadingProgress(FontAtlas& font, gfx::Device* device, int32_t screenWidth, int32_t screenHeight,
                         double& progress);

// The figure's colour for a progress: white with alpha trunc(progress x 255).
uint32_t loadingProgressColor(double progress);
