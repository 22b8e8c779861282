#pragma once
// A part's sound, read from the WAV file its capture wrote (16-bit stereo PCM at 44100 Hz) a
// block at a time. The file is checked as any file from outside is: its chunks must lie inside
// it and its format must be the capture's.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class PartSound {
public:
    PartSound() = default;
    PartSound(const PartSound&) = delete;
    PartSound& operator=(const PartSound&) = delete;
    ~PartSound();

    bool open(const std::string& path, std::string* error);
    // Sample frames in the file.
    int64_t frames() const { return frames_; }
    // Reads the next `count` sample frames (interleaved) into samples. False with *error at the
    // end of the sound or on a read error.
    bool read(int64_t count, std::vector<int16_t>& samples, std::string* error);

private:
    std::string path_;
    FILE* file_ = nullptr;
    int64_t frames_ = 0;
    int64_t framesRead_ = 0;
    std::vector<uint8_t> bytes_;
};
