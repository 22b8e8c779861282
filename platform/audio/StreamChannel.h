#pragma once
// A stream as a channel: a decoder's sound carried to 44100 Hz and stereo. Mono is played on both
// sides; of more channels the first two (front left and right) are kept. A 44100 Hz stream passes
// through sample for sample; other rates go through the Resampler's filter.
//
// Output frame n lies at source position n x rate / 44100, and a seek to frame n gives exactly the
// sound that playing up to it gives: the resampler is started afresh a little before the frame, at
// a source frame that falls on an output frame, and what it makes before frame n is dropped.

#include "platform/audio/Channel.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/StreamDecoder.h"

#include <memory>
#include <string>
#include <vector>

namespace audio {

class StreamChannel : public Channel {
public:
    // Null, with the reason in *failure, when the stream's rate cannot be carried to the output's.
    static std::unique_ptr<StreamChannel> create(std::unique_ptr<StreamDecoder> decoder, std::string* failure);

    int render(int16_t* out, int frames) override;
    bool seek(int64_t frame) override;

private:
    StreamChannel(std::unique_ptr<StreamDecoder> decoder, std::unique_ptr<Resampler> resampler);

    // Starts over at a source frame that falls on output frame startFrame; frames before
    // target are made but not played.
    void restartAt(int64_t sourceFrame, int64_t startFrame, int64_t target);
    // Decodes the next block and turns it into output frames; false when nothing more will come.
    bool refill();
    void endHere();

    std::unique_ptr<StreamDecoder> decoder_;
    std::unique_ptr<Resampler> resampler_;  // none for 44100 Hz streams

    std::vector<float> decoded_;  // a block of source frames in the file's own channels
    std::vector<float> stereo_;   // the same block as stereo pairs
    std::vector<float> made_;     // output frames made and not yet played, stereo pairs
    size_t nextMade_ = 0;         // the first of them still to play, in frames

    int64_t sourceFrame_ = 0;  // the source frame the next decoded block starts at
    int64_t position_ = 0;     // the output frame made_[nextMade_] stands for
    int64_t target_ = 0;       // frames before this one are dropped
    int64_t endFrame_ = -1;    // the output frame after the last, once the source has ended
    bool drained_ = false;     // the source has ended and the filter has given all it held
};

}  // namespace audio
