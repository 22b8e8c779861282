// The cross-fader: one screen-sized texture made while loading, and per frame two scene draws and
// a quad. On the render-target path the outgoing scene is drawn into the texture with a depth
// surface of the texture's size and the quad fades out (opacity 255 - amount). On the copy path
// the incoming image is copied from the back buffer into the texture before the outgoing scene is
// drawn over it, and the quad fades in (opacity amount). The quad maps the screen-sized corner of
// the power-of-two texture with point filtering, so pixels land on pixels.

#include "timeline/Crossfader.h"

#include "pipeline/SceneRenderer.h"
#include "pipeline/VertexBatch.h"

namespace {

// Returns false so that a caller can set the reason and leave in one statement; a null why drops
// the reason.
bool fail(std::string* why, const char* reason)
{
    if (why)
        *why = reason;
    return false;
}

}  // namespace

// Doubles from 1 until it reaches size: 640 gives 1024, while 512 stays 512. The bound at 1 << 30
// stops the shift before it would overflow, so a larger size gets 1 << 30.
int32_t powerOfTwoAtLeast(int32_t size)
{
    int32_t power = 1;
    while (power < size && power < (1 << 30))
        power <<= 1;
    return power;
}

// Asks for a render-target texture first. The outcome sets copyPath, which draw() reads on every
// frame to choose its order of work.
bool Crossfader::setUp(gfx::Device* device_, int32_t screenWidth_, int32_t screenHeight_, VertexBatch* batch_,
                       gfx::Format depthFormat_, std::string* why)
{
    device = device_;
    screenWidth = screenWidth_;
    screenHeight = screenHeight_;
    batch = batch_;
    depthFormat = depthFormat_;

    gfx::DisplayMode mode;
    device->displayMode(&mode);
    textureWidth = powerOfTwoAtLeast(screenWidth);
    textureHeight = powerOfTwoAtLeast(screenHeight);
    const auto width = static_cast<uint32_t>(textureWidth);
    const auto height = static_cast<uint32_t>(textureHeight);

    if (!gfx::failed(device->createTexture(width, height, 1, gfx::UsageRenderTarget, mode.format,
                                           gfx::Pool::Default, &texture))) {
        // Only a refused render-target texture leads to the copy path. A refused depth surface
        // ends the set-up, and the texture is released first so that none is left behind.
        if (gfx::failed(device->createDepthStencilSurface(width, height, depthFormat, &depthSurface))) {
            texture->release();
            texture = nullptr;
            return fail(why, "cannot create the depth surface for cross-fades");
        }
        copyPath = false;
    } else {
        texture = nullptr;
        // The null check below is the only test of this second attempt, so a failed call must
        // leave the pointer null.
        if (gfx::failed(device->createTexture(width, height, 1, gfx::UsageNone, mode.format, gfx::Pool::Default,
                                              &texture)))
            texture = nullptr;
        copyPath = true;
    }
    if (texture == nullptr)
        return fail(why, "cannot create the cross-fade texture");
    return true;
}

// At 640 pixels in a 1024 texture this is 641 / 1025, about 0.62537, against 0.625 for the plain
// ratio. The far edge then lies about 0.37 texel past 640, less than one texel, so point filtering
// still picks the matching texel. A screen as wide as the texture gives exactly 1.
double Crossfader::quadU() const
{
    return (screenWidth + 1.0) / (textureWidth + 1.0);
}

double Crossfader::quadV() const
{
    return (screenHeight + 1.0) / (textureHeight + 1.0);
}

void Crossfader::draw(Scene& outgoing, double outgoingFrame, Scene& incoming, double incomingFrame,
                      int32_t amount)
{
    // Both paths need the incoming image on the back buffer first: as the layer under the quad, or
    // as the source of the copy. At full amount it is already the finished frame.
    renderSceneFrame(incoming, incomingFrame);
    if (amount >= 255)
        return;

    gfx::Surface* backBuffer = nullptr;
    gfx::Surface* textureSurface = nullptr;
    device->renderTarget(&backBuffer);
    texture->surfaceLevel(0, &textureSurface);

    int32_t opacity = 0;
    if (!copyPath) {
        gfx::Surface* backDepth = nullptr;
        device->depthStencilSurface(&backDepth);
        // The outgoing scene gets its own depth surface along with the target, so the back
        // buffer's depth is not touched. Both must be put back before drawQuad(), which draws to
        // whatever target is set.
        device->setRenderTarget(textureSurface, depthSurface);
        renderSceneFrame(outgoing, outgoingFrame);
        device->setRenderTarget(backBuffer, backDepth);
        if (backDepth != nullptr)
            backDepth->release();
        // With amount 64 the outgoing quad gets opacity 191 over the incoming image; on the copy
        // path the incoming quad gets 64 over the outgoing image. Either way the incoming scene
        // weighs 64 / 255.
        opacity = 255 - amount;
    } else {
        device->copyRects(backBuffer, nullptr, 0, textureSurface, nullptr);
        renderSceneFrame(outgoing, outgoingFrame);
        opacity = amount;
    }
    if (backBuffer != nullptr)
        backBuffer->release();
    if (textureSurface != nullptr)
        textureSurface->release();

    drawQuad(opacity);
}

// Sends the quad through the triangle clipper as two triangles in screen pixels, then flushes the
// batch itself.
void Crossfader::drawQuad(int32_t opacity)
{
    device->setRenderState(gfx::RenderState::ZEnable, 0);
    device->setRenderState(gfx::RenderState::ZWriteEnable, 0);
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device->setRenderState(gfx::RenderState::SrcBlend, gfx::BlendSrcAlpha);
    device->setRenderState(gfx::RenderState::DestBlend, gfx::BlendInvSrcAlpha);
    device->setTextureStageState(0, gfx::StageState::MinFilter, gfx::FilterPoint);
    device->setTextureStageState(0, gfx::StageState::MagFilter, gfx::FilterPoint);
    device->setTexture(0, texture);

    const double w = screenWidth;
    const double h = screenHeight;
    const double u = quadU();
    const double v = quadV();
    const double topLeft[3] = {0.0, 0.0, 1000.0};
    const double topRight[3] = {w, 0.0, 1000.0};
    const double bottomRight[3] = {w, h, 1000.0};
    const double bottomLeft[3] = {0.0, h, 1000.0};
    const double texTopLeft[2] = {0.0, 0.0};
    const double texTopRight[2] = {u, 0.0};
    const double texBottomRight[2] = {u, v};
    const double texBottomLeft[2] = {0.0, v};
    const double white[3] = {1.0, 1.0, 1.0};

    initClipState(clipState);
    clipState.targetWidth = screenWidth;
    clipState.targetHeight = screenHeight;
    clipState.surfaceColor = 0xFFFFFF;
    // The clip state takes the complement of opacity: 191 goes in as 64.
    clipState.alphaOverride = 255 - opacity;
    clipState.fogDistance = 0.0;
    clipState.device = device;
    clipState.batch = batch;
    // The slots hold pointers, so one white array serves them all and must stay alive until both
    // triangles are clipped.
    for (const double*& colour : clipState.color)
        colour = white;

    clipState.point[0] = topLeft;
    clipState.point[1] = topRight;
    clipState.point[2] = bottomRight;
    clipState.texcoord[0] = texTopLeft;
    clipState.texcoord[1] = texTopRight;
    clipState.texcoord[2] = texBottomRight;
    clipTexturedTriangle(clipState);

    // Only the middle corner changes. Corners 0 and 2, the shared diagonal, must still be in their
    // slots after the first call.
    clipState.point[1] = bottomLeft;
    clipState.texcoord[1] = texBottomLeft;
    clipTexturedTriangle(clipState);

    // The flush has to come while the texture, blending and point filters are still set, because
    // the states below are changed straight afterwards.
    batch->flushTriangles(device);
    batch->count = 0;

    // These are fixed values, not the ones found on entry: depth on, blending off, linear filters.
    // The blend factors stay as set above.
    device->setRenderState(gfx::RenderState::ZEnable, 1);
    device->setRenderState(gfx::RenderState::ZWriteEnable, 1);
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    device->setTextureStageState(0, gfx::StageState::MinFilter, gfx::FilterLinear);
    device->setTextureStageState(0, gfx::StageState::MagFilter, gfx::FilterLinear);
    // The next cross-fade frame writes into this texture again, so it is not left bound as a
    // source.
    device->setTexture(0, nullptr);
    // The clip state points at this call's locals: leave no dangling slots behind.
    clipState = ClipState{};
}
