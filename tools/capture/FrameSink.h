#pragma once
// Where captured frames go. The capture hands every frame, in order, with the sound that plays
// during it, to each of its sinks: the PNG folder, the video, the sound file, the contact sheet
// (CaptureOutputs.h), or a test's own. start and finish are called on the capture's own thread,
// take on the thread that writes the frames (FrameWriter.h); the sinks are finished in order.

#include "media/FrameImage.h"

#include <cstdint>
#include <string>

struct CaptureRange {
    int32_t from = 0;       // the first tick drawn
    int32_t to = 0;         // the first tick not drawn
    int32_t fps = 0;
    int64_t frames = 0;
};

class FrameSink {
public:
    virtual ~FrameSink() = default;

    // Before the first frame, once the range is known. False with *error ends the capture.
    virtual bool start(const CaptureRange& range, std::string* error) = 0;
    // Frame `index`, drawn at `tick`; `sound` holds soundFrames frames of interleaved stereo.
    virtual bool take(int64_t index, double tick, const FrameImage& image, const int16_t* sound, int soundFrames,
                      std::string* error) = 0;
    // After the last frame.
    virtual bool finish(std::string* error) = 0;
    // What was written, for the summary line after a capture ("video 12.5 MB"); empty for none.
    virtual std::string written() const { return {}; }
};
