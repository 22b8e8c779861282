// Texts with the line ends of any editor: every form reads as the same lines.

#include "platform/system/LineEnds.h"

#include <gtest/gtest.h>

namespace {

TEST(LineEnds, EveryFormOfLineEndGivesTheSameLines)
{
    const std::vector<std::string> expected = {"seek 10", "", "shot a.png"};
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"CR LF", "seek 10\r\n\r\nshot a.png\r\n"},
        {"LF", "seek 10\n\nshot a.png\n"},
        {"lone CR", "seek 10\r\rshot a.png\r"},
        {"mixed, no end after the last line", "seek 10\n\r\nshot a.png"},
        {"a byte-order mark first", "\xEF\xBB\xBFseek 10\n\nshot a.png\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::textLines(c.text), expected) << c.name;
    EXPECT_TRUE(sys::textLines("").empty());
}

}  // namespace
