/*
 * Checks the reading of the page's options in two tables, one of accepted lines with their values
 * and one of refused lines with the exact message, and then the test of a tick against the show's
 * end. Parsing reports success by its return value and fills either the options or the reason.
 */
#include "app/PageOptions.h"

#include "TestNames.h"

#include <gtest/gtest.h>

namespace {

// The two ticks are optional because 0 is a real tick: --still 0 asks for the first moment, which
// must not look like no still frame at all.
struct GoodCase {
    const char* name;
    std::vector<std::string> arguments;
    int32_t width, height;
    std::optional<int32_t> from, still;
    const char* script;
    bool benchmark;
};

// The row with 16x4096 puts both limits to use, so both ends of the size range are inclusive.
const GoodCase goodCases[] = {
    {"nothing gives the defaults", {}, 1024, 768, {}, {}, "", false},
    {"a size and a start", {"--size", "640x480", "--from", "1200"}, 640, 480, 1200, {}, "", false},
    {"a still frame at tick 0", {"--still", "0"}, 1024, 768, {}, 0, "", false},
    {"a packed show benchmarked", {"--script", "show.txt", "--bench"}, 1024, 768, {}, {}, "show.txt", true},
    {"the smallest and largest sizes", {"--size", "16x4096"}, 16, 4096, {}, {}, "", false},
};

class PageOptionsRead : public testing::TestWithParam<GoodCase> {};

TEST_P(PageOptionsRead, GivesTheValues)
{
    const GoodCase& c = GetParam();
    PageOptions options;
    std::string why;
    ASSERT_TRUE(parsePageOptions(c.arguments, &options, &why)) << why;
    EXPECT_EQ(options.width, c.width);
    EXPECT_EQ(options.height, c.height);
    EXPECT_EQ(options.from, c.from);
    EXPECT_EQ(options.still, c.still);
    EXPECT_EQ(options.scriptFile, c.script);
    EXPECT_EQ(options.benchmark, c.benchmark);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageOptionsRead, testing::ValuesIn(goodCases), caseName<GoodCase>);

struct BadCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* why;
};

// Messages name an option without its dashes, except an unknown one, which is repeated as typed. A
// tick beyond 32 bits is refused here, not saturated as in the player's scanned fields. In the
// last row each value is good alone, and only the pair is refused.
const BadCase badCases[] = {
    {"a word for a tick", {"--from", "soon"}, "from must be a tick of the show (a whole number from 0), not \"soon\""},
    {"a negative tick", {"--still", "-20"}, "still must be a tick of the show (a whole number from 0), not \"-20\""},
    {"digits then text", {"--still", "20x"}, "still must be a tick of the show (a whole number from 0), not \"20x\""},
    {"a tick beyond 32 bits", {"--from", "99999999999"},
     "from must be a tick of the show (a whole number from 0), not \"99999999999\""},
    {"a size without its height", {"--size", "640"}, "size must be WIDTHxHEIGHT, each from 16 to 4096, not \"640\""},
    {"a size too large", {"--size", "8192x480"}, "size must be WIDTHxHEIGHT, each from 16 to 4096, not \"8192x480\""},
    {"an option without its value", {"--size"}, "size needs a value"},
    {"an unknown option", {"--speed", "2"}, "unknown option --speed"},
    {"a start and a still frame together", {"--from", "10", "--still", "20"}, "from and still cannot be given together"},
};

class PageOptionsRejected : public testing::TestWithParam<BadCase> {};

TEST_P(PageOptionsRejected, SaysWhichValueAndWhy)
{
    const BadCase& c = GetParam();
    PageOptions options;
    // A width that is neither the default nor in any row, so both a reset to defaults and a
    // partial write would show.
    options.width = 321;
    std::string why;
    EXPECT_FALSE(parsePageOptions(c.arguments, &options, &why));
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(options.width, 321) << "a rejected line leaves the options as they were";
}

INSTANTIATE_TEST_SUITE_P(Cases, PageOptionsRejected, testing::ValuesIn(badCases), caseName<BadCase>);

// The exit tick itself is already outside: with an exit at 3600, the last tick inside is 3599. A
// negative exit tick such as -1 turns the limit off, and an empty string means the tick is
// accepted.
TEST(TickOutsideShow, OnlyTicksFromTheExitTickOnAreOutside)
{
    EXPECT_EQ(tickOutsideShow(0, 3600), "");
    EXPECT_EQ(tickOutsideShow(3599, 3600), "");
    EXPECT_EQ(tickOutsideShow(3600, 3600), "tick 3600 is outside the show, which ends at tick 3600");
    EXPECT_EQ(tickOutsideShow(1'000'000, -1), "") << "a show without an exit tick has no end";
}

}  // namespace
