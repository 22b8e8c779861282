#include "platform/audio/StreamChannel.h"

#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace audio {

namespace {

constexpr int DecodeBlock = 2048;
// Source frames the resampler is given before a sought frame: more than half its filter, so the
// silence it starts from has left the filter by the time the frame is made.
constexpr int64_t FilterLead = 256;

int16_t toSample(float value)
{
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

// The output frame at which a source of `rate` frames a second ends after `sourceFrames` frames:
// the first output frame whose position lies at or past the end.
int64_t outputFramesOf(int64_t sourceFrames, int64_t rate)
{
    return (sourceFrames * OutputRate + rate - 1) / rate;
}

}  // namespace

std::unique_ptr<StreamChannel> StreamChannel::create(std::unique_ptr<StreamDecoder> decoder, std::string* failure)
{
    std::unique_ptr<Resampler> resampler;
    if (decoder->rate() != OutputRate) {
        resampler = Resampler::create(decoder->rate(), failure);
        if (!resampler)
            return nullptr;
    }
    return std::unique_ptr<StreamChannel>(new StreamChannel(std::move(decoder), std::move(resampler)));
}

StreamChannel::StreamChannel(std::unique_ptr<StreamDecoder> decoder, std::unique_ptr<Resampler> resampler)
    : decoder_(std::move(decoder)), resampler_(std::move(resampler))
{
    decoded_.resize(static_cast<size_t>(DecodeBlock) * decoder_->channels());
    stereo_.resize(2 * static_cast<size_t>(DecodeBlock));
    restartAt(0, 0, 0);
}

void StreamChannel::restartAt(int64_t sourceFrame, int64_t startFrame, int64_t target)
{
    made_.clear();
    nextMade_ = 0;
    sourceFrame_ = sourceFrame;
    position_ = startFrame;
    target_ = target;
    endFrame_ = -1;
    drained_ = false;
    if (resampler_ && !resampler_->restart())
        endHere();
}

void StreamChannel::endHere()
{
    made_.clear();
    nextMade_ = 0;
    endFrame_ = position_;
    drained_ = true;
}

bool StreamChannel::refill()
{
    made_.clear();
    nextMade_ = 0;
    if (drained_)
        return false;
    const int frames = decoder_->read(decoded_.data(), DecodeBlock);
    if (frames <= 0) {
        endFrame_ = outputFramesOf(sourceFrame_, decoder_->rate());
        drained_ = true;
        if (resampler_)
            resampler_->drain(made_);
        return !made_.empty();
    }
    const int channels = decoder_->channels();
    for (int i = 0; i < frames; ++i) {
        const float* frame = decoded_.data() + static_cast<size_t>(i) * channels;
        stereo_[2 * i] = frame[0];
        stereo_[2 * i + 1] = channels == 1 ? frame[0] : frame[1];
    }
    sourceFrame_ += frames;
    if (resampler_)
        resampler_->push(stereo_.data(), frames, made_);
    else
        made_.assign(stereo_.begin(), stereo_.begin() + 2 * frames);
    return true;
}

int StreamChannel::render(int16_t* out, int frames)
{
    int written = 0;
    while (written < frames) {
        if (endFrame_ >= 0 && position_ >= endFrame_)
            break;
        if (2 * nextMade_ >= made_.size()) {
            if (!refill())
                break;
            continue;
        }
        const float* frame = made_.data() + 2 * nextMade_;
        ++nextMade_;
        if (position_++ < target_)
            continue;
        out[2 * written] = toSample(frame[0]);
        out[2 * written + 1] = toSample(frame[1]);
        ++written;
    }
    return written;
}

bool StreamChannel::seek(int64_t frame)
{
    if (frame < 0)
        return false;
    constexpr int64_t Farthest = int64_t{1} << 40;  // years of sound; keeps the products in range
    const int64_t rate = decoder_->rate();
    const int64_t source = std::min(frame, Farthest) * rate / OutputRate;
    if (frame >= Farthest || !decoder_->seek(source)) {
        position_ = frame;
        endHere();
        return false;
    }
    if (!resampler_) {
        restartAt(frame, frame, frame);
        return true;
    }
    // The resampler starts on a source frame that falls exactly on an output frame: one of every
    // sourcePeriod source frames does, every outputPeriod output frames.
    const int64_t common = std::gcd(rate, int64_t{OutputRate});
    const int64_t sourcePeriod = rate / common;
    const int64_t outputPeriod = OutputRate / common;
    const int64_t periods = std::max<int64_t>(0, source - FilterLead) / sourcePeriod;
    if (!decoder_->seek(periods * sourcePeriod)) {
        position_ = frame;
        endHere();
        return false;
    }
    restartAt(periods * sourcePeriod, periods * outputPeriod, frame);
    return true;
}

}  // namespace audio
