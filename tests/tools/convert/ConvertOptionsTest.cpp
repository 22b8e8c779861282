// The converter's command line: each option taken with its value, or refused in one line that says
// what it takes.

#include "tools/convert/Convert.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of argument lists through parseConvertOptions and compares the outcome with each
// row. A row's error text decides which way it goes: empty means the parse must succeed and the
// parsed values are compared, otherwise it must fail with exactly that text.
TEST(ConvertOptions, EachOptionIsTakenOrRefusedWithWhatItTakes)
{
    const struct {
        std::vector<std::string> arguments;
        std::string error;                  // empty: taken
        // Rows are filled by position, so a row that stops early expects these defaults: the first
        // one, with two paths only, requires Lwo2, no animation, three-quarter and 0.1.
        ObjectFormat format = ObjectFormat::Lwo2;
        std::string animation;
        std::string view = "three-quarter";
        double margin = 0.1;
    } cases[] = {
        {{"in.glb", "out.lws"}, ""},
        {{"--lwob", "in.glb", "out.lwo"}, "", ObjectFormat::Lwob},
        {{"--animation", "Walk", "in.glb", "out.lws"}, "", ObjectFormat::Lwo2, "Walk"},
        {{"--view", "top", "--fit", "0.25", "in.glb", "out.lws"}, "", ObjectFormat::Lwo2, "", "top", 0.25},
        {{"in.glb", "out.lws", "--animation"}, "--animation needs the name of an animation"},
        {{"--view", "side", "in.glb", "out.lws"}, "--view takes three-quarter, front, back, left, right or top"},
        {{"--fit", "0.9", "in.glb", "out.lws"}, "--fit takes the share of the screen's height to leave free, from 0 "
                                                "to below 0.9"},
        {{"--fit", "wide", "in.glb", "out.lws"}, "--fit takes the share of the screen's height to leave free, from "
                                                 "0 to below 0.9"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a value set by one row can't satisfy the next.
        ConvertOptions options;
        std::string error;
        const bool taken = parseConvertOptions(c.arguments, options, error);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(taken, c.error.empty()) << shown;
        // Compared for taken rows too: success must leave the message empty.
        EXPECT_EQ(error, c.error) << shown;
        // After a refusal the contents of options are left unchecked.
        if (!taken)
            continue;
        EXPECT_EQ(options.format, c.format) << shown;
        EXPECT_EQ(options.animation, c.animation) << shown;
        EXPECT_EQ(options.view, c.view) << shown;
        EXPECT_DOUBLE_EQ(options.margin, c.margin) << shown;
    }
}

}  // namespace
