/*
 * Covers the screen with one blended colour. fadeOpacity turns a time into an opacity or reports
 * that there is nothing to draw; drawFade paints that opacity as a screen-sized rectangle, using
 * the size, device and batch stored by setup.
 */
#include "layers/Fader.h"

#include "layers/PictureLayer.h"
#include "pipeline/ClipState.h"
#include "pipeline/VertexBatch.h"

namespace {

constexpr double fadeDepth = 1000.0;

}  // namespace

bool fadeOpacity(int32_t direction, double level, int32_t start, int32_t end, double t, double* opacity)
{
    const double d = t - start;
    const double span = double(end) - double(start);
    // The negated test also refuses a NaN time; *opacity is untouched whenever false is returned.
    if (!opacity || !(d >= 0))
        return false;
    // Level 0.8 from 10 to 30 gives 0.2 at time 15, and 0.6 when falling. From the end on, this
    // branch holds the level. A zero or negative span never reaches the division.
    if (direction == 0) {
        *opacity = d < span ? d * level / span : level;
        return true;
    }
    if (d < span) {
        *opacity = level - d * level / span;
        return true;
    }
    return false;
}

void Fader::setup(int32_t width, int32_t height, VertexBatch* primaryBatch, gfx::Device* fadeDevice)
{
    screenWidth = width;
    screenHeight = height;
    batch = primaryBatch;
    device = fadeDevice;
}

void Fader::drawFade(uint32_t color, double opacity)
{
    if (opacity == 0 || !device || !batch)
        return;
    device->setRenderState(gfx::RenderState::ZEnable, 0);
    device->setRenderState(gfx::RenderState::ZWriteEnable, 0);
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device->setRenderState(gfx::RenderState::SrcBlend, gfx::BlendSrcAlpha);
    device->setRenderState(gfx::RenderState::DestBlend, gfx::BlendInvSrcAlpha);

    ClipState state;
    initClipState(state);
    state.targetWidth = screenWidth;
    state.targetHeight = screenHeight;
    state.device = device;
    state.batch = batch;
    // The colour's top byte is dropped, since the opacity travels in alphaOverride.
    state.surfaceColor = static_cast<int32_t>(color & 0xFFFFFFu);
    state.fogDistance = 0.0;
    state.alphaOverride = alphaOverrideFor(opacity);
    static const double white[3] = {1.0, 1.0, 1.0};
    for (int i = 0; i < 3; ++i)
        state.color[i] = white;

    const double w = screenWidth;
    const double h = screenHeight;
    const double topLeft[3] = {0.0, 0.0, fadeDepth};
    const double topRight[3] = {w, 0.0, fadeDepth};
    const double bottomRight[3] = {w, h, fadeDepth};
    const double bottomLeft[3] = {0.0, h, fadeDepth};
    state.point[0] = topLeft;
    state.point[1] = topRight;
    state.point[2] = bottomRight;
    clipTriangle(state);
    // Points 0 and 2 stay as the shared diagonal, so one new corner completes the rectangle.
    state.point[1] = bottomLeft;
    clipTriangle(state);

    batch->flushTriangles(device);
    batch->count = 0;

    // These are fixed values, not the caller's earlier ones, and the blend factors stay as set
    // above.
    device->setRenderState(gfx::RenderState::ZEnable, 1);
    device->setRenderState(gfx::RenderState::ZWriteEnable, 1);
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
}
