// Lens flares. A flare is a textured square that follows a light and always faces the camera
// (its transform is in scene/LensFlare.cpp). Before it is drawn, the device is asked whether the
// flare's centre is hidden behind what has been drawn so far: the centre pixel is saved through
// the 1 x 1 probe surface, a single point is drawn there at the flare's depth with depth writes
// off and a colour that differs from the saved pixel, and the pixel is read back and restored. If
// it changed, the point passed the depth test and the flare is visible. Reading back stalls the
// device once per flare per frame; that is the price of asking it.
//
// Without slow flares a hidden flare simply is not drawn. With them, a change of visibility
// starts a fade on the system millisecond clock, which the next frame's transform applies to the
// square's size; the fade state is all a flare keeps from frame to frame. The square is drawn
// additively without depth test, its alpha taken from the per-vertex fog factor, so a flare adds
// nothing when the scene has no fog and fades with distance when it has.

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

}  // namespace

void LensFlare::render(const SceneLight*)
{
    if (polygons.empty() || device == nullptr || primaryBatch == nullptr)
        return;
    const ScenePolygon& first = polygons[0];
    const int32_t c[3] = {first.point0, first.point1, first.point2};
    for (int32_t index : c) {
        if (index < 0 || index >= pointCount)
            return;
    }
    const auto screen = [this](int32_t index, int axis) { return screenPoints[3 * static_cast<size_t>(index) + axis]; };

    const double depth = cameraPoints[3 * static_cast<size_t>(c[0]) + 2];
    if (depth < 0.5)
        return;
    const double fog = fogDistance;
    if (fog != 0.0 && depth >= fog)
        return;

    const double y0 = screen(c[0], 1);
    const double ySum = std::trunc(screen(c[1], 1)) != std::trunc(y0) ? y0 + screen(c[1], 1) : y0 + screen(c[2], 1);
    const double x0 = screen(c[0], 0);
    const double xSum = std::trunc(x0) != std::trunc(screen(c[1], 0)) ? x0 + screen(c[1], 0) : x0 + screen(c[2], 0);
    const int32_t py = centreCoordinate(ySum, viewportHeight);
    const int32_t px = centreCoordinate(xSum, viewportWidth);

    if (fog != 0.0)
        device->setRenderState(gfx::RenderState::FogEnable, 0);
    const auto restoreFog = [this, fog] {
        if (fog != 0.0)
            device->setRenderState(gfx::RenderState::FogEnable, 1);
    };

    const bool visible = probeSurface == nullptr ||
                         probeVisible(*device, *probeSurface, *primaryBatch, px, py, screen(c[0], 2));
    const double now = static_cast<double>(sys::milliseconds());
    if (!visible && !slowFlag) {
        restoreFog();
        return;
    }
    if (!visible && fadeOutStart < 0.0) {
        fadeOutStart = now;
        fadeStartBrightness = brightness;
        fadeInStart = -1.0;
    } else if (visible && slowFlag && fadeInStart < 0.0) {
        fadeInStart = now;
        fadeStartBrightness = brightness;
        fadeOutStart = -1.0;
    }
    if (brightness == 0.0) {
        restoreFog();
        return;
    }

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
    device->setTexture(0, nullptr);
    device->setRenderState(gfx::RenderState::ZEnable, 1);
    device->setRenderState(gfx::RenderState::ZWriteEnable, 1);
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    restoreFog();
    primaryBatch->count = 0;
}
