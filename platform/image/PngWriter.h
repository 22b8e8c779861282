#pragma once
// Writes 8-bit RGB or RGBA PNG files through libpng. Nothing but the pixels goes into the file
// (no time stamp), so the same pixels always make the same bytes. Tools write their pictures
// with it: the capture's frames, the font tool's font pictures.

#include <cstddef>
#include <cstdint>
#include <string>

namespace image {

// How hard zlib works. Small: libpng's defaults (every row filter tried, level 6). Fast: the "up"
// filter and Huffman coding alone, about eight times quicker for a sixth more bytes on the show's
// frames; for frames written as fast as they are drawn. Either is a lossless PNG.
enum class PngCompression { Small, Fast };

// Rows of bytes, top row first: 3 bytes a pixel (R, G, B) or 4 (R, G, B, A).
struct PngPixels {
    int width = 0;
    int height = 0;
    int channels = 3;
    const uint8_t* bytes = nullptr;
    size_t rowBytes = 0;
};

// False with *error naming the file and the reason when it cannot be written.
bool writePngFile(const std::string& path, const PngPixels& pixels, std::string* error,
                  PngCompression compression = PngCompression::Small);

}  // namespace image
