#pragma once
// The sound track of a video file: interleaved 16-bit stereo at the output rate, encoded as AAC in
// the encoder's blocks and written into its own stream of the file as it goes. The capture's video
// writer and the join, which encodes the parts' sound once, both write their sound through it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

class SoundEncoder {
public:
    SoundEncoder() = default;
    SoundEncoder(const SoundEncoder&) = delete;
    SoundEncoder& operator=(const SoundEncoder&) = delete;
    ~SoundEncoder();

    // Adds the AAC stream to the file, whose header is not written yet. False with the reason.
    bool open(AVFormatContext* format, std::string* why);
    // `frames` sample frames of interleaved left and right; each whole block is encoded and written.
    bool add(const int16_t* samples, size_t frames, std::string* why);
    // Encodes the last, shorter block and what the encoder still holds, and writes them.
    bool finish(std::string* why);

private:
    bool encodeBlock(const int16_t* samples, int frames, std::string* why);
    bool encode(AVFrame* frame, std::string* why);

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* block_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::vector<int16_t> pending_;      // interleaved, fewer than one block's frames
    int64_t framesEncoded_ = 0;
};
