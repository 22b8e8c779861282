#pragma once
// A stream as a channel: a decoder's sound carried to 44100 Hz and stereo. Mono is played on both
// sides; of more channels the first two (front left and right) are kept. Other rates are
// resampled by linear interpolation, with output frame n taken at source position
// n x rate / 44100, kept as an exact fraction, so that a seek to frame n gives the same sound as
// playing up to it.

#include "platform/audio/Channel.h"
#include "platform/audio/StreamDecoder.h"

#include <memory>
#include <vector>

namespace audio {

class StreamChannel : public Channel {
public:
    explicit StreamChannel(std::unique_ptr<StreamDecoder> decoder);

    int render(int16_t* out, int frames) override;
    bool seek(int64_t frame) override;

private:
    // The next source frame as a stereo pair; false at the end.
    bool pull(float* pair);
    // Starts interpolating at the decoder's current frame.
    void restart();

    std::unique_ptr<StreamDecoder> decoder_;
    std::vector<float> decoded_;  // source frames in the file's own channels
    int decodedFrames_ = 0;
    int nextDecoded_ = 0;

    float current_[2] = {};  // source frames i and i + 1 around the output position
    float following_[2] = {};
    bool haveCurrent_ = false;
    bool haveFollowing_ = false;
    int64_t phase_ = 0;  // the position's fraction past frame i, in 44100ths
};

}  // namespace audio
