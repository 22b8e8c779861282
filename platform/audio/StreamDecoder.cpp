/*
 * Picks a decoder by the file's first twelve bytes, then leaves that decoder to open the path
 * afresh.
 */
#include "platform/audio/StreamDecoder.h"

#include <cstdio>
#include <cstring>

namespace audio {

std::unique_ptr<StreamDecoder> openStreamDecoder(const char* path, std::string* failure)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        *failure = std::string("cannot open ") + path;
        return nullptr;
    }
    unsigned char head[12] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got == 0) {
        *failure = std::string(path) + " is empty";
        return nullptr;
    }
    // Bytes 4 to 7 hold the RIFF size, which differs between files, so the two names are compared
    // separately.
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return openWavDecoder(path, failure);
    if (got >= 4 && std::memcmp(head, "OggS", 4) == 0)
        return openVorbisDecoder(path, failure);
    return openMpegDecoder(path, failure);
}

}  // namespace audio
