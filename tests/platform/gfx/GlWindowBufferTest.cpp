// A back buffer that is the window's own framebuffer must draw, read, copy and keep exactly what a
// back buffer of its own does: every test runs the same work on a device drawing into the window
// and on one drawing into a texture, and compares the pixels.

#include "GlDeviceFixture.h"
#include "platform/gfx/gl/GlTexture.h"

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

namespace gfx::test {
namespace {

// The fixture owns a hidden window of exactly Width by Height and lends it to the GL device
// fixture through window_, so the device SetUp makes can put its back buffer in the window. Most
// tests hand their drawing to expectSamePixels, which runs it on that device, replaces the device
// with one told not to draw into the window, and runs it again. Surfaces the device hands out are
// counted references, and the helpers and tests release each one they ask for.
class WindowBuffer : public GlDeviceTest {
protected:
    void SetUp() override
    {
        win::WindowSettings settings;
        settings.title = "window buffer test";
        settings.width = Width;
        settings.height = Height;
        settings.hidden = true;
        std::string error;
        window = win::Window::create(settings, &error);
        // A fatal failure here returns before the base SetUp runs, and googletest then skips the
        // test body but still calls TearDown.
        ASSERT_NE(window, nullptr) << error;
        window_ = window.get();
        // Comes after window_ is set, because the base set-up works with that window.
        GlDeviceTest::SetUp();
    }
    void TearDown() override
    {
        // The base goes first: window_ is only a plain pointer to what the unique_ptr owns, and
        // resetting that one earlier would leave the pointer dangling while the device is torn
        // down.
        GlDeviceTest::TearDown();
        window.reset();
    }

    // The cast is unchecked, so the surface must be one made by the GL device and must not be
    // null.
    bool inWindow(Surface* surface) { return static_cast<GlSurface*>(surface)->inWindow(); }

    bool backBufferInWindow()
    {
        Surface* backBuffer = nullptr;
        device_->renderTarget(&backBuffer);
        // The answer is taken before the release, since the surface may be used only while this
        // reference is held.
        const bool in = inWindow(backBuffer);
        backBuffer->release();
        return in;
    }

    // What `work` leaves in the back buffer, done once drawing into the window and once into a
    // texture of the device's own.
    template <class Work>
    void expectSamePixels(Work work)
    {
        // Both assertions on where the back buffer lives matter: without them the two runs could
        // use the same kind of buffer and agree while testing nothing.
        ASSERT_TRUE(backBufferInWindow());
        work();
        const std::vector<uint32_t> fromWindow = pixels();
        GlOptions own;
        own.drawIntoWindow = false;
        // From here on device_ is the one drawing into a texture, so whatever a test checks after
        // expectSamePixels returns is read from the second run. A fatal assertion inside `work`
        // leaves only `work`; the comparison still goes on.
        ASSERT_TRUE(makeDevice(own));
        ASSERT_FALSE(backBufferInWindow());
        work();
        const std::vector<uint32_t> fromTexture = pixels();
        ASSERT_EQ(fromWindow.size(), fromTexture.size());
        // Counts instead of comparing the vectors whole, so a failure prints one number and one
        // position, not two full frames. The mask drops the top byte, which carries no colour in
        // an X8R8G8B8 buffer.
        size_t differing = 0;
        for (size_t i = 0; i < fromWindow.size(); ++i)
            differing += (fromWindow[i] & 0xFFFFFF) != (fromTexture[i] & 0xFFFFFF);
        EXPECT_EQ(differing, 0u) << "first at " << firstDifference(fromWindow, fromTexture);
    }

    // Rows lie one after another from index 0, so index 2 * Width + 5 is reported as "5, 2". Only
    // the size of `a` bounds the loop, so both vectors must be equally long, which the caller
    // asserts first.
    static std::string firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        for (size_t i = 0; i < a.size(); ++i)
            if ((a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF))
                return std::to_string(i % Width) + ", " + std::to_string(i / Width);
        return "none";
    }

    // Shapes whose edges meet pixel centres (the rasteriser's tie rules decide those pixels),
    // slivers at fractional positions, both windings under culling, depth, fog, blending, lines
    // and points, a linearly filtered texture, and a texture target drawn in the middle.
    void drawMix()
    {
        // Starts by clearing colour and depth, and switches culling, fog and blending off again
        // after use, so that it can run repeatedly on one device. The present test depends on
        // that: it expects the same pixels from each run.
        device_->clear(ClearTarget | ClearZBuffer, 0xFF102030, 1.0f, 0);
        draw(PrimitiveType::TriangleList, quad(10, 10, 30, 20, 0xFFFF0000));
        draw(PrimitiveType::TriangleList, quad(30, 10, 40, 20, 0xFF00FF00));
        draw(PrimitiveType::TriangleList, quad(10, 20, 40, 30, 0xFF0000FF));
        std::vector<Vertex> fan;
        // 24 steps of 0.2618 radians (15 degrees) close the circle. Each slice is a separate
        // triangle of three vertices, and the colour step keeps red within its byte: at i = 23 it
        // is 23 * 0x0B = 253, so alpha stays 0xFF.
        for (int i = 0; i < 24; ++i) {
            const float a = static_cast<float>(i) * 0.2618f;
            const float b = a + 0.2618f;
            fan.push_back(vertex(47.3f, 23.6f, 0xFF000000u | (0x0B0713u * static_cast<uint32_t>(i))));
            fan.push_back(vertex(47.3f + 15.7f * std::cos(a), 23.6f + 15.7f * std::sin(a)));
            fan.push_back(vertex(47.3f + 15.7f * std::cos(b), 23.6f + 15.7f * std::sin(b)));
        }
        draw(PrimitiveType::TriangleList, fan);

        device_->setRenderState(RenderState::CullMode, CullCounterClockwise);
        // With y pointing down, this triangle runs clockwise and the next one counterclockwise, so
        // culling must treat them differently. Turning the picture over for the window without
        // allowing for the reversed winding would drop the wrong one.
        draw(PrimitiveType::TriangleList, {vertex(2, 34, 0xFFFFFF00), vertex(12, 34), vertex(2, 46)});
        draw(PrimitiveType::TriangleList, {vertex(14, 34, 0xFF00FFFF), vertex(14, 46), vertex(24, 34)});
        device_->setRenderState(RenderState::CullMode, CullNone);

        draw(PrimitiveType::TriangleList, quad(20, 5, 36, 40, 0xFF808080, 0.3f));
        // The corners lie at depths 0.1, 0.6 and 0.2, so the triangle passes through the grey quad
        // at 0.3 and the depth test decides along a slanting line where it shows.
        draw(PrimitiveType::TriangleList, {vertex(15, 8, 0xFFFFFFFF, 0.1f), vertex(40, 12, 0xFFFFFFFF, 0.6f),
                                           vertex(25, 38, 0xFFFFFFFF, 0.2f)});

        device_->setRenderState(RenderState::FogEnable, 1);
        device_->setRenderState(RenderState::FogColor, 0x00FF8000);
        std::vector<Vertex> fogged = quad(2.5f, 2.5f, 18.5f, 8.5f, 0xFF2040FF);
        // The top byte of specular carries the fog factor and grows by 40 a vertex (vertex 3 gets
        // 120), so the fog varies across the quad.
        for (size_t i = 0; i < fogged.size(); ++i)
            fogged[i].specular = (static_cast<uint32_t>(i * 40) << 24);
        draw(PrimitiveType::TriangleList, fogged);
        device_->setRenderState(RenderState::FogEnable, 0);

        device_->setRenderState(RenderState::AlphaBlendEnable, 1);
        device_->setRenderState(RenderState::SrcBlend, BlendSrcAlpha);
        device_->setRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
        // Half-transparent white at depth 0.05, nearer than the grey quad and the white triangle,
        // so it passes the depth test over them and mixes with colours already in the buffer.
        draw(PrimitiveType::TriangleList, quad(5.25f, 12.75f, 45.5f, 32.25f, 0x80FFFFFF, 0.05f));
        device_->setRenderState(RenderState::AlphaBlendEnable, 0);

        draw(PrimitiveType::LineList, {vertex(1, 1, 0xFFFF00FF), vertex(62, 40), vertex(60.5f, 3.5f, 0xFF00FF80),
                                       vertex(33.5f, 47)});
        draw(PrimitiveType::PointList, {vertex(3, 40, 0xFFFFFFFF), vertex(61, 46, 0xFFFF0000), vertex(0, 0)});

        Texture* checker = makeTexture(2, 2, Format::X8R8G8B8, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
        device_->setTexture(0, checker);
        device_->setTextureStageState(0, StageState::ColorOp, OpSelectArg1);
        device_->setTextureStageState(0, StageState::ColorArg1, ArgTexture);
        device_->setTextureStageState(0, StageState::MinFilter, FilterLinear);
        device_->setTextureStageState(0, StageState::MagFilter, FilterLinear);
        draw(PrimitiveType::TriangleList, texturedQuad(44, 30, 63.5f, 47.5f));
        // Unbound before its reference is given up, so the stage no longer names the texture when
        // the test lets go of it.
        device_->setTexture(0, nullptr);
        checker->release();

        // A target of its own in the middle of the frame, then drawn onto the back buffer.
        Texture* target = nullptr;
        ASSERT_FALSE(failed(device_->createTexture(16, 16, 1, UsageRenderTarget, Format::X8R8G8B8, Pool::Default,
                                                   &target)));
        Surface* backBuffer = nullptr;
        Surface* depth = nullptr;
        Surface* targetSurface = nullptr;
        // The current pair is fetched so that it can be put back after drawing into the texture;
        // these references are held until the end of the method.
        device_->renderTarget(&backBuffer);
        device_->depthStencilSurface(&depth);
        target->surfaceLevel(0, &targetSurface);
        ASSERT_EQ(device_->setRenderTarget(targetSurface, nullptr), Ok);
        // No texture is bound any more, so the stage must take the vertex colour instead of the
        // texture argument.
        device_->setTextureStageState(0, StageState::ColorOp, OpSelectArg2);
        device_->setTextureStageState(0, StageState::ColorArg2, ArgDiffuse);
        device_->clear(ClearTarget, 0xFF000000, 1.0f, 0);
        // Fills only one corner of the target, so a texture sampled upside down or mirrored would
        // show when it is drawn onto the back buffer.
        draw(PrimitiveType::TriangleList, {vertex(0, 0, 0xFFFFFF00), vertex(16, 0), vertex(0, 8)});
        ASSERT_EQ(device_->setRenderTarget(backBuffer, depth), Ok);
        device_->setTexture(0, target);
        device_->setTextureStageState(0, StageState::ColorOp, OpSelectArg1);
        device_->setTextureStageState(0, StageState::MinFilter, FilterPoint);
        device_->setTextureStageState(0, StageState::MagFilter, FilterPoint);
        draw(PrimitiveType::TriangleList, texturedQuad(0, 30, 16, 46));
        device_->setTexture(0, nullptr);
        device_->setTextureStageState(0, StageState::ColorOp, OpSelectArg2);
        // Without a depth surface nothing is depth-tested, though the window has a depth buffer.
        ASSERT_EQ(device_->setRenderTarget(backBuffer, nullptr), Ok);
        // At depth 0.95 this lies behind the grey quad at 0.3, which covers the whole area from
        // 22, 12 to 34, 26. It can appear only if depth testing is really off.
        draw(PrimitiveType::TriangleList, quad(22, 12, 34, 26, 0xFF4080C0, 0.95f));
        ASSERT_EQ(device_->setRenderTarget(backBuffer, depth), Ok);
        targetSurface->release();
        depth->release();
        backBuffer->release();
        target->release();
    }

    std::unique_ptr<win::Window> window;
};

// Each row makes a new device from its options, formats and size, then asks where the back buffer
// ended up. The rows expected outside the window each differ from the window in size or format, or
// ask for a buffer of their own.
TEST_F(WindowBuffer, TheBackBufferIsTheWindowWhereTheWindowHoldsItAsItIs)
{
    GlOptions own;
    own.drawIntoWindow = false;
    struct Case {
        const char* name;
        GlOptions options;
        Format format, depth;
        uint32_t width, height;
        bool inWindow;
    } cases[] = {
        {"the window's size, 32-bit, D24S8", {}, Format::X8R8G8B8, Format::D24S8, Width, Height, true},
        {"no depth surface", {}, Format::X8R8G8B8, Format::Unknown, Width, Height, true},
        {"asked not to", own, Format::X8R8G8B8, Format::D24S8, Width, Height, false},
        {"smaller than the window", {}, Format::X8R8G8B8, Format::D24S8, Width / 2, Height / 2, false},
        {"16-bit depth", {}, Format::X8R8G8B8, Format::D16, Width, Height, false},
        {"16-bit colour", {}, Format::R5G6B5, Format::D16, Width, Height, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(makeDevice(c.options, c.format, c.depth, c.width, c.height)) << c.name;
        EXPECT_EQ(backBufferInWindow(), c.inWindow) << c.name;
        Surface* depth = nullptr;
        // With Format::Unknown there is no depth surface to fetch, so the call may fail and the
        // check is passed over. Where there is one, it must live in the same place as the colour
        // buffer.
        if (!failed(device_->depthStencilSurface(&depth))) {
            EXPECT_EQ(inWindow(depth), c.inWindow) << c.name;
            depth->release();
        }
    }
}

TEST_F(WindowBuffer, DrawsExactlyWhatABackBufferOfItsOwnDraws)
{
    expectSamePixels([&] { drawMix(); });
}

TEST_F(WindowBuffer, AScissorMasksTheSamePixels)
{
    expectSamePixels([&] {
        // Clears the whole buffer before the scissor is set, because the clear inside drawMix runs
        // with the box in force and cannot be counted on for the pixels outside it.
        device_->clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f, 0);
        // GL measures a scissor box from the bottom edge of the window while these rows count from
        // the top, so a box set off centre shows whether it was turned over.
        const Rect box{7, 3, 45, 29};
        device_->setScissorRect(&box);
        drawMix();
        device_->setScissorRect(nullptr);
    });
}

TEST_F(WindowBuffer, CopiesAndLocksTurnTheWindowTheRightWayUp)
{
    std::vector<std::vector<uint32_t>> fromWindow;
    // Runs once per device and appends three pictures to `read`: the image copied into, the image
    // read into, and the texture copied into. Its changes to the back buffer itself are compared
    // by expectSamePixels.
    auto copies = [&](std::vector<std::vector<uint32_t>>* read) {
        drawMix();
        Surface* backBuffer = nullptr;
        device_->renderTarget(&backBuffer);
        // Out of the back buffer into memory, by copy and by an asynchronous read.
        Surface* image = nullptr;
        ASSERT_EQ(device_->createImageSurface(Width, Height, Format::X8R8G8B8, &image), Ok);
        // The band is 38 by 24 pixels and lands at 7, 11, so it fills 7..45 by 11..35 of the
        // image. Source and destination rows differ, which exposes a copy that turns over only one
        // of them.
        const Rect band{3, 5, 41, 29};
        const Point at{7, 11};
        ASSERT_EQ(device_->copyRects(backBuffer, &band, 1, image, &at), Ok);
        Surface* wholeImage = nullptr;
        ASSERT_EQ(device_->createImageSurface(Width, Height, Format::X8R8G8B8, &wholeImage), Ok);
        ASSERT_EQ(device_->renderTargetData(backBuffer, wholeImage), Ok);
        // Out of the back buffer into a texture, and that texture's corner back in elsewhere.
        Texture* texture = nullptr;
        ASSERT_FALSE(failed(device_->createTexture(32, 32, 1, UsageRenderTarget, Format::X8R8G8B8, Pool::Default,
                                                   &texture)));
        Surface* textureSurface = nullptr;
        texture->surfaceLevel(0, &textureSurface);
        const Rect corner{30, 20, 50, 38};
        const Point origin{2, 1};
        ASSERT_EQ(device_->copyRects(backBuffer, &corner, 1, textureSurface, &origin), Ok);
        const Rect some{0, 0, 22, 19};
        // The 22 by 19 piece lands on 40..62 by 2..21 of the back buffer.
        const Point into{40, 2};
        ASSERT_EQ(device_->copyRects(textureSurface, &some, 1, backBuffer, &into), Ok);
        // Memory into the back buffer, by copy and through a lock.
        const Rect fromImage{7, 11, 30, 20};
        const Point there{1, 36};
        ASSERT_EQ(device_->copyRects(image, &fromImage, 1, backBuffer, &there), Ok);
        LockedRect locked;
        const Rect written{50, 40, 60, 45};
        ASSERT_EQ(backBuffer->lockRect(&locked, &written, LockNone), Ok);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 10; ++x) {
                // The locked pointer addresses the corner of the rectangle, so x and y count from
                // there. Each of the 50 pixels gets its own colour: x = 3, y = 2 gives red 75 and
                // blue 120, or 0xFF4B0078. The largest values, 225 and 240, still fit a byte.
                const uint32_t value = 0xFF000000u | uint32_t(x * 25) << 16 | uint32_t(y * 60);
                std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &value, 4);
            }
        ASSERT_EQ(backBuffer->unlockRect(), Ok);

        for (Surface* surface : {image, wholeImage, textureSurface}) {
            const SurfaceDesc desc = surface->desc();
            std::vector<uint32_t> pixels(size_t(desc.width) * desc.height);
            ASSERT_EQ(surface->lockRect(&locked, nullptr, LockReadOnly), Ok);
            // Rows are copied one at a time because the pitch may be larger than the width in
            // bytes.
            for (uint32_t y = 0; y < desc.height; ++y)
                std::memcpy(&pixels[size_t(y) * desc.width], static_cast<uint8_t*>(locked.bits) + y * locked.pitch,
                            desc.width * 4);
            surface->unlockRect();
            for (uint32_t& p : pixels)
                p &= 0xFFFFFF;
            read->push_back(pixels);
        }
        textureSurface->release();
        texture->release();
        wholeImage->release();
        image->release();
        backBuffer->release();
    };
    std::vector<std::vector<uint32_t>> fromTexture;
    // The first run draws into the window, the second into a texture.
    expectSamePixels([&] { copies(fromWindow.empty() ? &fromWindow : &fromTexture); });
    // Checked first because an assertion that fails inside the lambda leaves it early; two equally
    // short lists would otherwise compare equal.
    ASSERT_EQ(fromWindow.size(), 3u);
    EXPECT_EQ(fromWindow, fromTexture) << "the image copied into, read into, and the texture copied into";
}

// GL cannot attach a foreign depth buffer to the window's framebuffer, so setting one has to move
// the back buffer into storage of its own. The colour drawn so far and the depth behind it must
// both survive the move.
TEST_F(WindowBuffer, PairedWithAnotherDepthSurfaceTheBackBufferLeavesTheWindowWithItsPixelsAndDepth)
{
    expectSamePixels([&] {
        device_->clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f, 0);
        draw(PrimitiveType::TriangleList, quad(8, 8, 40, 30, 0xFF00FF00, 0.2f));
        Surface* backBuffer = nullptr;
        Surface* ownDepth = nullptr;
        Surface* otherDepth = nullptr;
        device_->renderTarget(&backBuffer);
        device_->depthStencilSurface(&ownDepth);
        ASSERT_EQ(device_->createDepthStencilSurface(Width, Height, Format::D24S8, &otherDepth), Ok);
        ASSERT_EQ(device_->setRenderTarget(backBuffer, otherDepth), Ok);
        EXPECT_FALSE(backBufferInWindow());
        EXPECT_FALSE(inWindow(ownDepth)) << "the depth surface left with it";
        ASSERT_EQ(device_->setRenderTarget(backBuffer, ownDepth), Ok);
        // Farther than the green quad: hidden where it is, so its depth came along.
        draw(PrimitiveType::TriangleList, quad(20, 16, 60, 44, 0xFFFF0000, 0.6f));
        otherDepth->release();
        ownDepth->release();
        backBuffer->release();
    });
    // The point 30, 20 lies in both quads, where the nearer green one must win; 50, 40 lies only
    // in the red one. These read the second device, but expectSamePixels has already compared its
    // pixels with the window's.
    EXPECT_EQ(pixel(30, 20), 0x00FF00u);
    EXPECT_EQ(pixel(50, 40), 0xFF0000u);
}

TEST_F(WindowBuffer, PresentSwapsAndAfterTheWindowChangesSizeCopiesTheSameBackBuffer)
{
    ASSERT_TRUE(backBufferInWindow());
    drawMix();
    const std::vector<uint32_t> drawn = pixels();
    EXPECT_EQ(device_->present(), Ok);
    EXPECT_EQ(device_->present(), Ok) << "nothing drawn in between";
    EXPECT_TRUE(backBufferInWindow());

    drawMix();
    // The size changes after drawing and before present, so the finished frame is still in the
    // window's framebuffer when the window stops matching the back buffer.
    SDL_SetWindowSize(window->sdlWindow(), Width * 2, Height * 2);
    int width = 0;
    int height = 0;
    // The size is read back because a video driver may ignore the request, and then there is
    // nothing to test.
    window->drawableSize(&width, &height);
    if (width == int(Width))
        GTEST_SKIP() << "this video driver does not resize windows";
    EXPECT_EQ(device_->present(), Ok);
    EXPECT_FALSE(backBufferInWindow());
    EXPECT_EQ(pixels(), drawn) << "the back buffer moved out with its pixels";
    // A second frame checks that drawing and presenting go on working once the back buffer has
    // left the window, and that present keeps its contents.
    drawMix();
    EXPECT_EQ(device_->present(), Ok);
    EXPECT_EQ(pixels(), drawn);
}

}  // namespace
}  // namespace gfx::test
