#pragma once
// IFF chunks written into a big-endian buffer: a four-character tag, the body's size and the
// body, padded with a zero to an even length. Chunks of a FORM have a 32-bit size; the
// sub-chunks of a LightWave surface a 16-bit one. A chunk is begun, its body written, and ended:
// ending pads it and writes its size, so chunks nest (a FORM holds every other chunk). And the
// pieces both LightWave object formats write alike.

#include "lightwave/Vector.h"
#include "platform/system/BigEndian.h"

#include <cstddef>

namespace lightwave {

struct OpenChunk {
    size_t sizeAt = 0;          // where its size stands
    bool shortSize = false;     // a 16-bit size
};

OpenChunk beginChunk(sys::BigEndianWriter& out, const char* tag);
OpenChunk beginSubChunk(sys::BigEndianWriter& out, const char* tag);
void endChunk(sys::BigEndianWriter& out, OpenChunk chunk);

// A vector as three 32-bit floats.
void writeVector(sys::BigEndianWriter& out, Vector v);
// A sub-chunk holding one 16-bit number.
void writeU16SubChunk(sys::BigEndianWriter& out, const char* tag, uint16_t value);

} // namespace lightwave
