#pragma once
// The chunks of an IFF FORM file (LightWave objects): each a four-character tag, a big-endian
// length and its data, padded to an even length.

#include <cstddef>
#include <string>
#include <vector>

struct Chunk {
    std::string tag;
    size_t body;        // where its data starts
    size_t size;        // its data's length, without the padding byte
    size_t end;         // behind its padding
};

// The chunks behind the 12-byte FORM header, to the end of the bytes; false, with the reason,
// when a header is cut short or a chunk runs past the end. A missing last padding byte is allowed.
bool readChunks(const std::string& bytes, std::vector<Chunk>& chunks, std::string& reason);

// Whether the bytes start as an IFF FORM of the given four-character type.
bool isFormOfType(const std::string& bytes, const char* type);
