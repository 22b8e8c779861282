#pragma once
// Sound files written by the tests themselves: WAV files of any layout, MP3 files encoded with
// LAME, and a small ProTracker module. The signals are chosen so that a rendered sample tells
// where in the file it came from.

#include <lame/lame.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace audiofix {

// A scratch folder of its own for each test process, removed when the process ends.
inline std::filesystem::path scratchFolder()
{
    return std::filesystem::temp_directory_path() /
           ("sarvelin-audio-" + std::to_string(static_cast<long>(::getpid())));
}

struct ScratchCleanup {
    ~ScratchCleanup()
    {
        std::error_code ignored;
        std::filesystem::remove_all(scratchFolder(), ignored);
    }
};
inline ScratchCleanup scratchCleanup;

inline std::string scratchPath(const std::string& name)
{
    std::filesystem::create_directories(scratchFolder());
    return (scratchFolder() / name).string();
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

inline void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void putText(std::vector<uint8_t>& out, const char* text)
{
    for (; *text; ++text)
        out.push_back(static_cast<uint8_t>(*text));
}

// Frame n of the position-coded signal: left holds the low 15 bits of n, right the next 15, so
// a rendered 44100 Hz stereo frame names the source frame it came from.
inline int16_t positionCodeLeft(int64_t frame) { return static_cast<int16_t>(frame & 0x7FFF); }
inline int16_t positionCodeRight(int64_t frame) { return static_cast<int16_t>((frame >> 15) & 0x7FFF); }
inline int64_t decodePosition(const int16_t* stereoFrame)
{
    return static_cast<int64_t>(stereoFrame[0]) | static_cast<int64_t>(stereoFrame[1]) << 15;
}

struct WavSpec {
    int rate = 44100;
    int channels = 2;
    int bits = 16;
    bool isFloat = false;
};

// A sample value for (frame, channel) on the 16-bit scale.
using SampleFunction = std::function<double(int64_t frame, int channel)>;

inline std::vector<uint8_t> wavBytes(const WavSpec& spec, int64_t frames, const SampleFunction& sample)
{
    const int bytesPerSample = spec.bits / 8;
    const uint32_t dataSize = static_cast<uint32_t>(frames * spec.channels * bytesPerSample);
    std::vector<uint8_t> out;
    putText(out, "RIFF");
    putLe(out, 36 + dataSize, 4);
    putText(out, "WAVE");
    putText(out, "fmt ");
    putLe(out, 16, 4);
    putLe(out, spec.isFloat ? 3 : 1, 2);
    putLe(out, spec.channels, 2);
    putLe(out, spec.rate, 4);
    putLe(out, spec.rate * spec.channels * bytesPerSample, 4);
    putLe(out, spec.channels * bytesPerSample, 2);
    putLe(out, spec.bits, 2);
    putText(out, "data");
    putLe(out, dataSize, 4);
    out.reserve(out.size() + dataSize);
    for (int64_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < spec.channels; ++channel) {
            const double value = sample(frame, channel);
            if (spec.isFloat) {
                const float scaled = static_cast<float>(value / 32768.0);
                uint32_t bits;
                std::memcpy(&bits, &scaled, 4);
                putLe(out, bits, 4);
            } else if (spec.bits == 8) {
                out.push_back(static_cast<uint8_t>(std::lround(value / 256.0) + 128));
            } else {
                const auto scaled = static_cast<int32_t>(std::lround(value * (1 << (spec.bits - 16))));
                putLe(out, static_cast<uint32_t>(scaled), bytesPerSample);
            }
        }
    }
    return out;
}

// 44100 Hz stereo 16-bit, position-coded.
inline std::string writePositionCodedWav(const std::string& name, int64_t frames)
{
    const std::string path = scratchPath(name);
    writeBytes(path, wavBytes({}, frames, [](int64_t frame, int channel) {
                   return channel == 0 ? positionCodeLeft(frame) : positionCodeRight(frame);
               }));
    return path;
}

// The ramp signal: the time in milliseconds (wrapping at 30 s) on channel 0, its negation on
// channel 1, 1000 on any further channel. Linear interpolation keeps a ramp a ramp, so a
// resampled frame still tells its time to within a millisecond.
inline double rampMilliseconds(int64_t frame, int rate)
{
    return std::fmod(static_cast<double>(frame) * 1000.0 / rate, 30000.0);
}

inline SampleFunction rampSignal(int rate)
{
    return [rate](int64_t frame, int channel) {
        const double ms = rampMilliseconds(frame, rate);
        return channel == 0 ? ms : channel == 1 ? -ms : 1000.0;
    };
}

// Encodes interleaved 16-bit samples as an MP3 (CBR, with the LAME tag that makes decoding
// gapless).
inline std::vector<uint8_t> mp3Bytes(const std::vector<int16_t>& samples, int rate, int channels)
{
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : STEREO);
    lame_set_brate(lame, 192);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);
    lame_init_params(lame);

    const int frames = static_cast<int>(samples.size() / channels);
    std::vector<uint8_t> out(static_cast<size_t>(frames) * 5 / 4 + 7200 * 2);
    int size = channels == 1
        ? lame_encode_buffer(lame, samples.data(), samples.data(), frames, out.data(), static_cast<int>(out.size()))
        : lame_encode_buffer_interleaved(lame, const_cast<short*>(samples.data()), frames, out.data(),
                                         static_cast<int>(out.size()));
    size += lame_encode_flush(lame, out.data() + size, static_cast<int>(out.size()) - size);
    out.resize(static_cast<size_t>(size));
    // The first frame was kept free for the tag, which is only known now.
    std::vector<uint8_t> tag(4096);
    const size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    std::copy(tag.begin(), tag.begin() + static_cast<long>(std::min(tagSize, out.size())), out.begin());
    lame_close(lame);
    return out;
}

// Silence, then from `onset` a loud 1 kHz tone: the onset shows where decoding has got to.
inline std::vector<int16_t> toneFrom(int64_t onset, int64_t frames, int rate, int channels)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames * channels));
    for (int64_t frame = onset; frame < frames; ++frame) {
        const double value = 20000.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(frame - onset) / rate);
        for (int channel = 0; channel < channels; ++channel)
            samples[static_cast<size_t>(frame * channels + channel)] = static_cast<int16_t>(std::lround(value));
    }
    return samples;
}

// A four-channel ProTracker module: one looped square-wave sample, one pattern that strikes it
// on the first row of the first channel, played once (64 rows, some 7.7 seconds).
inline std::vector<uint8_t> modBytes()
{
    std::vector<uint8_t> out(20, 0);  // the title
    std::memcpy(out.data(), "sarvelin test", 13);
    constexpr int sampleWords = 16;
    for (int sample = 0; sample < 31; ++sample) {
        const bool used = sample == 0;
        std::vector<uint8_t> header(30, 0);
        if (used) {
            header[22] = 0;
            header[23] = sampleWords;  // length in words, big-endian
            header[25] = 64;            // volume
            header[28] = 0;
            header[29] = sampleWords;  // loop length in words
        } else {
            header[29] = 1;  // no loop
        }
        out.insert(out.end(), header.begin(), header.end());
    }
    out.push_back(1);    // song length: one order
    out.push_back(127);  // restart byte
    std::vector<uint8_t> orders(128, 0);
    out.insert(out.end(), orders.begin(), orders.end());
    putText(out, "M.K.");
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    constexpr int period = 428;  // C-2
    pattern[0] = static_cast<uint8_t>((1 & 0xF0) | (period >> 8));
    pattern[1] = static_cast<uint8_t>(period & 0xFF);
    pattern[2] = static_cast<uint8_t>((1 & 0x0F) << 4);
    out.insert(out.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 2 * sampleWords; ++i)
        out.push_back(static_cast<uint8_t>(i < sampleWords ? 100 : -100));
    return out;
}

}  // namespace audiofix
