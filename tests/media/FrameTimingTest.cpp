#include "media/FrameTiming.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTiming, FrameCountCoversTheRangeWithoutItsEnd)
{
    struct Case {
        int32_t from, to, fps;
        int64_t frames;
    };
    const Case cases[] = {
        {0, 20, 60, 60},      // one second
        {0, 1250, 60, 3750},
        {100, 120, 30, 30},
        {0, 1, 60, 3},        // ticks 0, 1/3, 2/3
        {0, 1, 25, 2},        // ticks 0 and 0.8; 1.6 lies past the end
        {0, 3, 7, 2},         // ticks 0 and 2.857...
        {0, 20, 1, 1},
        {50, 50, 60, 0},
        {60, 50, 60, 0},
    };
    for (const Case& c : cases) {
        const int64_t frames = frameCount(c.from, c.to, c.fps);
        EXPECT_EQ(frames, c.frames) << c.from << ".." << c.to << " at " << c.fps;
        if (frames > 0) {
            EXPECT_LT(frameTick(c.from, c.fps, frames - 1), c.to);
            EXPECT_GE(frameTick(c.from, c.fps, frames), c.to);
        }
    }
}

TEST(FrameTiming, TicksAndMillisecondsFollowTheFrameCounter)
{
    EXPECT_DOUBLE_EQ(frameTick(100, 60, 0), 100.0);
    EXPECT_DOUBLE_EQ(frameTick(100, 60, 3), 101.0);
    EXPECT_DOUBLE_EQ(frameTick(0, 25, 5), 4.0);
    EXPECT_EQ(frameMilliseconds(0, 60, 0), 0u);
    EXPECT_EQ(frameMilliseconds(0, 60, 1), 16u);
    EXPECT_EQ(frameMilliseconds(0, 60, 3), 50u);
    EXPECT_EQ(frameMilliseconds(0, 25, 25), 1000u);
    // From a later tick the clock reads what it reads at that frame of a capture from tick 0.
    EXPECT_EQ(frameMilliseconds(100, 60, 1), frameMilliseconds(0, 60, 301));
    EXPECT_EQ(frameMilliseconds(7, 30, 2), 416u);     // 350 ms + 66.7 ms
    // Past 2^32 milliseconds the clock wraps as the system's does.
    EXPECT_EQ(frameMilliseconds(0, 1, 4294968), 4294968000u - 4294967296u);
}

TEST(FrameTiming, SoundOfEveryFrameAddsUpToTheExactLength)
{
    for (const int32_t fps : {1, 24, 25, 30, 60, 7, 144}) {
        int64_t total = 0;
        for (int64_t k = 0; k < 3 * fps; ++k) {
            const int frames = audioFramesOf(fps, k);
            EXPECT_GE(frames, 44100 / fps);
            EXPECT_LE(frames, 44100 / fps + 1);
            EXPECT_EQ(audioFramesBefore(fps, k), total);
            total += frames;
        }
        EXPECT_EQ(total, 3 * 44100) << fps << " frames per second";
    }
}

}  // namespace
