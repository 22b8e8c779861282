#pragma once
// Decoded images: an image file of any of the supported kinds (JPEG, PNG, BMP, TGA) read into
// 32-bit 0xAARRGGBB pixels, rows from the top. Every decoder treats its input as untrusted: a
// corrupt, truncated or absurdly large image is a failure, never a crash, and the libraries'
// error paths return to us instead of ending the process.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace image {

// Images wider or taller than this, or with more pixels than this, are refused before any pixel
// memory is allocated: a few bytes of header must not be able to claim gigabytes.
constexpr uint32_t maxImageSide = 16384;
constexpr uint64_t maxImagePixels = uint64_t(4096) * 4096;

// Whether an image of this size is within both limits (and not empty).
inline bool fitsImageLimits(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= maxImageSide && height <= maxImageSide &&
           width * height <= maxImagePixels;
}

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;           // the file carries an alpha channel (or a transparent colour)
    std::vector<uint32_t> pixels;    // width * height pixels, 0xAARRGGBB; alpha 255 when opaque
};

// The file's kind is told by its first bytes (TGA, which has none, is tried last).
bool decodeImage(const uint8_t* data, size_t size, Image& image);
// Reads the whole file and decodes it. False when it cannot be opened, read or decoded, or is not
// a regular file.
bool decodeImageFile(const char* path, Image& image);

// One decoder per library; each fills `image` completely or returns false.
bool decodeJpeg(const uint8_t* data, size_t size, Image& image);
bool decodePng(const uint8_t* data, size_t size, Image& image);
bool decodeBmpOrTga(const uint8_t* data, size_t size, Image& image);

bool looksLikeJpeg(const uint8_t* data, size_t size);
bool looksLikePng(const uint8_t* data, size_t size);

// Allocates width * height pixels; false (image left empty) when the size is out of bounds or
// the memory cannot be had.
bool allocatePixels(Image& image, uint32_t width, uint32_t height);

}  // namespace image
