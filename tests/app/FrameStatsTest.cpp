// Frame statistics: frames go to the section whose start tick is the last one at or before theirs,
// and each section with frames gets one line.

#include "app/FrameStats.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FrameStats, FramesGoToTheirSectionsAndEachSectionGetsOneLine)
{
    FrameStats stats({640, 0, 1280, 640});   // unsorted, with a repeated start
    stats.record(-5, 0.010);      // before the first start: the first section
    stats.record(0, 0.020);
    stats.record(639.9, 0.010);
    stats.record(640, 0.100);     // a section's first frame, ten times as long
    stats.record(641, 0.010);
    stats.record(650, 0.010);
    EXPECT_EQ(stats.report(),
              "section 0 from tick 0: 3 frames, median 100.0 fps, lowest 50.0 fps, longest 20.0 ms at tick 0\n"
              "section 1 from tick 640: 3 frames, median 100.0 fps, lowest 10.0 fps, longest 100.0 ms at tick 640\n");
}

TEST(FrameStats, NothingRecordedReportsNothing)
{
    EXPECT_EQ(FrameStats({}).report(), "");
}

TEST(FrameStats, WantedOnlyWhenTheVariableIsOne)
{
    const struct {
        const char* value;
        bool wanted;
    } cases[] = {{nullptr, false}, {"0", false}, {"yes", false}, {"1", true}};
    for (const auto& c : cases) {
        if (c.value)
            setenv("SARVELIN_FRAME_STATS", c.value, 1);
        else
            unsetenv("SARVELIN_FRAME_STATS");
        EXPECT_EQ(frameStatsWanted(), c.wanted) << (c.value ? c.value : "unset");
    }
    unsetenv("SARVELIN_FRAME_STATS");
}

}  // namespace
