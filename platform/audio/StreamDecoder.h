#pragma once
// A decoder of one stream file in the file's own rate and channels. Samples come out as floats on
// the scale of 16-bit samples (-32768 to 32767), so 16-bit sources pass through exactly.

#include <cstdint>
#include <memory>
#include <string>

namespace audio {

class StreamDecoder {
public:
    virtual ~StreamDecoder() = default;

    int rate() const { return rate_; }
    int channels() const { return channels_; }

    // Decodes up to `frames` frames, interleaved; returns how many; 0 at the end (or on a
    // decoding error, which ends the stream).
    virtual int read(float* out, int frames) = 0;

    // Moves to a frame of the file's own rate, exactly; false when it lies at or past the end.
    virtual bool seek(int64_t frame) = 0;

protected:
    int rate_ = 0;
    int channels_ = 0;
};

// Opens a stream file of any supported format, told apart by its first bytes: RIFF WAVE, Ogg
// Vorbis, otherwise MPEG audio. Null, with the reason in *failure, when the file is missing,
// empty, cut short or not a supported sound file.
std::unique_ptr<StreamDecoder> openStreamDecoder(const char* path, std::string* failure);

// The openers of the single formats.
std::unique_ptr<StreamDecoder> openWavDecoder(const char* path, std::string* failure);
std::unique_ptr<StreamDecoder> openVorbisDecoder(const char* path, std::string* failure);
std::unique_ptr<StreamDecoder> openMpegDecoder(const char* path, std::string* failure);

}  // namespace audio
