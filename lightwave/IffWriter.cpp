/*
 * Writes each chunk's size as zero first and patches it once the body is complete, so nested
 * chunks must be ended innermost first.
 */
#include "lightwave/IffWriter.h"

namespace lightwave {

OpenChunk beginChunk(sys::BigEndianWriter& out, const char* tag)
{
    out.tag(tag);
    const OpenChunk chunk{out.size(), false};
    out.u32(0);
    return chunk;
}

OpenChunk beginSubChunk(sys::BigEndianWriter& out, const char* tag)
{
    out.tag(tag);
    const OpenChunk chunk{out.size(), true};
    out.u16(0);
    return chunk;
}

// The pad byte goes in before the size is taken, so it is counted: a three-byte body gets size 4.
// A sub-chunk's body must stay below 65536 bytes to fit its size.
void endChunk(sys::BigEndianWriter& out, OpenChunk chunk)
{
    if (out.size() % 2 != 0)
        out.u8(0);
    if (chunk.shortSize)
        out.patchU16(chunk.sizeAt, static_cast<uint16_t>(out.size() - chunk.sizeAt - 2));
    else
        out.patchU32(chunk.sizeAt, static_cast<uint32_t>(out.size() - chunk.sizeAt - 4));
}

void writeVector(sys::BigEndianWriter& out, Vector v)
{
    out.f32(static_cast<float>(v.x));
    out.f32(static_cast<float>(v.y));
    out.f32(static_cast<float>(v.z));
}

void writeU16SubChunk(sys::BigEndianWriter& out, const char* tag, uint16_t value)
{
    const OpenChunk sub = beginSubChunk(out, tag);
    out.u16(value);
    endChunk(out, sub);
}

} // namespace lightwave
