/*
 * Converts a capture's frame numbers to ticks, milliseconds and sample counts.
 */
#include "media/FrameTiming.h"

#include "platform/audio/Audio.h"
#include "timeline/Seek.h"

double frameTick(int32_t from, int32_t fps, int64_t frame)
{
    return playFrameTick(from, fps, frame);
}

uint32_t frameMilliseconds(int32_t from, int32_t fps, int64_t frame)
{
    return playFrameMilliseconds(from, fps, frame);
}

int64_t frameCount(int32_t from, int32_t to, int32_t fps)
{
    if (to <= from)
        return 0;
    // The frames k with k x 20 / fps < to - from.
    const int64_t span = (static_cast<int64_t>(to) - from) * fps;
    // Division rounded up: 3 ticks at 30 fps give (90 + 19) / 20 = 5 frames.
    return (span + 19) / 20;
}

int64_t audioFramesBefore(int32_t fps, int64_t frame)
{
    return frame * audio::OutputRate / fps;
}

int audioFramesOf(int32_t fps, int64_t frame)
{
    // Subtracting running totals keeps rounding from adding up: at 24 fps frames alternate between
    // 1837 and 1838 samples.
    return static_cast<int>(audioFramesBefore(fps, frame + 1) - audioFramesBefore(fps, frame));
}
