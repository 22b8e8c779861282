// Timeline text on the recording device: one rectangle per glyph, placed by the width factor,
// clipped at the screen's sides, with point filtering only while the text is drawn.

#include "layers/BitmapText.h"
#include "layers/LayerTestSupport.h"

#include <algorithm>

namespace {

using gfx::StageState;

class BitmapTextTest : public layertest::RecordingScreen {
protected:
    void SetUp() override
    {
        RecordingScreen::SetUp();
        font = makePicture("font");
        ASSERT_EQ(device->createTexture(256, 256, 1, gfx::UsageNone, gfx::Format::A8R8G8B8, gfx::Pool::Managed,
                                        &font->texture),
                  gfx::Ok);
        std::string failure;
        const std::string text = "w 256 h 256 l 32\nA 32 64 16\nB 0 0 32\n";
        ASSERT_TRUE(parseKeymap(keymap, text.data(), text.size(), failure));
        keymap.fontPicture = font;
        device->clearLog();
    }

    // Left and right edges of each drawn glyph, in pixels.
    std::vector<std::pair<float, float>> glyphSpans()
    {
        std::vector<std::pair<float, float>> spans;
        for (const auto& draw : device->draws()) {
            float left = 1e9f, right = -1e9f;
            for (const auto& v : draw.vertices) {
                left = std::min(left, v.x);
                right = std::max(right, v.x);
            }
            spans.emplace_back(left, right);
        }
        return spans;
    }

    Picture* font = nullptr;
    Keymap keymap;
};

TEST_F(BitmapTextTest, GlyphsAreCellsOfTheFontTextureSetSideBySide)
{
    drawBitmapText(keymap, 0.1, 0.2, 0.1, 1.0, "AB");
    ASSERT_EQ(device->draws().size(), 2u);
    const auto spans = glyphSpans();
    // k = 0.6: A is 0.0375 of 640 = 24 pixels wide, B twice that.
    EXPECT_FLOAT_EQ(spans[0].first, 64.0f);
    EXPECT_FLOAT_EQ(spans[0].second, 88.0f);
    EXPECT_FLOAT_EQ(spans[1].first, 88.0f);
    EXPECT_FLOAT_EQ(spans[1].second, 136.0f);
    for (const auto& v : device->draws()[1].vertices) {
        EXPECT_TRUE(v.y >= 96.0f && v.y <= 144.0f);
        EXPECT_TRUE(v.u >= 0.0f && v.u <= 0.125f);
        EXPECT_TRUE(v.v >= 0.0f && v.v <= 0.125f);
    }
    for (const auto& draw : device->draws()) {
        EXPECT_EQ(draw.stageState(0, StageState::MinFilter), uint32_t(gfx::FilterPoint));
        EXPECT_EQ(draw.stageState(0, StageState::MagFilter), uint32_t(gfx::FilterPoint));
    }
    EXPECT_EQ(device->textureStageState(0, StageState::MinFilter), uint32_t(gfx::FilterLinear));
    EXPECT_EQ(device->textureStageState(0, StageState::MagFilter), uint32_t(gfx::FilterLinear));
    // The font picture keeps the last glyph's cell.
    EXPECT_DOUBLE_EQ(font->textureRect[2], 0.125);
    EXPECT_DOUBLE_EQ(font->textureRect[3], 0.125);
}

TEST_F(BitmapTextTest, TextStopsPastTheRightEdgeAndSkipsGlyphsLeftOfTheScreen)
{
    struct Case {
        const char* what;
        double left;
        const char* text;
        size_t drawn;
    };
    const Case cases[] = {
        // Each A is 0.0375 wide: they start at 0.9, 0.9375, 0.975; the fourth would start at 1.0125.
        {"from 0.9", 0.9, "AAAAA", 3},
        // Each B is 0.075 wide: the first ends at -0.025 and is skipped, the rest are drawn.
        {"left of the screen", -0.1, "BBBA", 3},
        {"empty", 0.0, "", 0},
        {"undefined characters draw empty cells", 0.0, "xy", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->clearLog();
        drawBitmapText(keymap, c.left, 0.0, 0.1, 1.0, c.text);
        EXPECT_EQ(device->draws().size(), c.drawn);
        EXPECT_EQ(device->textureStageState(0, StageState::MinFilter), uint32_t(gfx::FilterLinear));
    }
}

TEST_F(BitmapTextTest, KeymapWithoutAFontPictureDrawsNothing)
{
    keymap.fontPicture = nullptr;
    drawBitmapText(keymap, 0.0, 0.0, 0.1, 1.0, "AB");
    EXPECT_TRUE(device->calls().empty());
}

}  // namespace
