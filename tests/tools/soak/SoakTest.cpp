/*
 * Checks the text of planned soak actions and the comparison of process readings. A plan becomes
 * text, which goes through the preview's own parser, so the counts are of actions that the parser
 * accepts. Growth is judged on made-up readings, which puts the limits exactly where the test
 * wants them; a last test reads the running process.
 */
#include "tools/preview/Actions.h"
#include "tools/soak/ProcessGauge.h"
#include "tools/soak/SoakActions.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(SoakActions, FileHoldsThePlannedSeeksReloadsAndRounds)
{
    const SoakPlan plans[] = {
        {2000, 100, 10, 1250.0, 1},
        {7, 3, 2, 50.0, 2},     // fewer seeks than a round's share of reloads would suggest
        {30, 0, 3, 10.0, 3},    // no reloads
        {5, 9, 5, 10.0, 4},     // more reloads than seeks
    };
    for (const SoakPlan& plan : plans) {
        std::vector<Action> actions;
        std::string error;
        ASSERT_TRUE(parseActions(soakActions(plan), "soak.txt", actions, &error)) << error;
        std::map<ActionKind, int> counts;
        for (const Action& action : actions) {
            ++counts[action.kind];
            if (action.kind == ActionKind::Seek) {
                EXPECT_GE(action.number, 0.0);
                // The range is half open: a seek to tick 0 is allowed, one to lastTick itself is
                // not.
                EXPECT_LT(action.number, plan.lastTick);
            }
        }
        EXPECT_EQ(counts[ActionKind::Seek], plan.seeks);
        // Indexing the map adds a missing kind with count 0, so the plan without reloads compares
        // 0 with 0.
        EXPECT_EQ(counts[ActionKind::Reload], plan.reloads);
        EXPECT_EQ(counts[ActionKind::Quit], plan.rounds);
        EXPECT_GT(counts[ActionKind::Step], 0);
        ASSERT_FALSE(actions.empty());
        EXPECT_EQ(actions.back().kind, ActionKind::Quit) << "the last round ends the file";
    }
}

TEST(SoakActions, SamePlanGivesTheSameFile)
{
    const SoakPlan plan{50, 5, 2, 100.0, 7};
    EXPECT_EQ(soakActions(plan), soakActions(plan));
    SoakPlan other = plan;
    // Nothing but the seed differs, so a difference in the text must come from it.
    other.seed = 8;
    EXPECT_NE(soakActions(plan), soakActions(other));
}

TEST(ProcessGauge, GrowthBeyondTheAllowanceIsNamed)
{
    const GaugeReading warm{100000, 20, 300};
    struct Case {
        GaugeReading last;
        const char* named;     // empty: no growth
    };
    const Case cases[] = {
        {{100000, 20, 300}, ""},
        {{105000, 20, 300}, ""},                    // 5 % exactly is allowed
        {{90000, 18, 250}, ""},                     // shrinking is fine
        {{105001, 20, 300}, "resident memory grew by 5.0 %"},
        {{100000, 21, 300}, "open files grew from 20 to 21"},
        {{100000, 20, 301}, "GL objects grew from 300 to 301"},
    };
    for (const Case& c : cases) {
        const std::string growth = gaugeGrowth(warm, c.last, 0.05);
        // Searching for an empty string succeeds in any text, so the cases without growth need an
        // exact comparison.
        if (*c.named == '\0')
            EXPECT_EQ(growth, "") << describe(c.last);
        else
            EXPECT_NE(growth.find(c.named), std::string::npos) << growth;
    }
}

TEST(ProcessGauge, ReadsThisProcess)
{
    const GaugeReading reading = readGauge();
    EXPECT_GT(reading.residentKb, 0);
    EXPECT_GE(reading.openFiles, 3) << "standard input, output and error";
}

}  // namespace
