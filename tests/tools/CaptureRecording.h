#pragma once
// A capture sink for tests: keeps every frame, its tick and all the sound, in order.

#include "tools/capture/FrameSink.h"

#include <gtest/gtest.h>

#include <vector>

namespace tooltest {

class RecordingSink final : public FrameSink {
public:
    bool start(const CaptureRange& r, std::string*) override { range = r; return true; }
    bool take(int64_t index, double tick, const FrameImage& image, const int16_t* samples, int soundFrames,
              std::string*) override
    {
        EXPECT_EQ(index, static_cast<int64_t>(frames.size()));
        ticks.push_back(tick);
        frames.push_back(image.rgb);
        sound.insert(sound.end(), samples, samples + 2 * soundFrames);
        return true;
    }
    bool finish(std::string*) override { finished = true; return true; }

    CaptureRange range;
    std::vector<double> ticks;
    std::vector<std::vector<uint8_t>> frames;   // 8-bit RGB, top row first
    std::vector<int16_t> sound;                 // interleaved stereo
    bool finished = false;
};

} // namespace tooltest
