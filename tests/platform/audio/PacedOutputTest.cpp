/*
 * Checks that a PacedOutput calls its frame callback only while started and alive. The test polls
 * an atomic counter, since frames are taken while it sleeps.
 */
#include "platform/audio/PacedOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(PacedOutput, TakesFramesOnlyBetweenStartAndItsEnd)
{
    std::atomic<int64_t> taken{0};
    {
        audio::PacedOutput output([&](int16_t* out, int frames) {
            for (int i = 0; i < 2 * frames; ++i)
                out[i] = 0;
            taken += frames;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(taken.load(), 0) << "before start";
        output.start();
        // A second start must do no harm.
        output.start();
        for (int wait = 0; wait < 500 && taken.load() == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_GT(taken.load(), 0);
    }
    // Read after the destructor has returned; a callback still running then would raise the count.
    const int64_t atEnd = taken.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(taken.load(), atEnd) << "after the output was destroyed";
}

TEST(PacedOutput, EndsWithoutEverStarting)
{
    // Destroying an unstarted output must return, without calling back.
    bool called = false;
    { audio::PacedOutput output([&](int16_t*, int) { called = true; }); }
    EXPECT_FALSE(called);
}

}  // namespace
