// Lens flares. A flare is a textured square that follows a light and always faces the camera
// (its transform is in scene/LensFlare.cpp). Before it is drawn, the device is asked whether the
// flare's centre is hidden behind what has been drawn so far, by drawing a single point there at
// the flare's depth with depth writes off.
//
// Two ways of asking give the same answer. Where the device counts pixels itself (an occlusion
// query), the point is drawn with colour writes off and counted; the square is then drawn on the
// device's own answer, so the frame never waits for a read-back. Otherwise the centre pixel is
// saved through the 1 x 1 probe surface, the point is drawn in a colour that differs from it, and
// the pixel is read back and restored: if it changed, the point passed the depth test. The count
// answers exactly what the read-back would whenever the point's colour reaches the target
// unaltered and the target holds nothing beyond the compared bits; elsewhere the read-back is used.
//
// Without slow flares a hidden flare simply is not drawn. With them, a change of visibility
// starts a fade on the system millisecond clock, which the next frame's transform applies to the
// square's size; the fade state is all a flare keeps from frame to frame. A counted answer is read
// just before that transform, and the fade starts at the time of the draw that asked. The square
// is drawn additively without depth test, its alpha taken from the per-vertex fog factor, so a
// flare adds nothing when the scene has no fog and fades with distance when it has.

#include "scene/Scene.h"

#include "pipeline/ClipState.h"
#include "pipeline/VertexBatch.h"
#include "platform/system/Clock.h"

#include <cmath>
#include <cstring>

namespace {

// trunc(sum x 0.5) clamped to 0 .. limit - 1, without converting an out-of-range double.
int32_t centreCoordinate(double sum, int32_t limit)
{
    const double value = std::trunc(sum * 0.5);
    if (!(value >= 0.0))
        return 0;
    if (value > limit - 1)
        return limit - 1 > 0 ? limit - 1 : 0;
    return static_cast<int32_t>(value);
}

// The pixel of a locked 1 x 1 surface, 16 bits wide on a 16-bit display and 32 otherwise.
uint32_t readPixel(const gfx::LockedRect& locked, bool sixteenBit)
{
    if (sixteenBit) {
        uint16_t pixel = 0;
        std::memcpy(&pixel, locked.bits, sizeof pixel);
        return pixel;
    }
    uint32_t pixel = 0;
    std::memcpy(&pixel, locked.bits, sizeof pixel);
    return pixel;
}

void writePixel(const gfx::LockedRect& locked, bool sixteenBit, uint32_t value)
{
    if (sixteenBit) {
        const auto pixel = static_cast<uint16_t>(value);
        std::memcpy(locked.bits, &pixel, sizeof pixel);
    } else {
        std::memcpy(locked.bits, &value, sizeof value);
    }
}

// Draws a point at (px, py) and the given depth in a colour unlike the pixel there, and tells
// whether the pixel changed, that is whether nothing nearer covers it. The pixel is restored.
bool probeVisible(gfx::Device& device, gfx::Surface& probe, VertexBatch& batch, int32_t px, int32_t py,
                  double depth)
{
    gfx::DisplayMode mode;
    device.displayMode(&mode);
    const bool sixteenBit = mode.format == gfx::Format::R5G6B5;
    gfx::Surface* target = nullptr;
    device.renderTarget(&target);
    if (target == nullptr)
        return true;

    const gfx::Rect pixel{px, py, px + 1, py + 1};
    const gfx::Point origin{0, 0};
    gfx::LockedRect locked;

    device.copyRects(target, &pixel, 1, &probe, &origin);
    uint32_t saved = 0;
    if (!gfx::failed(probe.lockRect(&locked, nullptr, gfx::LockNone))) {
        saved = readPixel(locked, sixteenBit);
        probe.unlockRect();
    }

    BatchVertex& point = batch.writePointer[batch.count];
    point.x = static_cast<float>(px);
    point.y = static_cast<float>(py);
    point.z = static_cast<float>(1.0 - 2.0 / (depth + 2.0));
    point.rhw = 1.0f;
    point.diffuse = saved != 0 ? 0x000000u : 0xFFFFFFu;
    batch.count += 1;
    device.setRenderState(gfx::RenderState::ZWriteEnable, 0);
    batch.flushPoints(&device);
    batch.count = 0;
    device.setRenderState(gfx::RenderState::ZWriteEnable, 1);

    device.copyRects(target, &pixel, 1, &probe, &origin);
    uint32_t now = saved;
    if (!gfx::failed(probe.lockRect(&locked, nullptr, gfx::LockNone))) {
        now = readPixel(locked, sixteenBit);
        writePixel(locked, sixteenBit, saved);
        probe.unlockRect();
    }
    const gfx::Rect probeRect{0, 0, 1, 1};
    const gfx::Point at{px, py};
    device.copyRects(&probe, &probeRect, 1, target, &at);
    target->release();
    return now != saved;
}

// Whether a pixel count answers the probe's question exactly as the read-back does. The point is
// black over a pixel that is not 0 and white over one that is, so it changes the pixel whenever it
// is drawn, provided its colour reaches the target unaltered (no blending, no alpha test, every
// channel written, stage 0 modulating by what is bound, which by convention is nothing here) and
// the target has no alpha beyond the compared bits, in the probe's format. The square's draw sets
// stage 0's alpha argument to diffuse and leaves it so; a counted draw sets it whether or not the
// flare shows, so it must be diffuse already.
bool countAnswersProbe(gfx::Device& device, gfx::Surface& probe)
{
    using gfx::RenderState;
    if (device.renderState(RenderState::AlphaBlendEnable) != 0 || device.renderState(RenderState::AlphaTestEnable) != 0 ||
        device.renderState(RenderState::ColorWriteEnable) != gfx::ColorWriteAll ||
        device.textureStageState(0, gfx::StageState::ColorOp) != gfx::OpModulate ||
        device.textureStageState(0, gfx::StageState::AlphaArg1) != gfx::ArgDiffuse)
        return false;
    gfx::Surface* target = nullptr;
    if (gfx::failed(device.renderTarget(&target)) || target == nullptr)
        return false;
    const gfx::Format format = target->desc().format;
    target->release();
    return format == probe.desc().format && (format == gfx::Format::X8R8G8B8 || format == gfx::Format::R5G6B5);
}

// Draws the probe point at (px, py) and the given depth with colour and depth writes off, counted
// by the query: the count is not 0 exactly when nothing nearer covers the pixel.
void countProbe(gfx::Device& device, gfx::Query& query, VertexBatch& batch, int32_t px, int32_t py, double depth)
{
    BatchVertex& point = batch.writePointer[batch.count];
    point.x = static_cast<float>(px);
    point.y = static_cast<float>(py);
    point.z = static_cast<float>(1.0 - 2.0 / (depth + 2.0));
    point.rhw = 1.0f;
    point.diffuse = 0xFFFFFFu;
    batch.count += 1;
    device.setRenderState(gfx::RenderState::ZWriteEnable, 0);
    device.setRenderState(gfx::RenderState::ColorWriteEnable, 0);
    query.issueBegin();
    batch.flushPoints(&device);
    query.issueEnd();
    batch.count = 0;
    device.setRenderState(gfx::RenderState::ColorWriteEnable, gfx::ColorWriteAll);
    device.setRenderState(gfx::RenderState::ZWriteEnable, 1);
}

}  // namespace

void LensFlare::startFade(bool visible, double now)
{
    if (!visible && fadeOutStart < 0.0) {
        fadeOutStart = now;
        fadeStartBrightness = brightness;
        fadeInStart = -1.0;
    } else if (visible && fadeInStart < 0.0) {
        fadeInStart = now;
        fadeStartBrightness = brightness;
        fadeOutStart = -1.0;
    }
}

void LensFlare::settleVisibility()
{
    if (!visibilityPending)
        return;
    visibilityPending = false;
    uint32_t pixels = 1;
    if (visibilityQuery != nullptr)
        visibilityQuery->result(&pixels, true);
    startFade(pixels != 0, visibilityAskedAt);
}

bool LensFlare::asksDevice() const
{
    if (polygons.empty())
        return false;
    const ScenePolygon& first = polygons[0];
    for (int32_t index : {first.point0, first.point1, first.point2}) {
        if (index < 0 || index >= pointCount)
            return false;
    }
    const double depth = cameraPoints[3 * static_cast<size_t>(first.point0) + 2];
    return depth >= 0.5 && (fogDistance == 0.0 || depth < fogDistance);
}

bool LensFlare::probePixel(int32_t& px, int32_t& py) const
{
    if (!asksDevice())
        return false;
    const ScenePolygon& first = polygons[0];
    const int32_t c[3] = {first.point0, first.point1, first.point2};
    const auto screen = [this](int32_t index, int axis) { return screenPoints[3 * static_cast<size_t>(index) + axis]; };
    const double y0 = screen(c[0], 1);
    const double ySum = std::trunc(screen(c[1], 1)) != std::trunc(y0) ? y0 + screen(c[1], 1) : y0 + screen(c[2], 1);
    const double x0 = screen(c[0], 0);
    const double xSum = std::trunc(x0) != std::trunc(screen(c[1], 0)) ? x0 + screen(c[1], 0) : x0 + screen(c[2], 0);
    py = centreCoordinate(ySum, viewportHeight);
    px = centreCoordinate(xSum, viewportWidth);
    return true;
}

void LensFlare::render(const SceneLight*)
{
    int32_t px = 0;
    int32_t py = 0;
    if (device == nullptr || primaryBatch == nullptr || !probePixel(px, py))
        return;
    const double depth = screenPoints[3 * static_cast<size_t>(polygons[0].point0) + 2];
    const double fog = fogDistance;

    if (fog != 0.0)
        device->setRenderState(gfx::RenderState::FogEnable, 0);
    const auto restoreFog = [this, fog] {
        if (fog != 0.0)
            device->setRenderState(gfx::RenderState::FogEnable, 1);
    };

    settleVisibility();
    // A device that cannot count answers NotAvailable once and is not asked again.
    if (queryDevice != device) {
        if (visibilityQuery != nullptr)
            visibilityQuery->release();
        visibilityQuery = nullptr;
        queryDevice = device;
        device->createOcclusionQuery(&visibilityQuery);
    }
    const bool counted = probeSurface != nullptr && visibilityQuery != nullptr &&
                         countAnswersProbe(*device, *probeSurface);
    bool visible = true;
    if (counted)
        countProbe(*device, *visibilityQuery, *primaryBatch, px, py, depth);
    else if (probeSurface != nullptr)
        visible = probeVisible(*device, *probeSurface, *primaryBatch, px, py, depth);
    const double now = static_cast<double>(sys::milliseconds());
    if (!visible && !slowFlag) {
        restoreFog();
        return;
    }
    if (counted && slowFlag) {
        visibilityPending = true;
        visibilityAskedAt = now;
    } else if (slowFlag) {
        startFade(visible, now);
    }
    if (brightness == 0.0) {
        restoreFog();
        return;
    }
    // A counted flare without slow fades is drawn only where the device found its centre visible.
    const bool predicated = counted && !slowFlag;
    if (predicated)
        device->setPredication(visibilityQuery);

    ClipState state;
    initClipState(state);
    state.targetWidth = viewportWidth;
    state.targetHeight = viewportHeight;
    state.batch = primaryBatch;
    state.device = device;
    state.fogDistance = fog;
    state.fogToAlpha = 1;

    device->setTexture(0, texture != nullptr ? texture->texture : nullptr);
    device->setRenderState(gfx::RenderState::ZEnable, 0);
    device->setRenderState(gfx::RenderState::ZWriteEnable, 0);
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device->setRenderState(gfx::RenderState::SrcBlend, gfx::BlendSrcAlpha);
    device->setRenderState(gfx::RenderState::DestBlend, gfx::BlendOne);
    device->setTextureStageState(0, gfx::StageState::AlphaArg1, gfx::ArgDiffuse);

    for (const ScenePolygon& polygon : polygons) {
        const int32_t index[3] = {polygon.point0, polygon.point1, polygon.point2};
        bool valid = true;
        for (int32_t i : index)
            valid = valid && i >= 0 && i < pointCount;
        if (!valid)
            continue;
        const double texcoords[3][2] = {{polygon.u0, polygon.v0}, {polygon.u1, polygon.v1}, {polygon.u2, polygon.v2}};
        for (int slot = 0; slot < 3; ++slot) {
            const size_t at = 3 * static_cast<size_t>(index[slot]);
            vertexColors[at] = vertexColors[at + 1] = vertexColors[at + 2] = 1.0;
            state.point[slot] = &screenPoints[at];
            state.color[slot] = &vertexColors[at];
            state.texcoord[slot] = texcoords[slot];
        }
        clipTexturedTriangle(state);
    }

    primaryBatch->flushTriangles(device);
    if (predicated)
        device->setPredication(nullptr);
    device->setTexture(0, nullptr);
    device->setRenderState(gfx::RenderState::ZEnable, 1);
    device->setRenderState(gfx::RenderState::ZWriteEnable, 1);
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    restoreFog();
    primaryBatch->count = 0;
}
