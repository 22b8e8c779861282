// Keymap files and text files: the values stored, the 0.999 rule, and input of any bytes.

#include "layers/BitmapText.h"
#include "layers/Keymap.h"
#include "layers/LayerTestSupport.h"

#include <cstring>
#include <random>

namespace {

// The length goes to the parser along with the pointer, so a zero byte inside the text arrives as
// data instead of ending it. The failure text is handed out only when the caller asks for it.
bool parse(Keymap& keymap, const std::string& text, std::string* why = nullptr)
{
    std::string failure;
    const bool ok = parseKeymap(keymap, text.data(), text.size(), failure);
    if (why)
        *why = failure;
    return ok;
}

TEST(Keymap, EntriesBecomeFractionsOfTheTexture)
{
    Keymap keymap;
    // Both header numbers and entry numbers are texels: u is 32 / 256 = 0.125, v is 64 / 256 =
    // 0.25 and the advance is 16 / 256 = 0.0625. The text mixes CR LF with LF, and blanks with a
    // tab, on purpose.
    ASSERT_TRUE(parse(keymap, "width 256\r\nheight 256\r\nline 32\r\nA 32 64 16\r\n  0 0 8 trailing words\nB\t1.5 2 3\n"));
    EXPECT_EQ(keymap.textureWidth, 256);
    EXPECT_EQ(keymap.textureHeight, 256);
    EXPECT_DOUBLE_EQ(keymap.lineHeight, 0.125);
    EXPECT_DOUBLE_EQ(keymap.u['A'], 0.125);
    EXPECT_DOUBLE_EQ(keymap.v['A'], 0.25);
    EXPECT_DOUBLE_EQ(keymap.advance['A'], 0.0625);
    EXPECT_DOUBLE_EQ(keymap.advance[' '], 8.0 / 256);    // a line starting with a blank defines the blank
    EXPECT_DOUBLE_EQ(keymap.u['B'], 1.5 / 256);
    EXPECT_EQ(keymap.advance['C'], 0.0);                  // undefined characters keep 0
    // Character height 0.1: k = 0.6, so the 16-texel A is 0.0375 screen widths wide.
    EXPECT_DOUBLE_EQ(textWidthFactor(keymap, 0.1), 0.6);
    // The 0.6 is 0.1 / 0.125 x 0.75, character height over line height on a square texture. The
    // product of rounded doubles need not be the nearest double to 0.0375, hence the tolerance.
    EXPECT_NEAR(textWidthFactor(keymap, 0.1) * keymap.advance['A'], 0.0375, 1e-15);
}

TEST(Keymap, LineHeightOfTheWholeTextureIsStoredAs0999)
{
    Keymap keymap;
    // 256 / 256 would give exactly 1. The whole header may also stand on one line, as here.
    ASSERT_TRUE(parse(keymap, "w 256 h 256 l 256\n"));
    EXPECT_EQ(keymap.lineHeight, 0.999);
}

TEST(Keymap, HeadersWithoutPositiveSizesAreRefused)
{
    // Each header spoils one thing: a number is absent, zero, negative, not a number or too large
    // for an integer. The nan matters because a test written as "l <= 0" is false for it and would
    // let it through.
    const char* headers[] = {
        "", "w 256 h 256", "w 0 h 256 l 32", "w 256 h -4 l 32", "w 256 h 256 l 0", "w 256 h 256 l -1",
        "w x h 256 l 32", "w 99999999999999999999 h 256 l 32", "w 256 h 256 l nan",
    };
    for (const char* header : headers) {
        Keymap keymap;
        std::string why;
        EXPECT_FALSE(parse(keymap, header, &why)) << header;
        EXPECT_EQ(why, "the keymap header needs a texture width, a texture height and a line height above 0");
    }
}

TEST(Keymap, DamagedEntriesAreSkippedAndAnyByteCanBeACharacter)
{
    Keymap keymap;
    // The text is built in pieces because a zero byte in a literal would cut it short when it is
    // appended as a C string.
    std::string text = "w 128 h 64 l 16\n";
    text += "X 1 2\n";                         // a number missing
    text += "Y 1 2 three\n";                   // not a number
    // Where char is signed, 0xE9 is a negative value, so the character has to be turned into an
    // unsigned byte before it indexes the tables.
    text += std::string(1, char(0xE9)) + " 64 32 8\n";
    text += std::string(1, '\0') + " 4 4 4\n";
    // The largest double is about 1.8e308, so 1e400 has no finite value and the entry is dropped.
    text += "Z 1e400 0 8\n";                   // not finite
    // Being outside the texture is no reason to refuse an entry: its advance is kept unclamped as
    // 2000 / 128 = 15.625.
    text += "W -500 900 2000";                 // outside the texture, and no line feed at the end
    ASSERT_TRUE(parse(keymap, text));
    EXPECT_EQ(keymap.advance['X'], 0.0);
    EXPECT_EQ(keymap.advance['Y'], 0.0);
    EXPECT_EQ(keymap.advance['Z'], 0.0);
    EXPECT_DOUBLE_EQ(keymap.u[0xE9], 0.5);
    EXPECT_DOUBLE_EQ(keymap.advance[0], 4.0 / 128);
    EXPECT_DOUBLE_EQ(keymap.advance['W'], 2000.0 / 128);
}

// An empty line between entries, under each kind of line end: every entry after it still counts.
TEST(Keymap, AnyLineEndAndAByteOrderMarkReadAlike)
{
    // All four texts hold the same header and entries, so one set of expectations serves them. The
    // last one also ends without a line feed.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"CR LF", "w 256\r\nh 256\r\nl 32\r\nA 32 64 16\r\n\r\nB 8 0 4\r\n  0 0 8\r\n"},
        {"LF", "w 256\nh 256\nl 32\nA 32 64 16\n\nB 8 0 4\n  0 0 8\n"},
        {"CR", "w 256\rh 256\rl 32\rA 32 64 16\r\rB 8 0 4\r  0 0 8\r"},
        {"LF and a byte-order mark", "\xEF\xBB\xBFw 256\nh 256\nl 32\nA 32 64 16\n\nB 8 0 4\n  0 0 8"},
    };
    for (const auto& c : cases) {
        Keymap keymap;
        ASSERT_TRUE(parse(keymap, c.text)) << c.what;
        EXPECT_DOUBLE_EQ(keymap.advance['A'], 16.0 / 256) << c.what;
        EXPECT_DOUBLE_EQ(keymap.u['B'], 8.0 / 256) << c.what;
        EXPECT_DOUBLE_EQ(keymap.advance['B'], 4.0 / 256) << c.what;
        EXPECT_DOUBLE_EQ(keymap.advance[' '], 8.0 / 256) << c.what;
        // The empty line must not be read as an entry whose character is a line-end byte.
        EXPECT_EQ(keymap.advance['\n'], 0.0) << c.what;
        EXPECT_EQ(keymap.advance['\r'], 0.0) << c.what;
    }
}

TEST(Keymap, RandomBytesNeverOverrun)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round) {
        // A valid header gets the parser past its first check and into the random entries. It is
        // 14 characters long with its line feed, the count erased below for the second call.
        std::string text = "w 64 h 64 l 8\n";
        const size_t length = random() % 400;
        for (size_t i = 0; i < length; ++i)
            text += char(random() % 256);
        Keymap keymap;
        std::string why;
        // The result is ignored, since random bytes may or may not parse; only the memory accesses
        // matter.
        parseKeymap(keymap, text.data(), text.size(), why);
        // Random bytes alone, header included.
        text.erase(0, 14);
        parseKeymap(keymap, text.data(), text.size(), why);
    }
    SUCCEED();    // the sanitizers watch the reads
}

class KeymapFileTest : public layertest::RecordingScreen {};

TEST_F(KeymapFileTest, FilesAreReadWhole)
{
    const std::vector<uint8_t> keymapBytes = {'w', ' ', '8', ' ', 'h', ' ', '8', ' ', 'l', ' ', '8', '\n',
                                              'a', ' ', '4', ' ', '0', ' ', '2', '\n'};
    Keymap keymap;
    // The entry's advance is 2 / 8 = 0.25, and a line height of 8 in a texture 8 high falls under
    // the 0.999 rule.
    ASSERT_TRUE(loadKeymap(keymap, write("font.txt", keymapBytes).c_str()));
    EXPECT_DOUBLE_EQ(keymap.advance['a'], 0.25);
    EXPECT_EQ(keymap.lineHeight, 0.999);
    EXPECT_FALSE(loadKeymap(keymap, (directory + "/missing.txt").c_str()));

    // The values 1 to 255 come first, then a zero and one more byte, to show that loading does not
    // stop at the zero.
    std::vector<uint8_t> anyBytes;
    for (int i = 1; i < 256; ++i)
        anyBytes.push_back(uint8_t(i));
    anyBytes.push_back(0);
    anyBytes.push_back('z');
    TextRecord text;
    ASSERT_TRUE(loadText(text, write("words.txt", anyBytes).c_str()));
    // The text ends at its first zero; the lone LF and the lone CR among the bytes each became CR LF.
    EXPECT_EQ(std::strlen(text.text()), 257u);
    // 257 bytes were written, two were added by the line ends and one is the closing zero: 260 in
    // all.
    EXPECT_EQ(text.content.size(), anyBytes.size() + 3);
    EXPECT_EQ(text.content.back(), '\0');

    TextRecord lines;
    // The byte-order mark is dropped, and a line end of either kind comes out as CR LF, even as
    // the last byte.
    ASSERT_TRUE(loadText(lines, write("lines.txt", {0xEF, 0xBB, 0xBF, 'h', 'i', '\n', 'y', 'o', '\r'}).c_str()));
    EXPECT_STREQ(lines.text(), "hi\r\nyo\r\n");

    TextRecord empty;
    // An empty file loads as an empty string; only a file that cannot be opened counts as a
    // failure.
    ASSERT_TRUE(loadText(empty, write("empty.txt", {}).c_str()));
    EXPECT_STREQ(empty.text(), "");
    EXPECT_FALSE(loadText(empty, (directory + "/missing.txt").c_str()));
}

TEST(ScriptName, FitsUpTo255Characters)
{
    // 255 characters and the closing zero fill the field exactly.
    char field[256];
    EXPECT_TRUE(copyScriptName(field, std::string(255, 'a').c_str()));
    EXPECT_EQ(std::strlen(field), 255u);
    // A name that is one character too long is refused whole, not cut, and leaves the field empty.
    EXPECT_FALSE(copyScriptName(field, std::string(256, 'a').c_str()));
    EXPECT_STREQ(field, "");
    EXPECT_FALSE(copyScriptName(field, nullptr));
}

}  // namespace
