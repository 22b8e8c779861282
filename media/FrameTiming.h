#pragma once
// The capture's clock: time follows the frame counter, never the real clock. Frame k of a capture
// that starts at tick `from` is drawn at tick from + k x 20 / fps, the millisecond clock reads
// from x 50 + k x 1000 / fps (whole milliseconds) while it is drawn, as it does at that tick in a
// capture from tick 0, and the sound that plays during it is the output's samples
// from k x 44100 / fps up to (k + 1) x 44100 / fps, so that the sound track's length is exact
// whatever the frame rate.

#include <cstdint>

// The tick frame k is drawn at.
double frameTick(int32_t from, int32_t fps, int64_t frame);

// What the millisecond clock reads while frame k is drawn; wraps at 32 bits as the real one does.
uint32_t frameMilliseconds(int32_t from, int32_t fps, int64_t frame);

// How many frames fall on ticks from `from` up to, not including, `to`.
int64_t frameCount(int32_t from, int32_t to, int32_t fps);

// Sample frames of the 44100 Hz output played before frame k begins.
int64_t audioFramesBefore(int32_t fps, int64_t frame);

// Sample frames played during frame k.
int audioFramesOf(int32_t fps, int64_t frame);
