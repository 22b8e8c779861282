// The loading font: atlas size by height, the glyph table, 4-bit alpha texels, the vertices of
// drawn text and the progress figure, on the recording device.

#include "layers/FontAtlas.h"
#include "layers/LoadingProgress.h"
#include "layers/LayerTestSupport.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using gfx::RenderState;
using gfx::StageState;

// Holds one atlas that most tests build through build() and then draw with, reading the results
// from the device's log.
class FontAtlasTest : public layertest::RecordingScreen {
protected:
    // The width limit has to be in the device's settings before buildFontAtlas, which sizes the
    // texture by it. The log is cleared last so that tests see only their own drawing. A failing
    // ASSERT here leaves build() alone; the calling test carries on.
    void build(int32_t height, uint32_t maxTextureWidth = 2048)
    {
        device->settings().maxTextureWidth = maxTextureWidth;
        atlas.createFontAtlas("Arial", height, FontAtlas::flagBold);
        ASSERT_EQ(atlas.buildFontAtlas(device), gfx::Ok);
        ASSERT_EQ(atlas.createFontBuffers(), gfx::Ok);
        device->clearLog();
    }

    // Sums over the draws because long text is split into several.
    size_t verticesDrawn()
    {
        size_t count = 0;
        for (const auto& draw : device->draws())
            count += draw.vertices.size();
        return count;
    }

    // The atlas goes before the device, whose state blocks it deletes.
    void TearDown() override
    {
        // A plain member would be destroyed only after TearDown had returned, hence the pointer.
        // The reference atlas dangles from here on.
        owned.reset();
        layertest::RecordingScreen::TearDown();
    }

    // The order of these two members matters: atlas is bound to *owned, so owned has to be
    // initialised first.
    std::unique_ptr<FontAtlas> owned = std::make_unique<FontAtlas>();
    FontAtlas& atlas = *owned;
};

TEST_F(FontAtlasTest, AtlasGoneLeavesNothingOnTheDevice)
{
    const uint32_t before = device->liveObjects();
    {
        FontAtlas font;
        font.createFontAtlas("Arial", 16, 0);
        ASSERT_EQ(font.buildFontAtlas(device), gfx::Ok);
        ASSERT_EQ(font.createFontBuffers(), gfx::Ok);
        ASSERT_EQ(font.createFontBuffers(), gfx::Ok);   // made again: the first buffers go
        ASSERT_EQ(font.drawFontText(0, 0, 0xFFFFFFFFu, "abc", 0), gfx::Ok);
        // Shows that the count does see the atlas's objects; without this the equality below could
        // hold for a count that never moves.
        EXPECT_GT(device->liveObjects(), before);
    }
    device->setTexture(0, nullptr);     // drawing left the texture and the buffer bound
    device->setStreamSource(0, nullptr, 0);
    EXPECT_EQ(device->liveObjects(), before) << "the state blocks held the texture";
}

TEST_F(FontAtlasTest, SizeFollowsTheHeight)
{
    struct Case {
        int32_t height;
        uint32_t maxWidth;
        uint32_t side;
        float scale;
    };
    // The side steps from 256 to 512 between heights 20 and 21, and is 1024 at 41. When the device
    // allows less, the side is cut to the limit and the scale records by how much: 256 / 1024 =
    // 0.25.
    const Case cases[] = {
        {19, 2048, 256, 1.0f}, {20, 2048, 256, 1.0f}, {21, 2048, 512, 1.0f}, {30, 2048, 512, 1.0f},
        {41, 2048, 1024, 1.0f}, {41, 256, 256, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        FontAtlas sized;
        device->settings().maxTextureWidth = c.maxWidth;
        sized.createFontAtlas("Arial", c.height, FontAtlas::flagBold);
        ASSERT_EQ(sized.buildFontAtlas(device), gfx::Ok);
        EXPECT_EQ(sized.textureWidth(), c.side);
        EXPECT_EQ(sized.textureHeight(), c.side);
        EXPECT_EQ(sized.textureScale(), c.scale);
        gfx::SurfaceDesc desc;
        ASSERT_EQ(sized.texture()->levelDesc(0, &desc), gfx::Ok);
        EXPECT_EQ(desc.format, gfx::Format::A4R4G4B4);
        EXPECT_EQ(desc.pool, gfx::Pool::Managed);
        EXPECT_EQ(desc.width, c.side);
    }
}

TEST_F(FontAtlasTest, GlyphsFitTheTextureAndItsTexelsAreWhiteWithFourBitAlpha)
{
    build(19);
    for (int c = FontAtlas::firstCharacter; c <= FontAtlas::lastCharacter; ++c) {
        // Four texture coordinates as fractions of the side: left, top, right, bottom.
        const float* g = atlas.glyph(c);
        EXPECT_LT(g[0], g[2]) << char(c);
        EXPECT_LT(g[1], g[3]) << char(c);
        EXPECT_GE(g[0], 0.0f);
        EXPECT_LE(g[2], 1.0f) << char(c);
        EXPECT_LE(g[3], 1.0f) << char(c);
    }
    gfx::LockedRect locked;
    ASSERT_EQ(atlas.texture()->lockRect(0, &locked, nullptr, gfx::LockReadOnly), gfx::Ok);
    size_t opaque = 0;
    bool allWhiteOrEmpty = true;
    for (uint32_t y = 0; y < 256; ++y) {
        for (uint32_t x = 0; x < 256; ++x) {
            uint16_t texel = 0;
            // Rows are stepped by the pitch, which may exceed width times two bytes. Copying the
            // two bytes out avoids reading them through a pointer of another type.
            std::memcpy(&texel, static_cast<const uint8_t*>(locked.bits) + y * locked.pitch + x * 2, 2);
            // The top four bits are alpha and the lower twelve colour, so 0x8FFF passes, while
            // 0x8000, a dark half-opaque texel, fails.
            allWhiteOrEmpty = allWhiteOrEmpty && (texel == 0 || (texel & 0x0FFF) == 0x0FFF);
            opaque += (texel >> 12) == 0xF;
        }
    }
    atlas.texture()->unlockRect(0);
    EXPECT_TRUE(allWhiteOrEmpty);
    // An atlas with no glyphs in it would pass the white-or-empty check, so a minimum of fully
    // opaque texels is asked for too.
    EXPECT_GT(opaque, 500u);    // the glyphs' bodies
}

TEST_F(FontAtlasTest, TextBecomesSixVerticesPerCharacterInBatchesOfFifty)
{
    build(19);
    struct Case {
        const char* what;
        std::string text;
        size_t vertices;
        size_t draws;
    };
    // Each drawn character is two triangles: "0.27" gives 4 * 6 = 24 vertices. The length 7 takes
    // in the literal's terminator, and of its six characters only a and b draw, giving 12. Sixty
    // characters go out as 50 and then 10, so 300 + 60 vertices in two draws.
    const Case cases[] = {
        {"digits", "0.27", 24, 1},
        {"control characters and high bytes draw nothing", std::string("a\tb\x7f\x80\xff", 7), 12, 1},
        {"sixty characters", std::string(60, 'x'), 360, 2},
        {"nothing", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->clearLog();
        ASSERT_EQ(atlas.drawFontText(10, 20, 0x80FFFFFFu, c.text.c_str(), 0), gfx::Ok);
        EXPECT_EQ(verticesDrawn(), c.vertices);
        EXPECT_EQ(device->draws().size(), c.draws);
    }
}

TEST_F(FontAtlasTest, CharactersAreQuadsOfTheirCellSizeAndLineFeedsReturnToTheStart)
{
    build(19);
    ASSERT_EQ(atlas.drawFontText(10, 20, 0x80FFFFFFu, "A\nA", 0), gfx::Ok);
    ASSERT_EQ(device->draws().size(), 1u);
    const gfx::RecordedDraw& draw = device->draws().front();
    ASSERT_EQ(draw.vertices.size(), 12u);
    const float* a = atlas.glyph('A');
    const float* blank = atlas.glyph(' ');
    // At height 19 the texture is 256 wide and the scale is 1, so a cell's fraction times 256 is
    // its size in pixels. A line feed moves down by the height of the blank's cell and makes no
    // vertices itself, which is why three characters give twelve.
    const float w = (a[2] - a[0]) * 256;
    const float lineHeight = (blank[3] - blank[1]) * 256;
    // Positions sit half a pixel up and left of the point asked for, 10 becoming 9.5, so that
    // texels fall on pixel centres. Within a quad, vertex 0 is the bottom left, 1 the top left and
    // 3 the top right; the second quad starts at 6, so 7 is its top left.
    EXPECT_FLOAT_EQ(draw.vertices[1].x, 9.5f);                  // top-left of the first A
    EXPECT_FLOAT_EQ(draw.vertices[1].y, 19.5f);
    EXPECT_FLOAT_EQ(draw.vertices[3].x, 9.5f + w);              // its top-right
    EXPECT_FLOAT_EQ(draw.vertices[7].x, 9.5f);                  // the second A starts the next line
    EXPECT_FLOAT_EQ(draw.vertices[7].y, 19.5f + lineHeight);
    EXPECT_EQ(draw.vertices[0].diffuse, 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(draw.vertices[0].z, 0.9f);
    EXPECT_FLOAT_EQ(draw.vertices[0].u, a[0]);
    EXPECT_FLOAT_EQ(draw.vertices[0].v, a[3]);
    EXPECT_EQ(draw.fvf, gfx::FvfFontVertex);
}

TEST_F(FontAtlasTest, DrawingStatesAreSetAndTheCallersStatesComeBack)
{
    build(19);
    // Both values differ from what text drawing sets, so a state that was not put back would show
    // in the checks after the draw.
    device->setRenderState(RenderState::CullMode, gfx::CullNone);
    device->setRenderState(RenderState::AlphaTestEnable, 0);
    ASSERT_EQ(atlas.drawFontText(0, 0, 0xFFFFFFFFu, "x", FontAtlas::flagFiltered), gfx::Ok);
    ASSERT_EQ(device->draws().size(), 1u);
    const gfx::RecordedDraw& draw = device->draws().front();
    EXPECT_EQ(draw.renderState(RenderState::AlphaTestEnable), 1u);
    EXPECT_EQ(draw.renderState(RenderState::AlphaRef), 8u);
    EXPECT_EQ(draw.renderState(RenderState::AlphaFunc), uint32_t(gfx::CompareGreaterEqual));
    EXPECT_EQ(draw.renderState(RenderState::CullMode), uint32_t(gfx::CullCounterClockwise));
    EXPECT_EQ(draw.renderState(RenderState::ZEnable), 0u);
    EXPECT_EQ(draw.stageState(0, StageState::AlphaOp), uint32_t(gfx::OpModulate));
    EXPECT_EQ(draw.stageState(0, StageState::MinFilter), uint32_t(gfx::FilterLinear));
    EXPECT_EQ(draw.stageState(1, StageState::ColorOp), uint32_t(gfx::OpDisable));
    EXPECT_EQ(draw.textures[0], gfx::recordingId(atlas.texture()));

    EXPECT_EQ(device->renderState(RenderState::CullMode), uint32_t(gfx::CullNone));
    EXPECT_EQ(device->renderState(RenderState::AlphaTestEnable), 0u);
    EXPECT_EQ(device->renderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(device->textureStageState(0, StageState::MinFilter), uint32_t(gfx::FilterLinear));
    EXPECT_EQ(device->textureStageState(0, StageState::AlphaOp), uint32_t(gfx::OpSelectArg1));
    EXPECT_EQ(device->texture(0), nullptr);
}

TEST_F(FontAtlasTest, WithoutADeviceNothingIsDrawn)
{
    // Never given a device, so drawing has to report failure instead of using one.
    FontAtlas unbuilt;
    EXPECT_EQ(unbuilt.drawFontText(0, 0, 0xFFFFFFFFu, "x", 0), gfx::Fail);
    EXPECT_EQ(unbuilt.buildFontAtlas(nullptr), gfx::Fail);
}

// Each call moves progress a tenth of the way to 1 through its reference argument: 0.1, 0.19,
// 0.271 and so on, which is 1 - 0.9^n after n calls. It therefore approaches 1 without reaching
// it, however many commands a script has.
TEST_F(FontAtlasTest, ProgressFigureCreepsRightAndGrowsMoreOpaque)
{
    build(12);
    double progress = 0;
    std::vector<float> lefts;
    for (int command = 0; command < 17; ++command) {
        device->clearLog();
        drawLoadingProgress(atlas, device, Width, Height, progress);
        // Every call is a whole frame of its own, cleared and presented once.
        ASSERT_EQ(device->countCalls("clear"), 1u);
        ASSERT_EQ(device->countCalls("present"), 1u);
        ASSERT_FALSE(device->draws().empty());
        const auto& first = device->draws().front().vertices.at(1);
        lefts.push_back(first.x);
        EXPECT_EQ(first.diffuse, loadingProgressColor(progress));
        EXPECT_EQ(first.y, float(Height / 4) - 0.5f);
        // The batch's vertex format has to be back after the text, which uses the font's own
        // format.
        EXPECT_EQ(device->vertexShader(), gfx::FvfBatchVertex);
    }
    EXPECT_NEAR(progress, 1 - std::pow(0.9, 17), 1e-12);    // the figure reads 0.83
    // The left edge is half the progress across the screen, taken after the step: 640 * 0.1 * 0.5
    // = 32, less the half pixel.
    EXPECT_FLOAT_EQ(lefts[0], float(Width * 0.1 * 0.5) - 0.5f);
    EXPECT_LT(lefts[0], lefts[16]);
    // Here the opacity itself is truncated, so 0.1 gives 0x19, where a fade at 0.1 gives 0x1A.
    EXPECT_EQ(loadingProgressColor(0.1), 0x19FFFFFFu);     // trunc(25.5)
    EXPECT_EQ(loadingProgressColor(0.83), 0xD3FFFFFFu);    // trunc(211.65)
}

}  // namespace
