/*
 * Turns interleaved 16-bit stereo into AAC packets in a stream of a container that the caller
 * owns. Samples gather in a pending buffer until they fill an encoder block; each block is split
 * into left and right float planes, stamped and sent to the codec, and the packets that come back
 * go into the container. Opening must come before the container's header is written, adding after
 * it, and finishing before its trailer, since finishing still writes packets.
 */
#include "media/SoundEncoder.h"

#include "media/AvError.h"
#include "platform/audio/Audio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

SoundEncoder::~SoundEncoder()
{
    // These accept null, so an encoder whose opening failed part way, or never happened, is
    // destroyed the same way. The stream is not freed here because it belongs to the format
    // context.
    avcodec_free_context(&codec_);
    av_frame_free(&block_);
    av_packet_free(&packet_);
}

bool SoundEncoder::open(AVFormatContext* format, std::string* why)
{
    format_ = format;
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) {
        *why = "libavcodec has no AAC encoder";
        return false;
    }
    // 0 is a firm no; a writer that cannot tell answers below 0, and is left to try.
    if (avformat_query_codec(format->oformat, aac->id, FF_COMPLIANCE_NORMAL) == 0) {
        *why = std::string("the ") + format->oformat->name + " container cannot hold " + aac->long_name;
        return false;
    }
    codec_ = avcodec_alloc_context3(aac);
    block_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    stream_ = avformat_new_stream(format, nullptr);
    if (!codec_ || !block_ || !packet_ || !stream_) {
        *why = "out of memory";
        return false;
    }
    codec_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec_->sample_rate = audio::OutputRate;
    av_channel_layout_default(&codec_->ch_layout, audio::OutputChannels);
    codec_->bit_rate = 192000;
    // One tick is one sample frame, so a block's time stamp is simply the count of frames before
    // it.
    codec_->time_base = AVRational{1, audio::OutputRate};
    // Such containers keep the codec's setup data in their own header, not in the packets, and the
    // encoder must know this before it is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int result = avcodec_open2(codec_, aac, nullptr);
    if (result < 0) {
        *why = "the AAC encoder cannot start: " + avError(result);
        return false;
    }
    stream_->time_base = codec_->time_base;
    // Copied only after the encoder is open, because opening it fills in the setup data the
    // container's header needs.
    avcodec_parameters_from_context(stream_->codecpar, codec_);
    return true;
}

bool SoundEncoder::add(const int16_t* samples, size_t frames, std::string* why)
{
    pending_.insert(pending_.end(), samples, samples + frames * audio::OutputChannels);
    const size_t block = static_cast<size_t>(codec_->frame_size > 0 ? codec_->frame_size : 1024);
    size_t used = 0;
    // With blocks of 1024, 600 frames pending and 1500 added make 2100: two blocks are encoded and
    // 52 frames wait for the next call.
    while (pending_.size() - used >= block * audio::OutputChannels) {
        if (!encodeBlock(pending_.data() + used, static_cast<int>(block), why))
            return false;
        used += block * audio::OutputChannels;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

bool SoundEncoder::finish(std::string* why)
{
    if (!pending_.empty() &&
        !encodeBlock(pending_.data(), static_cast<int>(pending_.size() / audio::OutputChannels), why))
        return false;
    pending_.clear();
    return encode(nullptr, why);
}

bool SoundEncoder::encodeBlock(const int16_t* samples, int frames, std::string* why)
{
    // The encoder may still hold the previous block's buffer, so each block gets a fresh one; the
    // unref also clears the fields, which are therefore set again every time.
    av_frame_unref(block_);
    block_->format = codec_->sample_fmt;
    block_->sample_rate = codec_->sample_rate;
    block_->nb_samples = frames;
    av_channel_layout_copy(&block_->ch_layout, &codec_->ch_layout);
    if (av_frame_get_buffer(block_, 0) < 0) {
        *why = "out of memory";
        return false;
    }
    auto* left = reinterpret_cast<float*>(block_->data[0]);
    auto* right = reinterpret_cast<float*>(block_->data[1]);
    for (int i = 0; i < frames; ++i) {
        // Scales to the encoder's float range: -32768 becomes -1.0 and 32767 just under 1.0.
        left[i] = static_cast<float>(samples[2 * i]) / 32768.0f;
        right[i] = static_cast<float>(samples[2 * i + 1]) / 32768.0f;
    }
    block_->pts = framesEncoded_;
    framesEncoded_ += frames;
    return encode(block_, why);
}

// A null frame tells the encoder that no more input follows, which makes it give up the packets it
// has delayed.
bool SoundEncoder::encode(AVFrame* frame, std::string* why)
{
    int result = avcodec_send_frame(codec_, frame);
    while (result >= 0 && (result = avcodec_receive_packet(codec_, packet_)) == 0) {
        // Writing the header may have changed the stream's time base, so the stamps are converted
        // from the codec's.
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        if ((result = av_interleaved_write_frame(format_, packet_)) < 0) {
            *why = avError(result);
            return false;
        }
    }
    // EAGAIN means the encoder wants more input, EOF that it is drained; both are the normal ends
    // of the loop.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
        return true;
    *why = "encoding failed: " + avError(result);
    return false;
}
