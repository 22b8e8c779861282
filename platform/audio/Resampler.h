#pragma once
// Stereo sound carried from a stream's own rate to the output's 44100 Hz by a windowed-sinc
// filter (libswresample's on the desktop, desktop/Resampler.cpp; the audio library's own in a
// browser, web/Resampler.cpp), so that a 22050, 32000 or 48000 Hz file sounds as it should: no images
// above the source's band, no aliases folded into the output's. The filter's phases are kept as an
// exact fraction of the two rates, so output frame n always lies at source position
// n x rate / 44100 whatever happened before: a resampler started afresh at a source frame that
// falls on an output frame gives, once the filter has filled, the very samples of one that ran
// from the start (StreamChannel's seek relies on it).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

class Resampler {
public:
    // Null, with the reason in *failure, when the library cannot set up this conversion.
    static std::unique_ptr<Resampler> create(int sourceRate, std::string* failure);
    ~Resampler();

    int sourceRate() const { return sourceRate_; }

    // Converts `frames` interleaved stereo source frames; the output frames they complete are
    // appended to out, interleaved stereo.
    void push(const float* stereo, int frames, std::vector<float>& out);
    // At the end of the source: appends the frames still held in the filter.
    void drain(std::vector<float>& out);
    // Forgets every source frame: the next push is a stream's first frame.
    bool restart();

private:
    struct Filter;    // the platform's own
    explicit Resampler(int sourceRate);
    void convert(const float* stereo, int frames, std::vector<float>& out);

    int sourceRate_;
    std::unique_ptr<Filter> filter_;
};

}  // namespace audio
