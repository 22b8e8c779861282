/*
 * Writes 16-bit PCM sound to a WAV file whose length is not known until the end. Opening puts down
 * a header with zero lengths, each call appends samples and counts their frames, and finishing
 * goes back to the start and overwrites the header with the lengths that count gives.
 */
#include "media/WavWriter.h"

#include "platform/audio/Audio.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t BytesPerFrame = 2 * audio::OutputChannels;
// The header's lengths are 32 bits: the data may not make the RIFF length overflow.
constexpr uint64_t LargestData = 0xFFFFFFFFull - 36;

// WAV numbers are little-endian; storing byte by byte gives that order on any machine. With put32,
// 176400 (0x0002B110) is stored as 10 B1 02 00.
void put16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value)
{
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

using Header = std::array<uint8_t, 44>;

Header header(uint32_t dataBytes)
{
    Header out{};
    std::memcpy(&out[0], "RIFF", 4);
    // The RIFF length leaves out its own first 8 bytes, so it is the remaining 36 of the 44 header
    // bytes plus the data: one second of stereo, 176400 bytes, gives 176436.
    put32(&out[4], 36 + dataBytes);
    std::memcpy(&out[8], "WAVEfmt ", 8);
    put32(&out[16], 16);
    put16(&out[20], 1);      // PCM
    put16(&out[22], audio::OutputChannels);
    put32(&out[24], audio::OutputRate);
    put32(&out[28], audio::OutputRate * BytesPerFrame);
    put16(&out[32], BytesPerFrame);
    put16(&out[34], 16);
    std::memcpy(&out[36], "data", 4);
    put32(&out[40], dataBytes);
    return out;
}

}  // namespace

WavWriter::~WavWriter()
{
    if (file_)
        std::fclose(file_);
}

bool WavWriter::fail(std::string* error, const std::string& why)
{
    *error = "cannot write " + path_ + ": " + why;
    return false;
}

bool WavWriter::open(const std::string& path, std::string* error)
{
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        return fail(error, std::strerror(errno));
    // Holds the header's place, so that samples start at byte 44 and the finished header fits
    // exactly over it.
    const Header empty = header(0);
    if (std::fwrite(empty.data(), 1, empty.size(), file_) != empty.size())
        return fail(error, std::strerror(errno));
    return true;
}

bool WavWriter::addSound(const int16_t* samples, int frames, std::string* error)
{
    if (!file_)
        return fail(error, "the file is not open");
    // Checked in 64 bits and before writing, so a refused block leaves the file and the count
    // unchanged. The limit also keeps the narrowing to 32 bits in finish from losing anything.
    if ((frames_ + static_cast<uint64_t>(frames)) * BytesPerFrame > LargestData)
        return fail(error, "the sound is too long for a WAV file");
    const size_t count = static_cast<size_t>(frames) * audio::OutputChannels;
    std::vector<uint8_t> bytes(count * 2);
    for (size_t i = 0; i < count; ++i)
        put16(&bytes[i * 2], static_cast<uint16_t>(samples[i]));
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        return fail(error, std::strerror(errno));
    // Counted only once the whole block is written, as the final lengths come from this number.
    frames_ += static_cast<uint64_t>(frames);
    return true;
}

bool WavWriter::finish(std::string* error)
{
    if (!file_)
        return fail(error, "the file is not open");
    const Header complete = header(static_cast<uint32_t>(frames_ * BytesPerFrame));
    const bool written = std::fseek(file_, 0, SEEK_SET) == 0 &&
                         std::fwrite(complete.data(), 1, complete.size(), file_) == complete.size();
    const bool closed = std::fclose(file_) == 0;
    // Cleared even when closing failed, so that the destructor does not close the file a second
    // time.
    file_ = nullptr;
    if (!written || !closed)
        return fail(error, std::strerror(errno));
    return true;
}
