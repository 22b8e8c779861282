// Whole scenes drawn on the headless OpenGL device: what a viewer sees of lighting, back faces,
// textures, fog, outlines and blending.

#include "pipeline/SceneRenderer.h"
#include "GlRenderFixture.h"

#include <gtest/gtest.h>

namespace {

using rendertest::colorNear;

class RenderSceneTest : public rendertest::GlRenderTest {
protected:
    static constexpr int32_t CentreX = Width / 2 - 1;
    static constexpr int32_t CentreY = Height / 2 - 1;
};

TEST_F(RenderSceneTest, LitQuadFacingTheCameraIsDrawnAndTurnedAwayIsNot)
{
    struct Case {
        const char* name;
        bool smoothing;
        bool facing;
        bool drawn;
    };
    const Case cases[] = {
        {"flat, facing", false, true, true},
        {"flat, turned away", false, false, false},
        {"smooth, facing", true, true, true},
        {"smooth, turned away", true, false, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(makeDevice());
        scene().fogColor = 0x000040;
        fixture->addLight({0, 0, 0}, {1, 1, 1});
        fixture->addSquare(100, 200, 0xFFFFFF, c.facing, c.smoothing);
        drawFrame();
        const uint32_t centre = pixel(CentreX, CentreY);
        if (c.drawn)
            EXPECT_TRUE(colorNear(centre, 0xF0F0F0, 4)) << c.name << ": lit at the corners by cos 0.94";
        else
            EXPECT_EQ(centre, 0x000040u) << c.name;
        EXPECT_EQ(pixel(2, 2), 0x000040u) << c.name << ": the clear colour around it";
    }
}

TEST_F(RenderSceneTest, LightFromTheSideShadesTheQuadByTheAngle)
{
    // A light at 60 degrees from the normal of the quad's centre gives half the light's colour.
    scene().fogColor = 0;
    fixture->addLight({200 * 1.7320508075688772, 0, 0}, {1, 0.5, 1});
    fixture->addSquare(10, 200, 0xFFFFFF, true, false);
    drawFrame();
    EXPECT_TRUE(colorNear(pixel(CentreX, CentreY), 0x7F3F7F, 6));
}

TEST_F(RenderSceneTest, WithoutLightsSmoothIsBlackAndTexturedShowsTheAmbientColour)
{
    gfx::Texture* white = solidTexture(0xFFFFFF);
    Picture picture;
    picture.texture = white;
    scene().fogColor = 0x204060;
    fixture->setAmbient(0.5, 0.25, 1.0);
    fixture->addSquare(40, 200, 0xFFFFFF, true, true, false, 0.0, nullptr, {-60, 0, 0});
    fixture->addSquare(40, 200, 0xFFFFFF, true, true, false, 0.0, &picture, {60, 0, 0});
    drawFrame();
    const int32_t offset = 160 * 60 / 200;
    EXPECT_EQ(pixel(CentreX - offset, CentreY), 0x000000u) << "untextured smooth starts from black";
    EXPECT_TRUE(colorNear(pixel(CentreX + offset, CentreY), 0x7F3FFF, 4)) << "texture times ambient";
    white->release();
}

TEST_F(RenderSceneTest, FogFadesToTheFogColourWithDepth)
{
    scene().fogColor = 0x0000FF;
    scene().fogDistance = 1000;
    fixture->setAmbient(1, 1, 1);
    // A near red square on the left and a far one on the right, both 20 pixels wide.
    fixture->addSquare(20, 160, 0xFF0000, true, false, false, 0.0, nullptr, {-40, 0, 0});
    fixture->addSquare(100, 800, 0xFF0000, true, false, false, 0.0, nullptr, {200, 0, 0});
    drawFrame();
    const uint32_t nearPixel = pixel(CentreX - 40, CentreY);
    const uint32_t farPixel = pixel(CentreX + 40, CentreY);
    // Fog factor 255 - trunc(255 / 1000 x depth): 215 at 160, 51 at 800.
    EXPECT_TRUE(colorNear(nearPixel, 0xD70028, 8));
    EXPECT_TRUE(colorNear(farPixel, 0x3300CC, 8));
}

TEST_F(RenderSceneTest, HiddenTransparentThingsFadeToBlackWhileOpaqueOnesFadeToTheFogColour)
{
    struct Case {
        bool hide;
        uint32_t transparent;
    };
    // At depth 800 the fog factor is 51 (0.2). Opaque red fogs to 0.2 red + 0.8 fog colour. The
    // transparent red fogs towards black when hidden, towards the fog colour otherwise, and is then
    // added as source x source colour onto the background.
    const Case cases[] = {{true, 0x0A0080}, {false, 0x0A00A9}};
    for (const Case& c : cases) {
        ASSERT_TRUE(makeDevice());
        scene().fogColor = 0x000080;
        scene().fogDistance = 1000;
        scene().hideTransparentInFog = c.hide;
        fixture->setAmbient(1, 1, 1);
        fixture->addSquare(100, 800, 0xFF0000, true, false, false, 0.0, nullptr, {-200, 0, 0});
        fixture->addSquare(100, 800, 0xFF0000, true, false, false, 0.5, nullptr, {200, 0, 0});
        drawFrame();
        EXPECT_TRUE(colorNear(pixel(CentreX - 40, CentreY), 0x330066, 6)) << "hide " << c.hide;
        EXPECT_TRUE(colorNear(pixel(CentreX + 40, CentreY), c.transparent, 6)) << "hide " << c.hide;
    }
}

TEST_F(RenderSceneTest, TransparentObjectsAddOntoTheBackgroundWithoutWritingDepth)
{
    scene().fogColor = 0x202020;
    fixture->setAmbient(1, 1, 1);
    // The nearer square comes first; the farther one still adds where they overlap.
    fixture->addSquare(100, 200, 0x808080, true, false, false, 0.5);
    fixture->addSquare(100, 300, 0x808080, true, false, false, 0.5);
    drawFrame();
    // Each adds source x source colour: 0x80 x 0x80 / 255 = 0x40.
    EXPECT_TRUE(colorNear(pixel(CentreX, CentreY), 0xA0A0A0, 3));
}

TEST_F(RenderSceneTest, OutlinedSurfacesDrawTheirEdgesOnly)
{
    scene().fogColor = 0;
    fixture->setAmbient(1, 1, 1);
    fixture->addSquare(100, 200, 0xFFFFFF, true, false, true);
    drawFrame();
    // Edges of the square run 40 pixels around the centre; the diagonal crosses the centre.
    const int32_t left = CentreX - 40;
    EXPECT_GT(rendertest::channel(pixel(left, CentreY + 20), 8), 0x80);
    EXPECT_EQ(pixel(CentreX - 20, CentreY + 5), 0u) << "inside the square, off the diagonal";
}

TEST_F(RenderSceneTest, OpaqueNearerObjectHidesAFartherOne)
{
    scene().fogColor = 0;
    fixture->setAmbient(1, 1, 1);
    fixture->addLight({0, 0, -1e6}, {1, 1, 1});
    fixture->addSquare(100, 200, 0x00FF00, true, false);
    fixture->addSquare(100, 100, 0xFF0000, true, true);    // smooth, drawn first, nearer
    drawFrame();
    EXPECT_TRUE(colorNear(pixel(CentreX, CentreY), 0xFF0000, 2));
}

}  // namespace
