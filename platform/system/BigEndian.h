#pragma once
// Big-endian numbers, as IFF files (LightWave objects) and music modules hold them: read from a
// file's bytes, and written into a growing buffer. Reads are made only where the caller has
// checked that the bytes are there.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

inline uint16_t readU16(std::string_view bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]));
}

inline uint32_t readU32(std::string_view bytes, size_t at)
{
    return static_cast<uint32_t>(readU16(bytes, at)) << 16 | readU16(bytes, at + 2);
}

inline float readF32(std::string_view bytes, size_t at)
{
    return std::bit_cast<float>(readU32(bytes, at));
}

class BigEndianWriter {
public:
    void u8(uint8_t value) { bytes_ += static_cast<char>(value); }
    void u16(uint16_t value)
    {
        u8(static_cast<uint8_t>(value >> 8));
        u8(static_cast<uint8_t>(value));
    }
    void i16(int16_t value) { u16(static_cast<uint16_t>(value)); }
    void u32(uint32_t value)
    {
        u16(static_cast<uint16_t>(value >> 16));
        u16(static_cast<uint16_t>(value));
    }
    void f32(float value) { u32(std::bit_cast<uint32_t>(value)); }
    void tag(const char* fourCharacters) { bytes_.append(fourCharacters, 4); }
    void raw(std::string_view more) { bytes_ += more; }
    // A zero-terminated string padded with a second zero to an even length.
    void paddedString(std::string_view text)
    {
        bytes_ += text;
        u8(0);
        if (bytes_.size() % 2 != 0)
            u8(0);
    }

    // Overwrite numbers written earlier, for sizes known only afterwards.
    void patchU16(size_t at, uint16_t value)
    {
        bytes_[at] = static_cast<char>(value >> 8);
        bytes_[at + 1] = static_cast<char>(value);
    }
    void patchU32(size_t at, uint32_t value)
    {
        patchU16(at, static_cast<uint16_t>(value >> 16));
        patchU16(at + 2, static_cast<uint16_t>(value));
    }

    size_t size() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

} // namespace sys
