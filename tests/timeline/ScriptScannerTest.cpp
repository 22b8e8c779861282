/*
 * Tests the scanner that takes typed fields from script text: integers, hexadecimal colours,
 * decimal numbers and words, plus the comparison of command words without regard to case. A field
 * that fits is read as far as it makes sense and moves the position on; a failed integer leaves
 * the position where it was, so the caller can try something else.
 */
#include "timeline/ScriptScanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct IntegerCase {
    const char* text;
    bool fits;
    int32_t value;
    size_t endPosition;
};

TEST(ScriptScannerTest, ReadsDecimalIntegers)
{
    // The end position counts the blanks passed over: in the second case two spaces, CR, LF and a
    // space make 5, and the three characters of -17 bring it to 8. The lowest value is written as
    // -2147483647 - 1 because 2147483648 alone does not fit an int.
    const IntegerCase cases[] = {
        {"42", true, 42, 2},
        {"  \r\n -17 x", true, -17, 8},
        {"+5", true, 5, 2},
        {"12abc", true, 12, 2},             // the field ends where the digits do
        {"2147483647", true, 2147483647, 10},
        {"-2147483648", true, -2147483647 - 1, 11},
        {"2147483648", false, 0, 0},        // does not fit 32 bits
        {"99999999999999999999", false, 0, 0},
        {"abc", false, 0, 0},
        {"-", false, 0, 0},
        {"", false, 0, 0},
        {"1.5", true, 1, 1},
    };
    for (const IntegerCase& c : cases) {
        ScriptScanner scanner(c.text, 0);
        int32_t value = 0;
        EXPECT_EQ(scanner.integer(&value), c.fits) << '"' << c.text << '"';
        if (c.fits) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
            EXPECT_EQ(scanner.position(), c.endPosition) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(scanner.position(), 0u) << "a mismatch leaves the position: \"" << c.text << '"';
        }
    }
}

TEST(ScriptScannerTest, ReadsHexadecimalColours)
{
    // A prefix without digits reads as zero, and reading stops at the first character that is no
    // digit, so 12g4 gives 0x12. The nine digits of 100000000 need 33 bits and are refused.
    const struct {
        const char* text;
        bool fits;
        uint32_t value;
    } cases[] = {
        {"ffffff", true, 0xFFFFFF}, {"000000", true, 0},       {"0x00FF80", true, 0xFF80},
        {"FfA", true, 0xFFA},       {"0x", true, 0},           {"zz", false, 0},
        {"100000000", false, 0},    {"12g4", true, 0x12},
    };
    for (const auto& c : cases) {
        ScriptScanner scanner(c.text, 0);
        // Starting from 7 shows that a result of zero was really written.
        uint32_t value = 7;
        EXPECT_EQ(scanner.hex(&value), c.fits) << c.text;
        if (c.fits) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(ScriptScannerTest, ReadsDecimalNumbers)
{
    // An exponent without digits is left out, so 2e reads as 2. A number beyond the range of a
    // double is refused, as are the words nan and inf.
    const struct {
        const char* text;
        bool fits;
        double value;
    } cases[] = {
        {"0.05", true, 0.05}, {"-1", true, -1.0},    {"1.", true, 1.0},     {".5", true, 0.5},
        {"2e3", true, 2000.0}, {"2e", true, 2.0},    {"-1.0e-2", true, -0.01}, {"1e999", false, 0.0},
        {"nan", false, 0.0},  {"inf", false, 0.0},   {".", false, 0.0},     {"x1", false, 0.0},
    };
    for (const auto& c : cases) {
        ScriptScanner scanner(c.text, 0);
        double value = 0.0;
        EXPECT_EQ(scanner.real(&value), c.fits) << c.text;
        if (c.fits) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(ScriptScannerTest, WordsAreCutAt255CharactersAndTheRestOfTheWordIsPassedOver)
{
    // Of the 300 letters 255 are kept. If the other 45 were not passed over, the second read would
    // return them instead of "next".
    const std::string text = std::string(300, 'a') + " next";
    ScriptScanner scanner(text, 0);
    char word[scriptFieldSize];
    ASSERT_TRUE(scanner.word(word));
    EXPECT_EQ(std::string(word), std::string(255, 'a'));
    ASSERT_TRUE(scanner.word(word));
    EXPECT_STREQ(word, "next");
    EXPECT_FALSE(scanner.word(word));
}

TEST(ScriptScannerTest, CommandWordsCompareWithoutLetterCase)
{
    EXPECT_TRUE(equalsIgnoringCase("PlayScene", "playscene"));
    EXPECT_TRUE(equalsIgnoringCase("LOADPIC", "loadpic"));
    EXPECT_FALSE(equalsIgnoringCase("loadpic", "loadpict"));
    EXPECT_FALSE(equalsIgnoringCase("//playscene", "playscene"));
}

}  // namespace
