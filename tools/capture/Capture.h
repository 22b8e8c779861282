#pragma once
// A capture run: the show's loading driver and sequencer on a headless device, driven by the
// frame counter instead of the real clock (FrameTiming.h), with the music rendered by the audio
// library's manual output instead of a sound device. Each frame is read back from the device a few
// frames after it was drawn (FrameReadback.h) and handed with its sound to the outputs the options
// name and to any extra sinks, on a thread of their own (FrameWriter.h).
//
// The sequencer ends the process when it reaches the exit tick; the capture therefore stops
// before drawing it: the range ends at the exit tick at the latest, and never includes it.

#include "tools/capture/CaptureOptions.h"
#include "tools/capture/FrameSink.h"

#include <vector>

// Runs the capture the options describe. Returns the exit status: 0 when every output was written,
// 1 after one line on stderr saying what failed.
int runCapture(const CaptureOptions& options, const std::vector<FrameSink*>& extraSinks = {});

// The sound the output plays during frame k, as 16-bit interleaved stereo (silence when no music
// has been loaded). Renders from the audio library's manual output, advancing every channel.
void renderFrameSound(int32_t fps, int64_t frame, std::vector<int16_t>& samples);
