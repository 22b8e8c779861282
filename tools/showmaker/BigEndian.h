#pragma once
// A growing byte buffer written in big-endian order, as the IFF-based LightWave object format
// stores its numbers.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace showmaker {

class BigEndianWriter {
public:
    void u8(uint8_t value) { bytes_.push_back(value); }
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
    void f32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        u32(bits);
    }
    void tag(const char* fourCharacters) { bytes_.insert(bytes_.end(), fourCharacters, fourCharacters + 4); }
    // A zero-terminated string padded with a second zero to an even length.
    void paddedString(const std::string& text)
    {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        u8(0);
        if (bytes_.size() % 2 != 0)
            u8(0);
    }
    void bytes(const std::vector<uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }

    // Overwrites a 32-bit value written earlier, for chunk sizes known only afterwards.
    void patchU32(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
    void patchU16(size_t at, uint16_t value)
    {
        bytes_[at] = static_cast<uint8_t>(value >> 8);
        bytes_[at + 1] = static_cast<uint8_t>(value);
    }

    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& data() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace showmaker
