// MPEG audio files (layers 1, 2 and 3) through libmpg123. The whole file is scanned when it is
// opened, so that its length is exact and every seek lands on the exact sample; gapless decoding
// drops the encoder's delay and padding, so sample 0 is the first sample that was encoded.

#include "platform/audio/StreamDecoder.h"

#include <mpg123.h>

#include <cstdio>
#include <vector>

namespace audio {

namespace {

class MpegDecoder : public StreamDecoder {
public:
    explicit MpegDecoder(mpg123_handle* handle) : handle_(handle) {}
    ~MpegDecoder() override
    {
        mpg123_close(handle_);
        mpg123_delete(handle_);
        if (file_)
            std::fclose(file_);
    }

    bool open(const char* path, std::string* failure)
    {
        mpg123_param(handle_, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
        // Decoded as 16-bit samples at the file's own rate and channels.
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

        // The decoder reads through a buffered file, closed here after the decoder is done with
        // it: on damaged data it looks for the next frame a byte at a time, and each of those
        // bytes would otherwise be a system call.
        file_ = std::fopen(path, "rb");
        if (!file_ || mpg123_replace_reader_handle(handle_, readFile, seekFile, nullptr) != MPG123_OK ||
            mpg123_open_handle(handle_, file_) != MPG123_OK) {
            *failure = std::string("cannot open ") + path;
            return false;
        }
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK ||
            mpg123_scan(handle_) != MPG123_OK) {
            *failure = std::string(path) + " is not a sound file that can be played (" +
                       mpg123_strerror(handle_) + ")";
            return false;
        }
        length_ = mpg123_length(handle_);
        if (length_ <= 0 || rate <= 0 || channels < 1 || channels > 2) {
            *failure = std::string(path) + " holds no MPEG audio";
            return false;
        }
        rate_ = static_cast<int>(rate);
        channels_ = channels;
        return true;
    }

    int read(float* out, int frames) override
    {
        if (ended_)
            return 0;
        samples_.resize(static_cast<size_t>(frames) * channels_);
        size_t done = 0;
        const int result = mpg123_read(handle_, samples_.data(), samples_.size() * sizeof(int16_t), &done);
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT && done == 0) {
            ended_ = true;  // the end, or damage the decoder cannot get past
            return 0;
        }
        const size_t count = done / sizeof(int16_t);
        for (size_t i = 0; i < count; ++i)
            out[i] = samples_[i];
        return static_cast<int>(count / channels_);
    }

    bool seek(int64_t frame) override
    {
        if (frame < 0 || frame >= length_) {
            ended_ = true;
            return false;
        }
        ended_ = mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) < 0;
        return !ended_;
    }

private:
    static ssize_t readFile(void* file, void* into, size_t bytes)
    {
        const size_t got = std::fread(into, 1, bytes, static_cast<std::FILE*>(file));
        return got == 0 && std::ferror(static_cast<std::FILE*>(file)) ? -1 : static_cast<ssize_t>(got);
    }
    static off_t seekFile(void* file, off_t offset, int whence)
    {
        auto* stream = static_cast<std::FILE*>(file);
        return fseeko(stream, offset, whence) == 0 ? ftello(stream) : -1;
    }

    mpg123_handle* handle_;
    std::FILE* file_ = nullptr;
    off_t length_ = 0;
    bool ended_ = false;
    std::vector<int16_t> samples_;
};

}  // namespace

std::unique_ptr<StreamDecoder> openMpegDecoder(const char* path, std::string* failure)
{
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) {
        *failure = std::string("the MPEG decoder cannot start: ") + mpg123_plain_strerror(error);
        return nullptr;
    }
    auto decoder = std::make_unique<MpegDecoder>(handle);
    if (!decoder->open(path, failure))
        return nullptr;
    return decoder;
}

}  // namespace audio
