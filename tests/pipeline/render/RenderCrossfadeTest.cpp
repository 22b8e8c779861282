// Cross-fades and render-in-picture: both the render-target path and the copy path on the
// headless OpenGL device, the texture sizes and quad coordinates on the recording device.

#include "pipeline/SceneRenderer.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "timeline/Crossfader.h"
#include "timeline/RenderInPicture.h"
#include "GlRenderFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using rendertest::colorNear;

// A side that already is a power of two is kept: 1024 stays 1024, while 800 and 600 go up to 1024
// and 480 to 512.
TEST(CrossfaderSetUpTest, TextureIsThePowerOfTwoAboveTheScreen)
{
    struct Case {
        int32_t width, height;
        int32_t textureWidth, textureHeight;
        double u, v;
    };
    // The quad coordinates are (screen + 1) / (texture + 1). For 800 in 1024 that is 801 / 1025,
    // and a screen as wide as its texture gives 1025 / 1025 = 1.
    const Case cases[] = {
        {1024, 768, 1024, 1024, 1.0, 769.0 / 1025.0},
        {800, 600, 1024, 1024, 801.0 / 1025.0, 601.0 / 1025.0},
        {640, 480, 1024, 512, 641.0 / 1025.0, 481.0 / 513.0},
    };
    for (const Case& c : cases) {
        gfx::RecordingDevice* device = gfx::RecordingDevice::create(static_cast<uint32_t>(c.width),
                                                                    static_cast<uint32_t>(c.height));
        // Never created, since setUp only gets its address and nothing is drawn.
        VertexBatch batch;
        Crossfader crossfader;
        crossfader.setUp(device, c.width, c.height, &batch, gfx::Format::D24S8);
        EXPECT_EQ(crossfader.textureWidth, c.textureWidth) << c.width;
        EXPECT_EQ(crossfader.textureHeight, c.textureHeight) << c.width;
        EXPECT_DOUBLE_EQ(crossfader.quadU(), c.u) << c.width;
        EXPECT_DOUBLE_EQ(crossfader.quadV(), c.v) << c.width;
        EXPECT_FALSE(crossfader.copyPath);
        // Fatal, because the pointer is used for the release below.
        ASSERT_NE(crossfader.texture, nullptr);
        EXPECT_NE(crossfader.depthSurface, nullptr);
        // The test releases the texture and the depth surface itself, before the device they came
        // from.
        crossfader.texture->release();
        crossfader.depthSurface->release();
        device->release();
    }
}

// Losing render-target textures is not a failure: setUp still delivers a texture, only for copying
// into.
TEST(CrossfaderSetUpTest, WithoutRenderTargetTexturesTheCopyPathIsTaken)
{
    gfx::RecordingSettings settings;
    settings.failRenderTargetTextures = true;
    gfx::RecordingDevice* device = gfx::RecordingDevice::create(640, 480, gfx::Format::X8R8G8B8, gfx::Format::D24S8,
                                                                settings);
    VertexBatch batch;
    Crossfader crossfader;
    crossfader.setUp(device, 640, 480, &batch, gfx::Format::D24S8);
    EXPECT_TRUE(crossfader.copyPath);
    ASSERT_NE(crossfader.texture, nullptr);
    EXPECT_EQ(crossfader.depthSurface, nullptr);
    // Tells a depth surface that was never asked for from one whose creation failed; both would
    // leave a null pointer.
    EXPECT_EQ(device->countCalls("createDepthStencilSurface"), 0u);
    crossfader.texture->release();
    device->release();
}

// Unlike a missing render-target texture, a missing depth surface does not lead to the copy path:
// setUp returns false and gives the reason.
TEST(CrossfaderSetUpTest, AMissingDepthSurfaceFailsTheSetUpWithItsReason)
{
    gfx::RecordingSettings settings;
    settings.failDepthStencilSurfaces = true;
    gfx::RecordingDevice* device =
        gfx::RecordingDevice::create(640, 480, gfx::Format::X8R8G8B8, gfx::Format::D24S8, settings);
    VertexBatch batch;
    std::string why;
    Crossfader crossfader;
    EXPECT_FALSE(crossfader.setUp(device, 640, 480, &batch, gfx::Format::D24S8, &why));
    // With no texture left behind, only the device remains to be released.
    EXPECT_EQ(crossfader.texture, nullptr) << "no half-made cross-fader";
    EXPECT_EQ(why, "cannot create the depth surface for cross-fades");
    device->release();
}

// Two empty scenes that clear to red (outgoing) and blue (incoming).
class CrossfadeTest : public rendertest::GlRenderTest, public ::testing::WithParamInterface<bool> {
protected:
    // Does not call the base SetUp, which would make a device with default options; the parameter
    // has to reach makeDevice first. True allows render-target textures, false forces the copy
    // path.
    void SetUp() override
    {
        gfx::GlOptions options;
        options.renderTargetTextures = GetParam();
        ASSERT_TRUE(makeDevice(options));
        // A second scene on the same device, so it can only be made after makeDevice, and TearDown
        // must drop it before the device.
        outgoing = std::make_unique<rendertest::SceneFixture>(device, Width, Height);
        outgoing->scene.fogColor = 0xFF0000;
        scene().fogColor = 0x0000FF;
        crossfader.setUp(device, Width, Height, &fixture->primary, gfx::Format::D24S8);
    }
    // Everything made on the device goes before the base class drops it. depthSurface is null on
    // the copy path, and both pointers may be null if SetUp stopped early.
    void TearDown() override
    {
        if (crossfader.texture != nullptr)
            crossfader.texture->release();
        if (crossfader.depthSurface != nullptr)
            crossfader.depthSurface->release();
        outgoing.reset();
        GlRenderTest::TearDown();
    }

    // The two scenes get different frame numbers, 10 and 20, so that currentFrame shows afterwards
    // which of them was drawn.
    void drawCrossfade(int32_t amount)
    {
        device->beginScene();
        crossfader.draw(outgoing->scene, 10.0, scene(), 20.0, amount);
        device->endScene();
    }

    std::unique_ptr<rendertest::SceneFixture> outgoing;
    Crossfader crossfader;
};

TEST_P(CrossfadeTest, AmountRunsFromTheOutgoingToTheIncomingScene)
{
    EXPECT_EQ(crossfader.copyPath, !GetParam());
    struct Case {
        int32_t amount;
        uint32_t expected;
    };
    // At 128 of 255 the incoming blue has 128 = 0x80 and the outgoing red the remaining 127 =
    // 0x7F. An amount of 400 looks the same as 255, so values past the end are held there.
    const Case cases[] = {{0, 0xFF0000}, {128, 0x7F0080}, {255, 0x0000FF}, {400, 0x0000FF}};
    for (const Case& c : cases) {
        drawCrossfade(c.amount);
        // Two opposite corners and the middle: a quad that is shifted or too small would leave a
        // corner in the wrong colour.
        for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {Width - 1, Height - 1}, {80, 60}})
            EXPECT_TRUE(colorNear(pixel(x, y), c.expected, 2)) << "amount " << c.amount << " at " << x << ", " << y;
        // The incoming scene is drawn at its own frame for each amount, even at 0, where none of
        // it shows.
        EXPECT_DOUBLE_EQ(scene().currentFrame, 20.0);
    }
    // The fade must hand back depth testing, blending and filtering as scenes expect them, or
    // whatever is drawn next would look different.
    EXPECT_EQ(device->renderState(gfx::RenderState::ZEnable), 1u);
    EXPECT_EQ(device->renderState(gfx::RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(device->textureStageState(0, gfx::StageState::MagFilter), gfx::FilterLinear);
}

TEST_P(CrossfadeTest, OutgoingSceneIsNotDrawnOnceTheAmountReaches255)
{
    // A value that no draw here sets, so finding it unchanged proves that the scene was skipped.
    outgoing->scene.currentFrame = -1.0;
    drawCrossfade(255);
    EXPECT_DOUBLE_EQ(outgoing->scene.currentFrame, -1.0);
    // Has to come after the 255 case, because this draw overwrites the marker with 10.
    drawCrossfade(254);
    EXPECT_DOUBLE_EQ(outgoing->scene.currentFrame, 10.0);
}

// Both paths must meet the same expectations; the parameter only picks the path and the test's
// name.
INSTANTIATE_TEST_SUITE_P(Paths, CrossfadeTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "RenderTarget" : "Copy";
                         });

// Render-in-picture into a 512 x 512 picture, on both paths.
class RenderInPictureTest : public rendertest::GlRenderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RenderInPictureTest, SceneIsDrawnIntoThePictureAtItsSizeAndTheViewportComesBack)
{
    const bool renderTarget = GetParam();
    gfx::Texture* texture = nullptr;
    // Only a texture created for it can be a render target; the copy path gets a plain one.
    ASSERT_FALSE(gfx::failed(device->createTexture(512, 512, 1, renderTarget ? gfx::UsageRenderTarget : gfx::UsageNone,
                                                   gfx::Format::X8R8G8B8, gfx::Pool::Default, &texture)));
    // The render target needs a depth surface of its own at the picture's size; on the copy path
    // it stays null.
    gfx::Surface* depth = nullptr;
    if (renderTarget) {
        ASSERT_FALSE(gfx::failed(device->createDepthStencilSurface(512, 512, gfx::Format::D24S8, &depth)));
    }
    Picture picture;
    picture.texture = texture;

    scene().fogColor = 0x00FF00;
    fixture->setAmbient(1, 1, 1);
    fixture->addSquare(10, 200, 0xFF0000);    // 26 pixels wide at focal length 512, round the centre
    device->beginScene();
    // The flag is true for the copy path. Width and Height are the viewport size that the scene
    // must have again afterwards.
    renderSceneIntoPicture(scene(), 5.0, picture, depth, !renderTarget, Width, Height);
    device->endScene();

    EXPECT_EQ(scene().viewportWidth, Width);
    EXPECT_EQ(scene().viewportHeight, Height);
    EXPECT_DOUBLE_EQ(scene().currentFrame, 5.0);
    // This reference is released once the size has been read.
    gfx::Surface* target = nullptr;
    device->renderTarget(&target);
    EXPECT_EQ(target->desc().width, static_cast<uint32_t>(Width)) << "the back buffer is the target again";
    target->release();

    gfx::Surface* surface = nullptr;
    texture->surfaceLevel(0, &surface);
    // Far from the square on either path, so only the clear colour may be here.
    EXPECT_EQ(surfacePixel(surface, 5, 5), 0x00FF00u);
    if (renderTarget) {
        // Projected into 512 x 512: the square sits round (255, 255).
        EXPECT_TRUE(colorNear(surfacePixel(surface, 255, 255), 0xFF0000, 2));
        // The square reaches about 13 pixels from the centre, to column 268 or so; column 300 must
        // still be background, which checks its size as well as its place.
        EXPECT_EQ(surfacePixel(surface, 300, 255), 0x00FF00u);
    } else {
        // The copy brings over just the 160 x 120 back buffer, so (159, 119) is the last pixel it
        // fills.
        EXPECT_EQ(surfacePixel(surface, Width - 1, Height - 1), 0x00FF00u) << "the back buffer's corner copied";
    }
    // Surface, depth surface and texture all go before the base TearDown drops the device.
    surface->release();
    if (depth != nullptr)
        depth->release();
    texture->release();
}

INSTANTIATE_TEST_SUITE_P(Paths, RenderInPictureTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "RenderTarget" : "Copy";
                         });

}  // namespace
