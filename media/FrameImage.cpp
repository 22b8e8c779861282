/*
 * Copies 32-bit pixels from a locked surface into a packed RGB image.
 */
#include "media/FrameImage.h"

#include <cstring>

void copyLockedPixels(const gfx::LockedRect& locked, FrameImage& image)
{
    for (int y = 0; y < image.height; ++y) {
        // Rows are found by pitch, which may exceed width x 4.
        const auto* row = static_cast<const uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch;
        uint8_t* out = image.pixel(0, y);
        for (int x = 0; x < image.width; ++x) {
            uint32_t value = 0;
            // memcpy reads the word whatever its alignment; 0x00112233 then gives 0x11, 0x22,
            // 0x33.
            std::memcpy(&value, row + x * 4, 4);
            out[x * 3] = static_cast<uint8_t>(value >> 16);
            out[x * 3 + 1] = static_cast<uint8_t>(value >> 8);
            out[x * 3 + 2] = static_cast<uint8_t>(value);
        }
    }
}

bool readBackBuffer(gfx::Surface* backBuffer, FrameImage& image)
{
    gfx::LockedRect locked;
    if (gfx::failed(backBuffer->lockRect(&locked, nullptr, gfx::LockReadOnly)))
        return false;
    // The image's own size sets how much is read, so it must match the surface beforehand.
    copyLockedPixels(locked, image);
    backBuffer->unlockRect();
    return true;
}
