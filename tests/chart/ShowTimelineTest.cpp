// The chart's events: each timed command of a script at the absolute tick the timeline pass gives
// it, with timeadd and repeat blocks moving the base, in its row, with its script line.

#include "chart/ShowTimeline.h"

#include "timeline/ScriptFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const script = "loadscene a data\\a.lws\n"          // 1
                           "playmusic 10\n"                     // 2
                           "playscene a 0 1\n"                  // 3
                           "timeadd 100\n"                      // 4
                           "repeat 2 50\n"                      // 5
                           "showpic logo 5 20 0.5 0.5 1 1 1\n"  // 6
                           "endrepeat\n"                        // 7
                           "crossfade b 100 140 1\n"            // 8
                           "fadeto 102030 300 320\n"            // 9
                           "switchmusic 200 data\\two.ogg\n"    // 10
                           "timeadd 200\n"                      // 11
                           "exit 400\n";                        // 12

struct Expected {
    ChartRow row;
    int32_t start;
    int32_t end;
    int32_t blendEnd;
    const char* label;
    int32_t line;
};

TEST(ShowTimeline, PutsEachEventAtItsAbsoluteTick)
{
    const ShowTimeline timeline = readShowTimeline(normaliseScriptText(script));
    const std::vector<Expected> expected = {
        // A scene lasts until the next one starts; the crossfade until the exit, blending first.
        {ChartRow::Scenes, 0, 200, 0, "a", 3},
        {ChartRow::Scenes, 200, 700, 240, "b", 8},
        // The block is read three times, 50 ticks apart, after the timeadd.
        {ChartRow::PicturesAndTexts, 105, 120, 105, "logo", 6},
        {ChartRow::PicturesAndTexts, 155, 170, 155, "logo", 6},
        {ChartRow::PicturesAndTexts, 205, 220, 205, "logo", 6},
        {ChartRow::Fades, 400, 420, 400, "to 102030", 9},
        {ChartRow::Music, 300, 300, 300, "data\\two.ogg", 10},
        {ChartRow::Music, 10, 10, 10, "playmusic", 2},
        {ChartRow::Exit, 700, 700, 700, "exit", 12},
    };
    ASSERT_EQ(timeline.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ChartEvent& event = timeline.events[i];
        SCOPED_TRACE("event " + std::to_string(i) + " " + event.label);
        EXPECT_EQ(event.row, expected[i].row);
        EXPECT_EQ(event.start, expected[i].start);
        EXPECT_EQ(event.end, expected[i].end);
        EXPECT_EQ(event.blendEnd, expected[i].blendEnd);
        EXPECT_EQ(event.label, expected[i].label);
        EXPECT_EQ(event.line, expected[i].line);
    }
    EXPECT_EQ(timeline.exitTick, 700);
    EXPECT_EQ(timeline.endTick, 700);
    EXPECT_EQ(timeline.lineText(6), "showpic logo 5 20 0.5 0.5 1 1 1");
    EXPECT_EQ(timeline.lineText(13), "");
}

TEST(ShowTimeline, FindsTheEventUnderATick)
{
    const ShowTimeline timeline = readShowTimeline(normaliseScriptText(script));
    struct Case {
        ChartRow row;
        double tick;
        const char* label;      // null: none
    };
    const Case cases[] = {
        {ChartRow::Scenes, 199.9, "a"},
        {ChartRow::Scenes, 200.0, "b"},
        {ChartRow::PicturesAndTexts, 160.0, "logo"},
        {ChartRow::PicturesAndTexts, 140.0, nullptr},       // between two passes of the block
        {ChartRow::Music, 12.0, "playmusic"},               // a moment, within the slack
        {ChartRow::Music, 20.0, nullptr},
        {ChartRow::Exit, 699.0, "exit"},
    };
    for (const Case& c : cases) {
        const ChartEvent* event = eventAt(timeline, c.row, c.tick, 3.0);
        SCOPED_TRACE(std::string(chartRowName(c.row)) + " at " + std::to_string(c.tick));
        if (!c.label) {
            EXPECT_EQ(event, nullptr);
            continue;
        }
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->label, c.label);
    }
}

TEST(ShowTimeline, WithoutAnExitEndsWhereTheLastEventEnds)
{
    const ShowTimeline timeline = readShowTimeline(normaliseScriptText("playscene a 0 1\nshowpic p 30 90 0.5 0.5 1 1 1\n"));
    EXPECT_EQ(timeline.exitTick, -1);
    EXPECT_EQ(timeline.endTick, 90);
    ASSERT_FALSE(timeline.events.empty());
    EXPECT_EQ(timeline.events[0].end, 90);  // the last scene plays on to the chart's end
}

}  // namespace
