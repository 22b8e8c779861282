// BMP and TGA through stb_image, built here with only those two readers, with the same size
// limits as the other decoders. stb_image reports failure by returning null, but it pads a file
// that ends early with zeros (or leaves rows unwritten) and reports success. So the data is
// checked before decoding: the header says how many bytes the pixels need (at least, for a
// run-length TGA, one packet per 128 pixels), and a file shorter than that is refused without
// allocating anything. The decoder then reads through callbacks that note any read past the end,
// which catches a run-length file that ends early.

#include "platform/image/Image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace image {

namespace {

uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// The fewest bytes a BMP of this header needs: the header itself, then its pixel offset and every
// row up to the last pixel (the last row's padding may be missing). Only the header when it is
// a kind stb_image refuses itself: run-length (1, 2) and embedded (4 and up). stb_image reads
// the compression as a signed number, so it takes any value with the top bit set for plain rows:
// a header of 34 bytes with such a value and large sides made it decode millions of zeros.
uint64_t bmpBytesNeeded(const uint8_t* data, size_t size)
{
    constexpr uint64_t coreHeader = 26;     // file header and the 12-byte core header
    constexpr uint64_t infoHeader = 34;     // file header and the fields read here of a larger one
    if (size < 18)
        return infoHeader;
    const uint32_t offset = le32(data + 10);
    const uint32_t headerSize = le32(data + 14);
    uint64_t width = 0, height = 0, bits = 0, compression = 0;
    if (headerSize == 12) {
        if (size < coreHeader)
            return coreHeader;
        width = le16(data + 18);
        height = le16(data + 20);
        bits = le16(data + 24);
    } else {
        if (size < infoHeader)
            return infoHeader;
        width = static_cast<uint64_t>(std::llabs(static_cast<int32_t>(le32(data + 18))));
        height = static_cast<uint64_t>(std::llabs(static_cast<int32_t>(le32(data + 22))));
        bits = le16(data + 28);
        compression = le32(data + 30);
    }
    const auto kind = static_cast<int32_t>(compression);
    if (kind == 1 || kind == 2 || kind >= 4)
        return infoHeader;
    if (width == 0 || height == 0)
        return infoHeader;
    const uint64_t rowBytes = (width * bits + 31) / 32 * 4;
    return uint64_t(offset) + rowBytes * (height - 1) + (width * bits + 7) / 8;
}

// The fewest bytes a TGA of this header needs: header, id, colour map and pixels, where a
// run-length image needs at least one packet (a count byte and one pixel) per 128 pixels.
uint64_t tgaBytesNeeded(const uint8_t* data, size_t size)
{
    constexpr uint64_t headerSize = 18;
    if (size < headerSize)
        return headerSize;
    const uint32_t kind = data[2];
    const uint64_t mapEntries = data[1] ? le16(data + 5) : 0;
    const uint64_t mapBytes = mapEntries * ((data[7] + 7u) / 8);
    const uint64_t width = le16(data + 12);
    const uint64_t height = le16(data + 14);
    const uint64_t pixelBytes = (data[16] + 7u) / 8;
    const uint64_t pixels = width * height;
    const uint64_t header = headerSize + uint64_t(data[0]) + mapBytes;
    if (kind >= 1 && kind <= 3)
        return header + pixels * pixelBytes;
    if (kind >= 9 && kind <= 11)
        return header + (pixels + 127) / 128 * (1 + pixelBytes);
    return header;
}

// stb_image reads through these, from memory; a read asked for when nothing is left marks the
// file as cut short (stb_image would go on with zeros).
struct Source {
    const uint8_t* data;
    size_t size;
    size_t position;
    bool cutShort;
};

int readSource(void* user, char* out, int count)
{
    auto* source = static_cast<Source*>(user);
    const size_t left = source->size - source->position;
    if (left == 0 && count > 0)
        source->cutShort = true;
    const size_t n = std::min(left, static_cast<size_t>(std::max(count, 0)));
    std::memcpy(out, source->data + source->position, n);
    source->position += n;
    return static_cast<int>(n);
}

void skipSource(void* user, int count)
{
    auto* source = static_cast<Source*>(user);
    if (count > 0)
        source->position = std::min(source->size, source->position + static_cast<size_t>(count));
}

int sourceAtEnd(void* user)
{
    const auto* source = static_cast<const Source*>(user);
    return source->position >= source->size;
}

const stbi_io_callbacks sourceCallbacks = {readSource, skipSource, sourceAtEnd};

}  // namespace

bool decodeBmpOrTga(const uint8_t* data, size_t size, Image& image)
{
    if (!data || size == 0 || size > size_t(INT_MAX))
        return false;
    int width = 0;
    int height = 0;
    int components = 0;
    Source source{data, size, 0, false};
    if (!stbi_info_from_callbacks(&sourceCallbacks, &source, &width, &height, &components))
        return false;
    if (width <= 0 || height <= 0 || !fitsImageLimits(uint32_t(width), uint32_t(height)))
        return false;
    // stb_image takes a file for a BMP by its "BM" (no TGA can start so), for a TGA otherwise.
    const bool bmp = data[0] == 'B' && size > 1 && data[1] == 'M';
    if ((bmp ? bmpBytesNeeded(data, size) : tgaBytesNeeded(data, size)) > size)
        return false;

    source = Source{data, size, 0, false};
    stbi_uc* rgba = stbi_load_from_callbacks(&sourceCallbacks, &source, &width, &height, &components, 4);
    if (!rgba)
        return false;
    const bool ok = !source.cutShort && allocatePixels(image, uint32_t(width), uint32_t(height));
    if (ok) {
        const size_t count = image.pixels.size();
        for (size_t i = 0; i < count; ++i) {
            const stbi_uc* in = rgba + i * 4;
            image.pixels[i] = (uint32_t(in[3]) << 24) | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
        }
        image.hasAlpha = components == 2 || components == 4;
    }
    stbi_image_free(rgba);
    return ok;
}

}  // namespace image
