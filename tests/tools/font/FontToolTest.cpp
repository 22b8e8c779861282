// The font tool: a Liberation font made into a font picture and keymap, loaded as a show loads
// them (loadpica, loadkeymap, setfont) and set by the player's bitmap text; every glyph's ink
// lands in the box FreeType gives it. Then the options and the binary's failures.

#include "layers/BitmapText.h"
#include "layers/Keymap.h"
#include "layers/Picture.h"
#include "pipeline/SceneRenderer.h"
#include "pipeline/render/GlRenderFixture.h"
#include "platform/font/FontFace.h"
#include "tools/ToolTestSupport.h"
#include "tools/font/FontSheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>

namespace {

const std::string liberation = "/usr/share/fonts/truetype/liberation2/";

// A glyph's ink as FreeType renders it: its bitmap's box relative to the pen on the baseline.
struct InkBox {
    int left, top, right, bottom;   // pixels; top is above the baseline, so negative
};

InkBox freeTypeInk(const std::string& file, int pixels, unsigned char character)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    InkBox box{0, 0, 0, 0};
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, file.c_str(), 0, &face) == 0 &&
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) == 0 && FT_Load_Char(face, character, FT_LOAD_RENDER) == 0)
        box = {face->glyph->bitmap_left, -face->glyph->bitmap_top,
               face->glyph->bitmap_left + static_cast<int>(face->glyph->bitmap.width),
               -face->glyph->bitmap_top + static_cast<int>(face->glyph->bitmap.rows)};
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
    return box;
}

class FontToolDrawing : public rendertest::GlRenderTest {
protected:
    void SetUp() override { ASSERT_TRUE(makeDevice({}, ScreenWidth, ScreenHeight)); }

    // 4:3, so that a glyph's cell is drawn one texel to a pixel at a height of its own.
    static constexpr int32_t ScreenWidth = 640;
    static constexpr int32_t ScreenHeight = 480;
    tooltest::TempFolder folder;
};

// On a 4:3 screen a line of the font's own cell height draws each texel as one pixel: each
// character's bright pixels then fill FreeType's box for it, from the pen that the advances move.
TEST_F(FontToolDrawing, TextDrawnWithTheFontHasFreeTypesGlyphBoxes)
{
    for (const char* file : {"LiberationSans-Regular.ttf", "LiberationSerif-Bold.ttf"}) {
        const std::string path = liberation + file;
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << path << " is not there (fonts-liberation2)";
        const int pixels = 40;
        const std::string text = "HIgl}";
        FontSheetOptions options;
        options.fontFile = path;
        options.pixels = pixels;
        options.name = folder.file("font");
        options.characters = text;
        ASSERT_EQ(runFont(options, stderr), 0) << file;

        Picture picture;
        picture.device = device;
        picture.batch = &fixture->primary;
        picture.screenWidth = ScreenWidth;
        picture.screenHeight = ScreenHeight;
        ASSERT_EQ(loadAlphaPicture(&picture, (options.name + ".png").c_str()), 1) << file;
        Keymap keymap;
        std::string failure;
        ASSERT_TRUE(loadKeymap(keymap, (options.name + ".txt").c_str(), failure)) << failure;
        keymap.fontPicture = &picture;

        font::FontFace face;
        ASSERT_TRUE(face.openFile(path, pixels));
        const int cellHeight = face.cellSize('H').height;
        const int left = 20, top = 100;
        device->clear(gfx::ClearTarget | gfx::ClearZBuffer, 0xFF000000u, 1.0f, 0);
        device->beginScene();
        drawBitmapText(keymap, double(left) / ScreenWidth, double(top) / ScreenHeight,
                       double(cellHeight) / ScreenHeight, 1.0, text.c_str());
        device->endScene();

        const std::vector<uint32_t> drawn = targetPixels();
        int pen = left;
        for (char c : text) {
            const int advance = face.cellSize(static_cast<unsigned char>(c)).width;
            const InkBox expected = freeTypeInk(path, pixels, static_cast<unsigned char>(c));
            const int baseline = top + face.ascent();
            // The pixels with ink inside this character's cell.
            int low = 1 << 20, high = -1, upper = 1 << 20, lower = -1;
            for (int y = top; y < top + cellHeight; ++y)
                for (int x = pen; x < pen + advance; ++x)
                    if ((drawn[static_cast<size_t>(y) * ScreenWidth + static_cast<size_t>(x)] & 0xFF) >= 16) {
                        low = std::min(low, x), high = std::max(high, x);
                        upper = std::min(upper, y), lower = std::max(lower, y);
                    }
            const std::string what = std::string(file) + " '" + c + "'";
            ASSERT_GE(high, 0) << what << ": nothing is drawn";
            EXPECT_NEAR(low, pen + expected.left, 1) << what << ": left edge";
            EXPECT_NEAR(high + 1, pen + expected.right, 1) << what << ": right edge";
            EXPECT_NEAR(upper, baseline + expected.top, 1) << what << ": top edge";
            EXPECT_NEAR(lower + 1, baseline + expected.bottom, 1) << what << ": bottom edge";
            pen += advance;
        }
        if (picture.texture)
            picture.texture->release();
    }
}

TEST(FontSheet, OutlineAndColourAndTheKeymapsLines)
{
    const std::string path = liberation + "LiberationSans-Regular.ttf";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " is not there (fonts-liberation2)";
    FontSheetOptions options;
    options.fontFile = path;
    options.pixels = 20;
    options.characters = " A";
    options.colour = 0xFF8000;
    FontSheet plain;
    std::string reason;
    ASSERT_TRUE(makeFontSheet(options, plain, reason)) << reason;
    options.outline = 2;
    FontSheet outlined;
    ASSERT_TRUE(makeFontSheet(options, outlined, reason)) << reason;

    // The blank is not the first entry: the header's white space would swallow it.
    font::FontFace face;
    ASSERT_TRUE(face.openFile(path, 20));
    const int blank = face.cellSize(' ').width, a = face.cellSize('A').width, line = face.cellSize('A').height;
    EXPECT_EQ(plain.keymap, "width 64 height 64 lineheight " + std::to_string(line) + "\nA " +
                                std::to_string(blank + 1) + " 0 " + std::to_string(a) + "\n  0 0 " +
                                std::to_string(blank) + "\n");
    EXPECT_NE(outlined.keymap.find("lineheight " + std::to_string(line + 4) + "\n"), std::string::npos)
        << outlined.keymap;

    auto count = [](const FontSheet& sheet, auto test) {
        int n = 0;
        for (size_t i = 0; i < sheet.rgba.size(); i += 4)
            n += test(&sheet.rgba[i]);
        return n;
    };
    const auto solidColour = [](const uint8_t* p) { return p[3] == 255 && p[0] == 0xFF && p[1] == 0x80 && p[2] == 0; };
    const auto solidBlack = [](const uint8_t* p) { return p[3] == 255 && p[0] == 0 && p[1] == 0 && p[2] == 0; };
    const auto covered = [](const uint8_t* p) { return p[3] > 0; };
    EXPECT_GT(count(plain, solidColour), 20) << "the glyph is drawn in the colour";
    EXPECT_EQ(count(plain, solidBlack), 0);
    EXPECT_GT(count(outlined, solidBlack), 20) << "the outline is black";
    EXPECT_GT(count(outlined, covered), count(plain, covered) + 20) << "the outline widens the ink";
}

TEST(FontTool, OptionsAndFailures)
{
    const struct {
        std::vector<std::string> arguments;
        bool parses;
        std::string error;
    } cases[] = {
        {{"f.ttf", "32", "font"}, true, ""},
        {{"--chars", "AB", "--outline", "2", "--colour", "00ff00", "f.ttf", "32", "font"}, true, ""},
        {{"f.ttf", "32"}, false, "give the font file, its height in pixels and the name to write (see --help)"},
        {{"f.ttf", "3", "font"}, false, "the height takes a whole number of pixels from 4 to 512, not 3"},
        {{"f.ttf", "32px", "font"}, false, "the height takes a whole number of pixels from 4 to 512, not 32px"},
        {{"--outline", "-1", "f.ttf", "32", "font"}, false,
         "--outline takes a whole number of pixels from 0 to 64, not -1"},
        {{"--colour", "green", "f.ttf", "32", "font"}, false, "--colour takes RRGGBB in hexadecimal, not green"},
        {{"f.ttf", "32", "font", "--chars"}, false, "--chars needs a value"},
        {{"--bold", "f.ttf", "32", "font"}, false, "unknown option --bold (see --help)"},
    };
    for (const auto& c : cases) {
        FontSheetOptions options;
        std::string error;
        EXPECT_EQ(parseFontOptions(c.arguments, options, error), c.parses) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(error, c.error) << ::testing::PrintToString(c.arguments);
    }

    // A file that is no font: status 1 and the reason, on one line.
    tooltest::TempFolder folder;
    tooltest::writeFile(folder.file("not.ttf"), "no font");
    const std::string command = "'" SARVELIN_FONT_TOOL "' '" + folder.file("not.ttf") + "' 32 '" +
                                folder.file("out") + "' 2> '" + folder.file("err.txt") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(tooltest::readFile(folder.file("err.txt")),
              "sarvelin-font: " + folder.file("not.ttf") + ": not a font FreeType can read\n");
}

// A bitmap font in BDF, FreeType's text form, of one character with the given ascent and descent.
std::string bitmapFont(int ascent, int descent)
{
    return "STARTFONT 2.1\nFONT -test-one-medium-r-normal--8-80-75-75-c-80-iso8859-1\nSIZE 8 75 75\n"
           "FONTBOUNDINGBOX 8 8 0 -1\nSTARTPROPERTIES 2\nFONT_ASCENT " + std::to_string(ascent) +
           "\nFONT_DESCENT " + std::to_string(descent) + "\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
           "SWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 -1\nBITMAP\n18\n24\n42\n7E\n42\n42\n42\n00\nENDCHAR\nENDFONT\n";
}

// A font whose ascent lies below its descent gives its lines no height (found by fuzzing: the
// cells were then made with a negative size); it is refused with the reason.
TEST(FontSheet, AFontWhoseLinesHaveNoHeightIsRefused)
{
    const struct {
        int ascent, descent;
    } cases[] = {{7, 1}, {1, -5}, {-3, 1}, {0, 0}};
    tooltest::TempFolder folder;
    for (const auto& c : cases) {
        tooltest::writeFile(folder.file("font.bdf"), bitmapFont(c.ascent, c.descent));
        FontSheetOptions options;
        options.fontFile = folder.file("font.bdf");
        options.pixels = 8;
        FontSheet sheet;
        std::string reason;
        const bool made = makeFontSheet(options, sheet, reason);
        const int height = c.ascent + c.descent;
        EXPECT_EQ(made, height > 0) << c.ascent << " " << c.descent;
        if (height <= 0) {
            EXPECT_EQ(reason, folder.file("font.bdf") + ": its lines are " + std::to_string(height) +
                                  " pixels high at 8 pixels (its ascent and descent): not a font that can be drawn");
        }
    }
}

}  // namespace
