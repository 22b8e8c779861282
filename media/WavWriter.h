#pragma once
// Writes the capture's sound as a WAV file: 16-bit PCM, 44100 Hz, stereo, the samples exactly as
// the capture renders them. The header's lengths are filled in when the file is finished.

#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    bool open(const std::string& path, std::string* error);
    // `frames` sample frames of interleaved left and right.
    bool addSound(const int16_t* samples, int frames, std::string* error);
    // Writes the lengths into the header and closes the file.
    bool finish(std::string* error);

    uint64_t soundFrames() const { return frames_; }

private:
    bool fail(std::string* error, const std::string& why);

    std::string path_;
    FILE* file_ = nullptr;
    uint64_t frames_ = 0;
};
