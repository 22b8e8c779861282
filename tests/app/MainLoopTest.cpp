/*
 * Checks how the loop turns a millisecond counter into show time at 20 ticks a second, and when in
 * a frame that happens. The counter is set by hand and moved inside the frame callbacks, so
 * elapsed time is exact.
 */
#include "app/MainLoop.h"

#include "platform/system/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the millisecond clock by hand for the length of a test.
class ManualClock {
public:
    // The source captures this object, so the destructor must remove it before now disappears.
    ManualClock() { sys::setMillisecondSource([this] { return now; }); }
    ~ManualClock() { sys::setMillisecondSource({}); }
    uint32_t now = 0;
};

TEST(MainLoop, TheFirstFrameIsDrawnAtTheStartOffsetAndLoadingTimeIsNotCounted)
{
    ManualClock ms;
    ms.now = 5000;   // loading took five seconds
    DemoClock clock;
    std::vector<double> times;
    FrameCallbacks callbacks;
    callbacks.sequence = [&](double t) {
        times.push_back(t);
        ms.now += 50;   // each frame takes 50 ms: one tick
    };
    // The fourth call ends the loop, which leaves three frames.
    int frames = 0;
    runMessageLoop(clock, 400, [&] { return frames++ == 3; }, callbacks);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_DOUBLE_EQ(times[0], 400.0);
    EXPECT_DOUBLE_EQ(times[1], 401.0);
    EXPECT_DOUBLE_EQ(times[2], 402.0);
}

TEST(MainLoop, TheClockStepIsTakenAfterTheFrameBodyAndBeforePresent)
{
    ManualClock ms;
    DemoClock clock;
    clock.start(0);
    std::vector<std::string> order;
    FrameCallbacks callbacks;
    callbacks.sequence = [&](double) {
        order.push_back("sequence");
        // A clock read before the body would still show 0 at present; read after it, 1000 ms gives
        // 20 ticks.
        ms.now = 1000;
    };
    callbacks.present = [&] { order.push_back("present at " + std::to_string(clock.clock)); };
    runFrame(clock, 0, callbacks);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "sequence");
    EXPECT_EQ(order[1], "present at " + std::to_string(20.0));
}

struct StepCase {
    uint32_t earlier, later;
    double ticks;
};

class ClockStep : public testing::TestWithParam<StepCase> {};

TEST_P(ClockStep, TwentyTicksASecondAcrossTheCounterWrap)
{
    DemoClock clock;
    clock.start(GetParam().earlier);
    clock.advance(GetParam().later);
    EXPECT_DOUBLE_EQ(clock.clock, GetParam().ticks);
}

// Across the wrap, unsigned subtraction gives 0x10 - 0xFFFFFFF0 = 32 ms, or 0.64 ticks.
INSTANTIATE_TEST_SUITE_P(Cases, ClockStep,
                         testing::Values(StepCase{0, 1000, 20.0}, StepCase{100, 101, 0.02},
                                         StepCase{0xFFFFFFF0u, 0x00000010u, 32 * 0.02},
                                         StepCase{1000, 1000, 0.0}));

}  // namespace
