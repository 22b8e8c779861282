/*
 * Reads a part's WAV sound back in consecutive blocks. open walks the RIFF chunks, accepts a
 * single sample format and stops with the file at the first sample; read carries on from there, so
 * it needs a successful open and only moves forward. The destructor closes the file, also after a
 * failed open.
 */
#include "media/PartSound.h"

#include <cstring>

namespace {

uint32_t little32(const uint8_t* bytes)
{
    // The top byte is widened before its shift, as a value from 128 up would not fit a signed int.
    // Bytes 0x44, 0xAC, 0, 0 give 44100.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t little16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

}  // namespace

PartSound::~PartSound()
{
    if (file_)
        std::fclose(file_);
}

bool PartSound::open(const std::string& path, std::string* error)
{
    path_ = path;
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        *error = "cannot read the sound " + path;
        return false;
    }
    auto bad = [&](const std::string& why) {
        *error = "the sound " + path + " is not a capture's WAV file: " + why;
        return false;
    };
    std::fseek(file_, 0, SEEK_END);
    const long size = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    uint8_t header[12];
    if (size < 12 || std::fread(header, 1, 12, file_) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return bad("no RIFF WAVE header");
    bool formatSeen = false;
    long at = 12;
    while (at + 8 <= size) {
        uint8_t chunk[8];
        if (std::fread(chunk, 1, 8, file_) != 8)
            return bad("a chunk header cannot be read");
        const uint32_t length = little32(chunk + 4);
        at += 8;
        // Checked before the length is used, so that a damaged length cannot send the walk far
        // outside the file.
        if (length > static_cast<uint64_t>(size - at))
            return bad("a chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t format[16];
            if (length < 16 || std::fread(format, 1, 16, file_) != 16)
                return bad("its format chunk is too short");
            if (little16(format) != 1 || little16(format + 2) != 2 || little32(format + 4) != 44100 ||
                little16(format + 14) != 16)
                return bad("not 16-bit stereo PCM at 44100 Hz");
            formatSeen = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!formatSeen)
                return bad("its data comes before its format");
            // A frame is two 16-bit samples, four bytes, so 176400 bytes are 44100 frames.
            // Returning without a seek leaves the file at the first of them.
            frames_ = length / 4;
            return true;
        }
        // Chunks are padded to even lengths: a length of 5 moves on by 6. The seek also passes
        // whatever was left unread of a longer format chunk.
        at += length + (length & 1);
        std::fseek(file_, at, SEEK_SET);
    }
    return bad("no data chunk");
}

bool PartSound::read(int64_t count, std::vector<int16_t>& samples, std::string* error)
{
    // Asking for more than remains fails before anything is read, so the position and framesRead_
    // stay as they were.
    if (count > frames_ - framesRead_) {
        *error = "the sound " + path_ + " ends before its part's last frame";
        return false;
    }
    bytes_.resize(static_cast<size_t>(count) * 4);
    if (std::fread(bytes_.data(), 4, static_cast<size_t>(count), file_) != static_cast<size_t>(count)) {
        *error = "cannot read the sound " + path_;
        return false;
    }
    samples.resize(static_cast<size_t>(count) * 2);
    // Samples are put together byte by byte, low byte first, so the result does not depend on the
    // machine's byte order.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(little16(bytes_.data() + 2 * i));
    framesRead_ += count;
    return true;
}
