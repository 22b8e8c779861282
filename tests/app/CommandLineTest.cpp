#include "app/CommandLine.h"

#include "TestNames.h"

#include <gtest/gtest.h>

namespace {

struct CommandLineCase {
    const char* name;
    const char* text;
    int32_t width, height, bitDepth;
    bool windowed;
    int32_t startOffset;
};

const CommandLineCase commandLineCases[] = {
    {"an empty line gives the defaults", "", 1024, 768, 32, false, 0},
    {"every field given", "x 800 600 16 window 400", 800, 600, 16, true, 400},
    {"the mode word in capitals is windowed too", "x 800 600 16 WINDOW 400", 800, 600, 16, true, 400},
    {"stopping after the height keeps the rest", "x 640 480", 640, 480, 32, false, 0},
    {"any other mode word is full screen", "x 640 480 32 fullscreen 20", 640, 480, 32, false, 20},
    {"a non-number stops the scan there", "x 640 abc 16 window 5", 640, 768, 32, false, 0},
    {"a missing offset keeps 0", "x 640 480 32 window", 640, 480, 32, true, 0},
    {"signs are read", "x -5 +7 8 window -40", -5, 7, 8, true, -40},
    {"tabs and newlines separate fields", "x\t320\n200 32 window 1", 320, 200, 32, true, 1},
    {"digits glued to text stop after the digits", "x 320x 200", 320, 768, 32, false, 0},
    {"numbers beyond 32 bits saturate", "x 99999999999 1 1 window 1", 2147483647, 1, 1, true, 1},
    {"a first word alone changes nothing", "anything", 1024, 768, 32, false, 0},
};

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, ScansFieldsUntilTheFirstMismatch)
{
    const CommandLineCase& c = GetParam();
    const Settings s = parseCommandLine(c.text);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.bitDepth, c.bitDepth);
    EXPECT_EQ(s.windowed, c.windowed);
    EXPECT_EQ(s.startOffset, c.startOffset);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(commandLineCases), caseName<CommandLineCase>);

TEST(CommandLineText, JoinsTheArgumentsAfterTheProgramName)
{
    const char* argv[] = {"sarvelin", "x", "800", "600"};
    EXPECT_EQ(commandLineText(4, argv), "x 800 600");
    EXPECT_EQ(commandLineText(1, argv), "");
}

}  // namespace
