// Picture layers on the recording device: rectangles and rotation in pixels, the states in force
// while a layer is drawn, the vertex alpha, and the states given back afterwards.

#include "layers/PictureLayer.h"
#include "layers/LayerTestSupport.h"

#include <cmath>

namespace {

using gfx::RenderState;
using gfx::StageState;

// Tests set up a picture, draw it, look at the recorded draw for the states in force at that
// moment, and then look at the device itself for the states left behind.
class LayerDrawTest : public layertest::RecordingScreen {
protected:
    // The texture is created directly on the device, so these tests need no image file and no
    // loader.
    Picture* texturedPicture()
    {
        Picture* p = makePicture("layer");
        EXPECT_EQ(device->createTexture(4, 4, 1, gfx::UsageNone, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &p->texture),
                  gfx::Ok);
        // Creating the texture must not show up in the log that the tests count draws in.
        device->clearLog();
        return p;
    }

    // The reference points into the device's log, so use it before the log is cleared again.
    const gfx::RecordedDraw& onlyDraw()
    {
        EXPECT_EQ(device->draws().size(), 1u);
        return device->draws().front();
    }

    // Reads the device's current states, not those of the recorded draw. The empty batch shows
    // that no vertices wait to be drawn later under other states.
    void expectDefaultsRestored()
    {
        EXPECT_EQ(device->renderState(RenderState::ZEnable), 1u);
        EXPECT_EQ(device->renderState(RenderState::ZWriteEnable), 1u);
        EXPECT_EQ(device->renderState(RenderState::AlphaBlendEnable), 0u);
        EXPECT_EQ(device->textureStageState(0, StageState::AlphaArg1), uint32_t(gfx::ArgDiffuse));
        EXPECT_EQ(device->textureStageState(0, StageState::AlphaOp), uint32_t(gfx::OpSelectArg1));
        EXPECT_EQ(device->textureStageState(0, StageState::AddressU), uint32_t(gfx::AddressWrap));
        EXPECT_EQ(device->textureStageState(0, StageState::AddressV), uint32_t(gfx::AddressWrap));
        EXPECT_EQ(device->texture(0), nullptr);
        EXPECT_EQ(batch.count, 0);
    }
};

TEST_F(LayerDrawTest, RectangleIsPlacedInFractionsOfTheScreen)
{
    Picture* p = makePicture();
    // The first pair is the centre and the second the size. On 640 x 480 the centre is (320, 120)
    // and the half size (160, 24), so x runs from 160 to 480 and y from 96 to 144.
    setLayerRectangle(*p, 0.5, 0.25, 0.5, 0.1);
    // Corners run clockwise from the top left; the rotation test relies on the same order.
    const double expected[4][2] = {{160, 96}, {480, 96}, {480, 144}, {160, 144}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(p->corners[i][0], expected[i][0]) << "corner " << i;
        EXPECT_DOUBLE_EQ(p->corners[i][1], expected[i][1]) << "corner " << i;
    }
}

TEST_F(LayerDrawTest, QuarterTurnAboutTheCentreTakesTheTopLeftCornerToTheBottomLeft)
{
    Picture* p = makePicture();
    p->screenWidth = 400;
    p->screenHeight = 400;
    setLayerRectangle(*p, 0.5, 0.5, 0.5, 0.5);    // (100, 100) to (300, 300)
    // The rotation works on the corners already stored, so the rectangle has to be set first.
    // Corners keep their index: corner 0, the top left, now lies at (100, 300), a
    // counter-clockwise turn on a screen whose y grows downwards.
    rotateLayer(*p, 0.5, 0.5, 90);
    const double expected[4][2] = {{100, 300}, {100, 100}, {300, 100}, {300, 300}};
    for (int i = 0; i < 4; ++i) {
        // The cosine of 90 degrees is not exactly 0 in floating point, so the corners are only
        // close to whole pixels.
        EXPECT_NEAR(p->corners[i][0], expected[i][0], 1e-9) << "corner " << i;
        EXPECT_NEAR(p->corners[i][1], expected[i][1], 1e-9) << "corner " << i;
    }
}

TEST_F(LayerDrawTest, BlendedLayerStatesAndVertexAlphaFollowTheOpacity)
{
    struct Case {
        double alpha;
        uint32_t alphaOp;
        uint32_t vertexAlpha;
    };
    // The vertex alpha is 255 - trunc(255 x (1 - alpha)). For 0.5 that is 255 - 127 = 128, for 0.1
    // it is 255 - 229 = 26, and for 0 it is 255 - 255 = 0.
    const Case cases[] = {
        {1.0, gfx::OpSelectArg1, 0x00},    // the texture's alpha alone; the vertex alpha is not used
        {0.5, gfx::OpModulate, 0x80},      // 255 - trunc(127.5)
        {0.1, gfx::OpModulate, 0x1A},      // 255 - trunc(229.5)
        {0.0, gfx::OpModulate, 0x00},
    };
    Picture* p = texturedPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        device->clearLog();
        setLayerRectangle(*p, 0.5, 0.5, 1.0, 1.0);
        drawLayerBlended(*p, c.alpha);
        const gfx::RecordedDraw& draw = onlyDraw();
        EXPECT_EQ(draw.renderState(RenderState::ZEnable), 0u);
        EXPECT_EQ(draw.renderState(RenderState::ZWriteEnable), 0u);
        EXPECT_EQ(draw.renderState(RenderState::AlphaBlendEnable), 1u);
        EXPECT_EQ(draw.renderState(RenderState::SrcBlend), uint32_t(gfx::BlendSrcAlpha));
        EXPECT_EQ(draw.renderState(RenderState::DestBlend), uint32_t(gfx::BlendInvSrcAlpha));
        EXPECT_EQ(draw.stageState(0, StageState::AlphaArg1), uint32_t(gfx::ArgTexture));
        EXPECT_EQ(draw.stageState(0, StageState::AlphaArg2), uint32_t(gfx::ArgDiffuse));
        EXPECT_EQ(draw.stageState(0, StageState::AlphaOp), c.alphaOp);
        EXPECT_EQ(draw.stageState(0, StageState::AddressU), uint32_t(gfx::AddressClamp));
        EXPECT_EQ(draw.stageState(0, StageState::AddressV), uint32_t(gfx::AddressClamp));
        EXPECT_EQ(draw.textures[0], gfx::recordingId(p->texture));
        // A rectangle is drawn as two triangles of three vertices each.
        ASSERT_EQ(draw.vertices.size(), 6u);
        for (const auto& v : draw.vertices) {
            // Alpha sits in the top byte over white, so 0.5 gives 0x80FFFFFF and the vertex colour
            // does not tint the picture.
            EXPECT_EQ(v.diffuse, (c.vertexAlpha << 24) | 0xFFFFFFu);
            EXPECT_FLOAT_EQ(v.rhw, 0.001f);
        }
        expectDefaultsRestored();
    }
}

TEST_F(LayerDrawTest, AddedLayerIgnoresTextureAlphaAndAlwaysCarriesVertexAlpha)
{
    Picture* p = texturedPicture();
    // The rounding is the same as for blended layers, but full opacity gives 0xFF here, where the
    // blended layer leaves 0x00.
    for (const auto& [alpha, vertexAlpha] : {std::pair{1.0, 0xFFu}, std::pair{0.5, 0x80u}}) {
        SCOPED_TRACE(alpha);
        device->clearLog();
        setLayerRectangle(*p, 0.5, 0.5, 1.0, 1.0);
        drawLayerAdded(*p, alpha);
        const gfx::RecordedDraw& draw = onlyDraw();
        // With a destination factor of one, the screen keeps its full value and the picture,
        // scaled by the source alpha, is added to it.
        EXPECT_EQ(draw.renderState(RenderState::DestBlend), uint32_t(gfx::BlendOne));
        EXPECT_EQ(draw.renderState(RenderState::SrcBlend), uint32_t(gfx::BlendSrcAlpha));
        // The alpha comes from the vertices alone, which is why they must carry it even at full
        // opacity.
        EXPECT_EQ(draw.stageState(0, StageState::AlphaArg1), uint32_t(gfx::ArgDiffuse));
        EXPECT_EQ(draw.stageState(0, StageState::AlphaOp), uint32_t(gfx::OpSelectArg1));
        for (const auto& v : draw.vertices)
            EXPECT_EQ(v.diffuse >> 24, vertexAlpha);
        expectDefaultsRestored();
    }
}

TEST_F(LayerDrawTest, TextureRectangleGivesTheCornersTheirCoordinates)
{
    Picture* p = texturedPicture();
    setTextureRectangle(*p, 0.0, 0.0, 0.5, 0.5);
    // The rectangle covers x from 160 to 480 and y from 120 to 360. Checking each vertex by its
    // position keeps the test independent of the order in which the two triangles list their
    // corners.
    drawPictureRect(*p, 0.5, 0.5, 0.5, 0.5, 1.0);
    const auto& vertices = onlyDraw().vertices;
    ASSERT_EQ(vertices.size(), 6u);
    for (const auto& v : vertices) {
        // Each corner's coordinate follows from its position: (160, 120) is (0, 0), (480, 360) is (0.5, 0.5).
        EXPECT_FLOAT_EQ(v.u, (v.x - 160.0f) / 640.0f);
        EXPECT_FLOAT_EQ(v.v, (v.y - 120.0f) / 480.0f);
    }
    // drawPictureRect leaves the stored corners alone.
    for (const auto& corner : p->corners) {
        // setLayerRectangle was not called on this picture, so its corners still hold their
        // initial zeros.
        EXPECT_EQ(corner[0], 0.0);
        EXPECT_EQ(corner[1], 0.0);
    }
}

TEST_F(LayerDrawTest, LayerOffTheScreenIsClippedAway)
{
    Picture* p = texturedPicture();
    // The left edge lies at 1.5 - 0.25 = 1.25 screen widths, pixel 800 of 640, so no part of the
    // layer is visible.
    setLayerRectangle(*p, 1.5, 0.5, 0.5, 0.5);
    drawLayerBlended(*p, 1.0);
    EXPECT_TRUE(device->draws().empty());
    // Even when nothing is drawn, the changed states have to be given back.
    expectDefaultsRestored();
}

}  // namespace
