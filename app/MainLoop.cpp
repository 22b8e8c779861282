/*
 * Drives the show: runMessageLoop starts the clock once, then repeats runFrame until asked to
 * quit, each frame's elapsed time moving the next one's tick.
 */
#include "app/MainLoop.h"

#include "platform/system/Clock.h"

void DemoClock::advance(uint32_t nowMilliseconds)
{
    clock += sys::ticksBetween(lastTime, nowMilliseconds);
    lastTime = nowMilliseconds;
}

void runFrame(DemoClock& clock, int32_t startOffset, const FrameCallbacks& callbacks)
{
    // An empty callback is skipped; the clock advances all the same.
    if (callbacks.sequence)
        callbacks.sequence(clock.clock + startOffset);
    clock.advance(sys::milliseconds());
    if (callbacks.present)
        callbacks.present();
}

void runMessageLoop(DemoClock& clock, int32_t startOffset, const std::function<bool()>& quitRequested,
                    const FrameCallbacks& callbacks)
{
    clock.start(sys::milliseconds());
    while (!quitRequested())
        runFrame(clock, startOffset, callbacks);
}
