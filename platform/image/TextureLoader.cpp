/*
 * Turns a decoded image, or an image file, into a device texture with its mip chain.
 * createTextureFromFile decodes and passes on to createTextureFromImage, which settles size,
 * format and level count, then scales and keys the pixels. Each level is locked, stored and
 * unlocked before the pixels are halved for the next. The pixels stay 32-bit until storePixels
 * converts them, so the loss of a 16-bit format does not build up down the chain. The caller's
 * pointer stays null until the last level has been unlocked without failure.
 */
#include "platform/image/TextureLoader.h"

#include "platform/image/Image.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace image {

namespace {

// Counts the levels down to 1 x 1, halving each side with rounding down and holding it at 1: 5 x 3
// goes to 2 x 1 and then 1 x 1, so 3 levels.
uint32_t fullChainLength(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    while (width > 1 || height > 1) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}

// Point sampling: every target texel takes the source texel under its centre.
void scalePoint(const Image& source, uint32_t width, uint32_t height, std::vector<uint32_t>& out)
{
    out.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        // The centre (y + 0.5) / height is doubled above and below to stay in whole numbers.
        // Scaling 4 rows to 2 takes rows 1 and 3. As 2y + 1 is less than 2 * height, the result
        // stays below source.height and needs no clamp.
        const uint32_t sy = uint32_t((uint64_t(y) * 2 + 1) * source.height / (uint64_t(height) * 2));
        const uint32_t* sourceRow = source.pixels.data() + size_t(sy) * source.width;
        uint32_t* row = out.data() + size_t(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t sx = uint32_t((uint64_t(x) * 2 + 1) * source.width / (uint64_t(width) * 2));
            row[x] = sourceRow[sx];
        }
    }
}

// The next mip level: each texel is the average of the (up to) 2 x 2 texels it covers.
void halve(const std::vector<uint32_t>& above, uint32_t width, uint32_t height, std::vector<uint32_t>& out,
           uint32_t& outWidth, uint32_t& outHeight)
{
    // These sides must shrink by the same rule as in fullChainLength, or the chain would not end
    // at 1 x 1 on its last level.
    outWidth = width > 1 ? width / 2 : 1;
    outHeight = height > 1 ? height / 2 : 1;
    out.resize(size_t(outWidth) * outHeight);
    for (uint32_t y = 0; y < outHeight; ++y) {
        // A side of 1 has no second row or column, so the same one is read twice. The sum then
        // still has four terms and the division by 4 holds.
        const uint32_t y0 = height > 1 ? y * 2 : 0;
        const uint32_t y1 = height > 1 ? y * 2 + 1 : 0;
        for (uint32_t x = 0; x < outWidth; ++x) {
            const uint32_t x0 = width > 1 ? x * 2 : 0;
            const uint32_t x1 = width > 1 ? x * 2 + 1 : 0;
            const uint32_t texels[4] = {above[size_t(y0) * width + x0], above[size_t(y0) * width + x1],
                                        above[size_t(y1) * width + x0], above[size_t(y1) * width + x1]};
            uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 0;
                for (const uint32_t t : texels)
                    sum += (t >> shift) & 0xFF;
                // Adding 2 rounds to nearest: 0, 0, 0 and 2 give 1. The largest sum, 1020, gives
                // 255, so a channel cannot spill into the next.
                result |= ((sum + 2) / 4) << shift;
            }
            out[size_t(y) * outWidth + x] = result;
        }
    }
}

uint16_t toR5G6B5(uint32_t p)
{
    // Each channel keeps its top bits, without rounding: 0xFFFF8040 becomes 0xFC08. Alpha is
    // dropped.
    return uint16_t(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
}

uint16_t toA1R5G5B5(uint32_t p)
{
    // Alpha keeps only its top bit, so 128 and above is opaque and 127 and below transparent.
    return uint16_t(((p >> 16) & 0x8000) | ((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F));
}

uint16_t toA4R4G4B4(uint32_t p)
{
    return uint16_t(((p >> 16) & 0xF000) | ((p >> 12) & 0x0F00) | ((p >> 8) & 0x00F0) | ((p >> 4) & 0x000F));
}

// The top bits are repeated in the low ones so that the range is filled: 31 becomes 255, where a
// plain shift would stop at 248, and 0 stays 0.
uint32_t expand5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t expand6(uint32_t v) { return (v << 2) | (v >> 4); }

}  // namespace

gfx::Format ownFormat(const Image& image, uint32_t colorKey)
{
    return image.hasAlpha || colorKey != 0 ? gfx::Format::A8R8G8B8 : gfx::Format::X8R8G8B8;
}

bool storePixels(const uint32_t* pixels, uint32_t width, uint32_t height, gfx::Format format, void* texels,
                 int32_t pitch)
{
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t* in = pixels + size_t(y) * width;
        // The pitch is signed and counts bytes, so it is applied to a byte pointer with a signed
        // row number. Rows may be wider than their pixels.
        uint8_t* row = static_cast<uint8_t*>(texels) + ptrdiff_t(y) * pitch;
        switch (format) {
        case gfx::Format::A8R8G8B8:
            std::memcpy(row, in, size_t(width) * 4);
            break;
        case gfx::Format::X8R8G8B8:
            for (uint32_t x = 0; x < width; ++x) {
                // The unused top byte is set to 255, so a reader that takes it for alpha sees an
                // opaque texel.
                const uint32_t p = in[x] | 0xFF000000u;
                std::memcpy(row + x * 4, &p, 4);
            }
            break;
        case gfx::Format::R5G6B5:
        case gfx::Format::A1R5G5B5:
        case gfx::Format::A4R4G4B4:
            for (uint32_t x = 0; x < width; ++x) {
                const uint16_t t = format == gfx::Format::R5G6B5     ? toR5G6B5(in[x])
                                   : format == gfx::Format::A1R5G5B5 ? toA1R5G5B5(in[x])
                                                                     : toA4R4G4B4(in[x]);
                std::memcpy(row + x * 2, &t, 2);
            }
            break;
        default:
            return false;
        }
    }
    return true;
}

uint32_t texelToArgb(const void* texel, gfx::Format format)
{
    // Texels are copied out with memcpy, since the pointer carries no promise of alignment.
    uint32_t t32 = 0;
    uint16_t t16 = 0;
    switch (format) {
    case gfx::Format::A8R8G8B8:
        std::memcpy(&t32, texel, 4);
        return t32;
    case gfx::Format::X8R8G8B8:
        std::memcpy(&t32, texel, 4);
        return t32 | 0xFF000000u;
    case gfx::Format::R5G6B5:
        std::memcpy(&t16, texel, 2);
        return 0xFF000000u | (expand5(t16 >> 11) << 16) | (expand6((t16 >> 5) & 0x3F) << 8) | expand5(t16 & 0x1F);
    case gfx::Format::A1R5G5B5:
        std::memcpy(&t16, texel, 2);
        return ((t16 & 0x8000) ? 0xFF000000u : 0u) | (expand5((t16 >> 10) & 0x1F) << 16) |
               (expand5((t16 >> 5) & 0x1F) << 8) | expand5(t16 & 0x1F);
    case gfx::Format::A4R4G4B4:
        std::memcpy(&t16, texel, 2);
        // Multiplying by 0x11 repeats the four bits: 0xA becomes 0xAA and 0xF becomes 0xFF, so
        // full stays full.
        return (uint32_t((t16 >> 12) & 0xF) * 0x11u << 24) | (uint32_t((t16 >> 8) & 0xF) * 0x11u << 16) |
               (uint32_t((t16 >> 4) & 0xF) * 0x11u << 8) | uint32_t(t16 & 0xF) * 0x11u;
    default:
        return 0;
    }
}

gfx::Result createTextureFromImage(gfx::Device* device, const Image& image, const TextureRequest& request,
                                   gfx::Texture** texture)
{
    if (!texture)
        return gfx::InvalidCall;
    *texture = nullptr;
    if (!device || image.width == 0 || image.height == 0)
        return gfx::InvalidCall;
    const uint32_t width = request.width ? request.width : image.width;
    const uint32_t height = request.height ? request.height : image.height;
    if (width > maxImageSide || height > maxImageSide)
        return gfx::InvalidCall;
    const gfx::Format format = request.format == gfx::Format::Unknown ? ownFormat(image, request.colorKey)
                                                                      : request.format;
    if (gfx::bytesPerPixel(format) == 0 || gfx::isDepthFormat(format))
        return gfx::InvalidCall;
    const uint32_t chain = fullChainLength(width, height);
    // Asking for more levels than the chain has gives the whole chain: a 4 x 4 texture has 3, so a
    // request for 8 makes 3.
    const uint32_t levels = request.mipLevels == 0 || request.mipLevels > chain ? chain : request.mipLevels;

    std::vector<uint32_t> level;
    std::vector<uint32_t> next;
    try {
        if (width == image.width && height == image.height)
            level = image.pixels;
        else
            scalePoint(image, width, height, level);
    } catch (const std::bad_alloc&) {
        return gfx::OutOfVideoMemory;
    }
    // Keying comes after scaling, which is harmless because point sampling makes no new colours,
    // and before halving, so keyed texels average into lower levels as transparency. The match
    // includes alpha: the key 0xFFFF00FF leaves 0xFEFF00FF alone.
    if (request.colorKey != 0) {
        for (uint32_t& p : level) {
            if (p == request.colorKey)
                p = 0;
        }
    }

    gfx::Texture* made = nullptr;
    const gfx::Result created = device->createTexture(width, height, levels, request.usage, format, request.pool, &made);
    // A device that reports success but hands out no texture counts as a failure too.
    if (gfx::failed(created) || !made)
        return gfx::failed(created) ? created : gfx::Fail;

    uint32_t levelWidth = width;
    uint32_t levelHeight = height;
    for (uint32_t i = 0; i < levels; ++i) {
        gfx::LockedRect locked;
        gfx::Result result = made->lockRect(i, &locked, nullptr, gfx::LockNone);
        if (!gfx::failed(result)) {
            storePixels(level.data(), levelWidth, levelHeight, format, locked.bits, locked.pitch);
            result = made->unlockRect(i);
        }
        // Catches a failed lock as well as a failed unlock. The texture has not been handed out
        // yet, so its reference must be given up here.
        if (gfx::failed(result)) {
            made->release();
            return result;
        }
        if (i + 1 < levels) {
            uint32_t nextWidth = 0;
            uint32_t nextHeight = 0;
            halve(level, levelWidth, levelHeight, next, nextWidth, nextHeight);
            // halve reads one buffer while it fills the other, so the two must stay distinct.
            // Swapping makes the new level current and keeps the old memory for reuse.
            level.swap(next);
            levelWidth = nextWidth;
            levelHeight = nextHeight;
        }
    }
    *texture = made;
    return gfx::Ok;
}

gfx::Result createTextureFromFile(gfx::Device* device, const char* path, const TextureRequest& request,
                                  gfx::Texture** texture)
{
    // Cleared before the other checks, so the caller finds null even when the device or path is
    // missing.
    if (texture)
        *texture = nullptr;
    if (!device || !path || !texture)
        return gfx::InvalidCall;
    Image image;
    if (!decodeImageFile(path, image))
        return gfx::Fail;
    return createTextureFromImage(device, image, request, texture);
}

}  // namespace image
