/*
 * Advances the loading progress by one step and presents one frame with the figure in it; the
 * position, text and colour are all computed from the new progress.
 */
#include "layers/LoadingProgress.h"

#include "layers/FontAtlas.h"

#include <cstdio>

double nextLoadingProgress(double progress)
{
    return 1.0 - (1.0 - progress) * 0.9;
}

void formatLoadingProgress(double progress, char (&text)[16])
{
    std::snprintf(text, sizeof text, "%.2f", progress);
}

uint32_t loadingProgressColor(double progress)
{
    // Clamped first because converting a negative double to an unsigned integer is undefined. A
    // progress of 0.19 gives 48, so 0x30FFFFFF.
    const double clamped = progress < 0 ? 0 : progress > 1 ? 1 : progress;
    return (static_cast<uint32_t>(clamped * 255) << 24) + 0xFFFFFFu;
}

void drawLoadingProgress(FontAtlas& font, gfx::Device* device, int32_t screenWidth, int32_t screenHeight,
                         double& progress)
{
    if (!device)
        return;
    device->clear(gfx::ClearTarget | gfx::ClearZBuffer, 0xFF000000u, 1.0f, 0);
    // From 0 the steps give 0.1, 0.19, 0.271; without a device the progress stays put.
    progress = nextLoadingProgress(progress);
    char figure[16];
    formatLoadingProgress(progress, figure);
    // Drawing belongs between the begin and end of a scene on every device.
    device->beginScene();
    font.drawFontText(float(screenWidth * progress * 0.5), float(screenHeight / 4), loadingProgressColor(progress),
                      figure, 0);
    device->endScene();
    // The font's state blocks do not cover the vertex format, so it is set back by hand.
    device->setVertexShader(gfx::FvfBatchVertex);
    device->present();
}
