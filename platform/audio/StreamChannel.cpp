#include "platform/audio/StreamChannel.h"

#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {
constexpr int DecodeBlock = 2048;

int16_t toSample(float value)
{
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}
}  // namespace

StreamChannel::StreamChannel(std::unique_ptr<StreamDecoder> decoder) : decoder_(std::move(decoder))
{
    decoded_.resize(static_cast<size_t>(DecodeBlock) * decoder_->channels());
    restart();
}

bool StreamChannel::pull(float* pair)
{
    if (nextDecoded_ == decodedFrames_) {
        decodedFrames_ = decoder_->read(decoded_.data(), DecodeBlock);
        nextDecoded_ = 0;
        if (decodedFrames_ <= 0) {
            decodedFrames_ = 0;
            return false;
        }
    }
    const float* frame = decoded_.data() + static_cast<size_t>(nextDecoded_) * decoder_->channels();
    pair[0] = frame[0];
    pair[1] = decoder_->channels() == 1 ? frame[0] : frame[1];
    ++nextDecoded_;
    return true;
}

void StreamChannel::restart()
{
    decodedFrames_ = 0;
    nextDecoded_ = 0;
    haveCurrent_ = pull(current_);
    haveFollowing_ = haveCurrent_ && pull(following_);
    if (!haveFollowing_)
        following_[0] = following_[1] = 0.0f;
}

int StreamChannel::render(int16_t* out, int frames)
{
    const int64_t rate = decoder_->rate();
    int written = 0;
    while (written < frames && haveCurrent_) {
        const float fraction = static_cast<float>(phase_) / OutputRate;
        for (int side = 0; side < 2; ++side)
            out[2 * written + side] =
                toSample(current_[side] + (following_[side] - current_[side]) * fraction);
        ++written;
        for (phase_ += rate; phase_ >= OutputRate && haveCurrent_; phase_ -= OutputRate) {
            current_[0] = following_[0];
            current_[1] = following_[1];
            haveCurrent_ = haveFollowing_;
            haveFollowing_ = haveFollowing_ && pull(following_);
            if (!haveFollowing_)
                following_[0] = following_[1] = 0.0f;
        }
    }
    return written;
}

bool StreamChannel::seek(int64_t frame)
{
    if (frame < 0)
        return false;
    constexpr int64_t Farthest = int64_t{1} << 40;  // years of sound; keeps the product in range
    const int64_t source = std::min(frame, Farthest) * decoder_->rate();
    const bool inside = frame < Farthest && decoder_->seek(source / OutputRate);
    phase_ = source % OutputRate;
    if (!inside) {
        decodedFrames_ = nextDecoded_ = 0;
        haveCurrent_ = haveFollowing_ = false;
        return false;
    }
    restart();
    return true;
}

}  // namespace audio
