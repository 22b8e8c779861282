/*
 * Checks the two ways of filling a Settings from the player's command line: one string scanned
 * field by field, and a list of arguments whose options come before those same fields. Each table
 * row becomes a named test through caseName, and the parameterised body compares the outcome with
 * the row. The last test covers the step that joins argv into the string form.
 */
#include "app/CommandLine.h"

#include "TestNames.h"

#include <gtest/gtest.h>

namespace {

// The values after the text are the complete expected result, so a row whose scan stops early must
// spell out the defaults for the rest: 1024, 768, 32, full screen, offset 0.
struct CommandLineCase {
    const char* name;
    const char* text;
    int32_t width, height, bitDepth;
    bool windowed;
    int32_t startOffset;
};

// The first word is skipped whatever it says. In "x 640 abc 16 window 5" the width becomes 640,
// abc fails as a height and nothing after it is read, so the height stays 768 and the offset 0.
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

// The test framework needs unique case names, and caseName turns punctuation and spaces alike into
// '_', so two descriptions must differ in more than those.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(commandLineCases), caseName<CommandLineCase>);

// A row with an error leaves its sizes, mode and offset uncompared; they only fill the places.
struct PlayerArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    int32_t width, height;
    bool windowed;
    int32_t startOffset;
    const char* error;       // null: the arguments are read
};

// The fields are laid over what the options set, not over the defaults: with --size 640x480
// --window x 320, the width becomes 320 while the height stays 480 and the window stays on. The
// folder rows rely on the file system: "/" exists without a show.txt, and /nonexistent does not
// exist.
const PlayerArgumentsCase playerArgumentsCases[] = {
    {"no arguments give the defaults", {}, 1024, 768, false, 0, nullptr},
    {"the long options", {"--size", "640x480", "--window", "--from", "400"}, 640, 480, true, 400, nullptr},
    {"the last mode option wins", {"--window", "--full-screen"}, 1024, 768, false, 0, nullptr},
    {"the fields follow the options", {"--window", "x", "800", "600", "32", "full", "5"}, 800, 600, false, 5,
     nullptr},
    {"fields that stop early keep the options", {"--size", "640x480", "--window", "x", "320"}, 320, 480, true, 0,
     nullptr},
    {"a double dash ends the options", {"--", "--odd", "800", "600"}, 800, 600, false, 0, nullptr},
    {"the fields alone as before", {"x", "800", "600", "16", "window", "400"}, 800, 600, true, 400, nullptr},
    {"an unknown option", {"--fast"}, 0, 0, false, 0, "unknown option --fast (see --help)"},
    {"a malformed size", {"--size", "640"}, 0, 0, false, 0,
     "bad value \"640\" for --size: expected WIDTHxHEIGHT, each from 1 to 8192"},
    {"a negative tick", {"--from", "-5"}, 0, 0, false, 0,
     "bad value \"-5\" for --from: expected a whole number of ticks, 0 or more"},
    {"a value missing", {"--from"}, 0, 0, false, 0, "--from needs a value (see --help)"},
    {"a show folder that is not there", {"--show", "/nonexistent/show"}, 0, 0, false, 0,
     "no show folder /nonexistent/show"},
    {"a folder alone after the options is a show folder", {"--window", "/"}, 1024, 768, true, 0,
     "no show.txt in the show folder /"},
    {"a word that is no folder is the field of old", {"--window", "/nonexistent"}, 1024, 768, true, 0, nullptr},
    {"a folder among fields is a field", {"/", "800", "600"}, 800, 600, false, 0, nullptr},
};

class PlayerArguments : public testing::TestWithParam<PlayerArgumentsCase> {};

TEST_P(PlayerArguments, OptionsComeFirstAndTheFieldsAfterThem)
{
    const PlayerArgumentsCase& c = GetParam();
    Settings s;
    std::string error;
    const bool read = parsePlayerArguments(c.arguments, s, &error);
    if (c.error) {
        EXPECT_FALSE(read);
        EXPECT_EQ(error, c.error);
        return;
    }
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.windowed, c.windowed);
    EXPECT_EQ(s.startOffset, c.startOffset);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerArguments, testing::ValuesIn(playerArgumentsCases),
                         caseName<PlayerArgumentsCase>);

TEST(CommandLineText, JoinsTheArgumentsAfterTheProgramName)
{
    // The program name is dropped, so the "x" becomes the first word that the scan skips.
    const char* argv[] = {"sarvelin", "x", "800", "600"};
    EXPECT_EQ(commandLineText(4, argv), "x 800 600");
    EXPECT_EQ(commandLineText(1, argv), "");
}

}  // namespace
