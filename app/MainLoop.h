#pragma once
// The demo clock and the frame loop. The loop never waits: whenever no window message is pending
// it runs one frame. The clock is advanced after the frame body has run, so the first frame is
// drawn at exactly the start offset, and time spent inside a frame counts in full in the next
// frame's step.

#include <cstdint>
#include <functional>

struct DemoClock {
    double clock = 0.0;        // ticks since the loop began; never reset
    uint32_t lastTime = 0;     // milliseconds at the last reading

    // Taken once, just before the loop starts: loading time is not counted.
    void start(uint32_t nowMilliseconds) { lastTime = nowMilliseconds; }
    // 0.02 ticks per millisecond since the last reading.
    void advance(uint32_t nowMilliseconds);
};

struct FrameCallbacks {
    std::function<void(double ticks)> sequence;   // draws the frame at this time
    std::function<void()> present;
};

// One frame: the sequencer at clock + start offset, then the clock's step, then present.
void runFrame(DemoClock& clock, int32_t startOffset, const FrameCallbacks& callbacks);

// Runs frames until quitRequested answers true (it handles the pending window messages).
void runMessageLoop(DemoClock& clock, int32_t startOffset, const std::function<bool()>& quitRequested,
                    const FrameCallbacks& callbacks);
