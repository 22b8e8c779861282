/*
 * Gives pixel tests a real device, a scene to fill and ways to read the result. makeDevice builds
 * the adapter, the device and the SceneFixture in that order, and dropDevice takes them down in
 * reverse. A test then changes the scene, calls drawFrame and compares what pixel or targetPixels
 * returns, often through colorNear. Calling makeDevice again replaces all three objects, so
 * references to the earlier scene or device must not be used afterwards.
 */
#pragma once
// The headless OpenGL device with the show's default states, for pixel tests of whole scenes.

#include "platform/gfx/gl/GlAdapter.h"
#include "RenderFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <vector>

namespace rendertest {

// A derived fixture that holds textures or surfaces releases them in its own TearDown before it
// calls this one, which drops the device.
class GlRenderTest : public ::testing::Test {
protected:
    // Defaults only: a device made with another width or height leaves these constants as they
    // are.
    static constexpr int32_t Width = 160;
    static constexpr int32_t Height = 120;

    // A failed assertion here makes GoogleTest skip the test body but still run TearDown, so
    // dropDevice has to cope with members that were never set.
    void SetUp() override { ASSERT_TRUE(makeDevice()) << "no headless OpenGL device"; }
    void TearDown() override { dropDevice(); }

    // Returns false when the adapter or the device cannot be made. An adapter that was already
    // created then stays in its member until the next dropDevice, and fixture stays null, so
    // scene() must not be called.
    bool makeDevice(const gfx::GlOptions& options = {}, int32_t width = Width, int32_t height = Height)
    {
        dropDevice();
        adapter = gfx::createGlAdapter(options);
        if (adapter == nullptr)
            return false;
        gfx::PresentParameters parameters;
        parameters.backBufferWidth = static_cast<uint32_t>(width);
        parameters.backBufferHeight = static_cast<uint32_t>(height);
        // Four bytes per pixel, which the 4-byte copies in targetPixels and surfacePixel rely on.
        parameters.backBufferFormat = gfx::Format::X8R8G8B8;
        parameters.depthStencilFormat = gfx::Format::D24S8;
        if (gfx::failed(adapter->createDevice(nullptr, parameters, &device)))
            return false;
        // Squares show whichever way their corners run.
        device->setRenderState(gfx::RenderState::CullMode, gfx::CullNone);
        device->setRenderState(gfx::RenderState::Lighting, 0);
        device->setRenderState(gfx::RenderState::ZEnable, 1);
        device->setRenderState(gfx::RenderState::ZWriteEnable, 1);
        // Colour is texture times vertex colour; alpha, set further down, comes from the vertex
        // alone, so the texture's alpha has no say in this stage.
        device->setTextureStageState(0, gfx::StageState::ColorOp, gfx::OpModulate);
        device->setTextureStageState(0, gfx::StageState::ColorArg1, gfx::ArgTexture);
        device->setTextureStageState(0, gfx::StageState::ColorArg2, gfx::ArgDiffuse);
        device->setTextureStageState(0, gfx::StageState::MinFilter, gfx::FilterLinear);
        device->setTextureStageState(0, gfx::StageState::MagFilter, gfx::FilterLinear);
        device->setTextureStageState(0, gfx::StageState::AlphaArg1, gfx::ArgDiffuse);
        device->setTextureStageState(0, gfx::StageState::AlphaOp, gfx::OpSelectArg1);
        // Last, because the scene is built on the finished device.
        fixture = std::make_unique<SceneFixture>(device, width, height);
        return true;
    }

    // The fixture uses the device and the device came from the adapter, hence this order. The null
    // checks and resets allow repeated calls and calls after a half-finished makeDevice.
    void dropDevice()
    {
        fixture.reset();
        if (device != nullptr)
            device->release();
        if (adapter != nullptr)
            adapter->release();
        device = nullptr;
        adapter = nullptr;
    }

    Scene& scene() { return fixture->scene; }

    // An object to read from a file and draw in the scene: the scene's camera, the device and the
    // picture registry set, as the scene reader sets them.
    std::unique_ptr<SceneObject> objectToRead(PictureRegistry& registry)
    {
        // The object keeps plain pointers to the scene's camera and to the registry, so both must
        // outlive it.
        auto object = std::make_unique<SceneObject>();
        object->camera = &scene().camera;
        object->device = device;
        object->pictureRegistry = &registry;
        return object;
    }

    // Draws the scene as the show does, inside the device's scene.
    void drawFrame(double frame = 0.0)
    {
        device->beginScene();
        renderSceneFrame(scene(), frame);
        device->endScene();
    }

    // A pixel of the current render target as 0x00RRGGBB.
    uint32_t pixel(int32_t x, int32_t y) { return surfacePixel(nullptr, x, y); }

    // Every pixel of the current render target as 0x00RRGGBB, row by row, read back in one go
    // (pixel() reads one each time, which costs a read-back per pixel).
    std::vector<uint32_t> targetPixels()
    {
        // renderTarget hands out a reference, which is given back at the end.
        gfx::Surface* target = nullptr;
        device->renderTarget(&target);
        const gfx::SurfaceDesc desc = target->desc();
        // Starts at zero, so a failed lock yields an all-black picture and no error.
        std::vector<uint32_t> pixels(static_cast<size_t>(desc.width) * desc.height, 0);
        gfx::LockedRect locked;
        if (!gfx::failed(target->lockRect(&locked, nullptr, gfx::LockReadOnly))) {
            for (uint32_t y = 0; y < desc.height; ++y) {
                // Rows lie pitch bytes apart, which need not be 4 x width.
                const auto* row = static_cast<const uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch;
                for (uint32_t x = 0; x < desc.width; ++x) {
                    uint32_t value = 0;
                    std::memcpy(&value, row + 4 * x, 4);
                    // The top byte of X8R8G8B8 carries no colour and is masked out, so that pixels
                    // compare equal to plain 0x00RRGGBB values.
                    pixels[static_cast<size_t>(y) * desc.width + x] = value & 0xFFFFFF;
                }
            }
            target->unlockRect();
        }
        target->release();
        return pixels;
    }

    // A null surface means the current render target. A failed lock returns 0, which a test cannot
    // tell from a black pixel.
    uint32_t surfacePixel(gfx::Surface* surface, int32_t x, int32_t y)
    {
        gfx::Surface* target = surface;
        if (target == nullptr)
            device->renderTarget(&target);
        uint32_t value = 0;
        gfx::LockedRect locked;
        // Only this one pixel is locked, so locked.bits points straight at it and no pitch is
        // needed.
        const gfx::Rect one{x, y, x + 1, y + 1};
        if (!gfx::failed(target->lockRect(&locked, &one, gfx::LockReadOnly))) {
            std::memcpy(&value, locked.bits, 4);
            target->unlockRect();
        }
        // Only the reference fetched here is released; a surface passed in stays the caller's.
        if (surface == nullptr)
            target->release();
        return value & 0xFFFFFF;
    }

    // A texture of one colour, 0x00RRGGBB.
    gfx::Texture* solidTexture(uint32_t color, uint32_t size = 4)
    {
        // The caller owns the returned texture and must release it before the device goes; nullptr
        // means it could not be created.
        gfx::Texture* texture = nullptr;
        if (gfx::failed(device->createTexture(size, size, 1, gfx::UsageNone, gfx::Format::X8R8G8B8,
                                              gfx::Pool::Managed, &texture)))
            return nullptr;
        gfx::LockedRect locked;
        texture->lockRect(0, &locked, nullptr, 0);
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) {
                const uint32_t texel = 0xFF000000u | color;
                std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &texel, 4);
            }
        texture->unlockRect(0);
        return texture;
    }

    gfx::Adapter* adapter = nullptr;
    gfx::Device* device = nullptr;
    std::unique_ptr<SceneFixture> fixture;
};

// Returns a signed int so that colorNear can subtract two channels and get a negative difference
// instead of a wrapped one.
inline int channel(uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// Every channel of actual within tolerance of expected.
inline ::testing::AssertionResult colorNear(uint32_t actual, uint32_t expected, int tolerance)
{
    // Blue, green and red are compared one by one: 0x0000FF and 0x000100 are neighbours as
    // numbers, yet their blue differs by 255. The top byte is ignored.
    for (int shift : {0, 8, 16})
        if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance)
        {
            char message[64];
            std::snprintf(message, sizeof message, "0x%06X is not within %d of 0x%06X", actual, tolerance, expected);
            return ::testing::AssertionFailure() << message;
        }
    return ::testing::AssertionSuccess();
}

}  // namespace rendertest
