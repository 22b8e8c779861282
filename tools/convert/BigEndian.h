#pragma once
// Big-endian numbers read from and written into a file's bytes, as IFF files hold them. Reads
// are made only where the caller has checked that the bytes are there.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace be {

inline uint16_t u16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]));
}

inline uint32_t u32(const std::string& bytes, size_t at)
{
    return static_cast<uint32_t>(u16(bytes, at)) << 16 | u16(bytes, at + 2);
}

inline float f32(const std::string& bytes, size_t at)
{
    return std::bit_cast<float>(u32(bytes, at));
}

inline void put16(std::string& out, uint16_t value)
{
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xFF);
}

inline void put32(std::string& out, uint32_t value)
{
    put16(out, static_cast<uint16_t>(value >> 16));
    put16(out, static_cast<uint16_t>(value & 0xFFFF));
}

inline void putFloat(std::string& out, float value)
{
    put32(out, std::bit_cast<uint32_t>(value));
}

inline void set32(std::string& out, size_t at, uint32_t value)
{
    std::string bytes;
    put32(bytes, value);
    out.replace(at, 4, bytes);
}

}  // namespace be
