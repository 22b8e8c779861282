/*
 * Lists the chunks of an IFF file as offsets into the caller's bytes, checking each length before
 * stepping over it.
 */
#include "tools/convert/IffChunks.h"

#include "platform/system/BigEndian.h"

#include <algorithm>

// Chunks are appended to the list, and the header itself is not checked, so callers ask
// isFormOfType first.
bool readChunks(const std::string& bytes, std::vector<Chunk>& chunks, std::string& reason)
{
    size_t position = 12;
    while (position < bytes.size()) {
        if (bytes.size() - position < 8) {
            reason = "a chunk header is cut short at byte " + std::to_string(position);
            return false;
        }
        Chunk chunk{bytes.substr(position, 4), position + 8, sys::readU32(bytes, position + 4), 0};
        if (chunk.size > bytes.size() - chunk.body) {
            reason = "the " + chunk.tag + " chunk runs past the end of the file";
            return false;
        }
        // A body at 20 of size 5 ends at 26, its padding included.
        chunk.end = std::min(bytes.size(), chunk.body + chunk.size + (chunk.size & 1));
        chunks.push_back(chunk);
        position = chunk.end;
    }
    return true;
}

bool isFormOfType(const std::string& bytes, const char* type)
{
    return bytes.size() >= 12 && bytes.compare(0, 4, "FORM") == 0 && bytes.compare(8, 4, type) == 0;
}
