#pragma once
// Writes a frame as an 8-bit RGB PNG file through libpng. Nothing but the pixels goes into the
// file (no time stamp), so the same frame always makes the same bytes.

#include "tools/capture/FrameImage.h"

#include <string>

// How hard zlib works. Small: libpng's defaults (every row filter tried, level 6). Fast: the "up"
// filter and Huffman coding alone, about eight times quicker for a sixth more bytes on the show's
// frames; for frames written as fast as they are drawn. Either is a lossless PNG.
enum class PngCompression { Small, Fast };

// False with *error naming the file and the reason when it cannot be written.
bool writePng(const std::string& path, const FrameImage& image, std::string* error,
              PngCompression compression = PngCompression::Small);
