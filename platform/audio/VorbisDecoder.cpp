// Ogg Vorbis files through libvorbisfile, which seeks to the exact sample. Every logical stream
// of a chained file must share the first one's rate and channels.

#include "platform/audio/StreamDecoder.h"

#include <vorbis/vorbisfile.h>

#include <vector>

namespace audio {

namespace {

// read and seek rely on open having returned true, since it sets the channel count and length they
// use.
class VorbisDecoder : public StreamDecoder {
public:
    VorbisDecoder() = default;
    ~VorbisDecoder() override
    {
        // ov_clear also closes the file that ov_fopen opened; when ov_fopen failed there is
        // nothing to clear.
        if (opened_)
            ov_clear(&file_);
    }

    bool open(const char* path, std::string* failure)
    {
        if (ov_fopen(path, &file_) != 0) {
            *failure = std::string(path) + " is not an Ogg Vorbis file that can be played";
            return false;
        }
        opened_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        // The -1 asks for the length of all chained streams together. A file whose length cannot
        // be told gives a negative number and is refused below.
        length_ = ov_pcm_total(&file_, -1);
        if (!info || info->channels < 1 || info->channels > 32 || info->rate < 1000 || length_ <= 0) {
            *failure = std::string(path) + " holds no Vorbis sound";
            return false;
        }
        // read splits samples into frames by the one channels_, so a mono stream chained after a
        // stereo one would have its samples paired as left and right.
        for (long link = 0; link < ov_streams(&file_); ++link) {
            const vorbis_info* linkInfo = ov_info(&file_, static_cast<int>(link));
            if (!linkInfo || linkInfo->channels != info->channels || linkInfo->rate != info->rate) {
                *failure = std::string(path) + " chains streams of different formats";
                return false;
            }
        }
        rate_ = static_cast<int>(info->rate);
        channels_ = info->channels;
        return true;
    }

    int read(float* out, int frames) override
    {
        samples_.resize(static_cast<size_t>(frames) * channels_);
        const int bytes = static_cast<int>(samples_.size() * sizeof(int16_t));
        int filled = 0;
        // ov_read may return much less than it is asked for, so it is called until the block is
        // full. filled counts bytes: 2048 stereo frames need 2048 x 2 x 2 = 8192.
        while (filled < bytes) {
            int link = 0;
            // The 0, 2, 1 ask for little-endian, two-byte, signed samples.
            const long got = ov_read(&file_, reinterpret_cast<char*>(samples_.data()) + filled,
                                     bytes - filled, 0, 2, 1, &link);
            if (got == OV_HOLE)
                continue;  // a gap in the data; decoding goes on after it
            if (got <= 0)
                break;  // the end, or damage: the stream ends there
            filled += static_cast<int>(got);
        }
        // From bytes to samples, then to frames: 8192 bytes are 4096 samples, or 2048 stereo
        // frames.
        const int count = filled / static_cast<int>(sizeof(int16_t));
        for (int i = 0; i < count; ++i)
            out[i] = samples_[i];
        return count / channels_;
    }

    bool seek(int64_t frame) override
    {
        if (frame < 0 || frame >= length_) {
            // Placed at the end, so that a later read gives 0 rather than going on from the old
            // position.
            ov_pcm_seek(&file_, length_);
            return false;
        }
        return ov_pcm_seek(&file_, frame) == 0;
    }

private:
    OggVorbis_File file_{};
    bool opened_ = false;
    ogg_int64_t length_ = 0;
    std::vector<int16_t> samples_;
};

}  // namespace

std::unique_ptr<StreamDecoder> openVorbisDecoder(const char* path, std::string* failure)
{
    auto decoder = std::make_unique<VorbisDecoder>();
    if (!decoder->open(path, failure))
        return nullptr;
    return decoder;
}

}  // namespace audio
