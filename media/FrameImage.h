#pragma once
// One captured frame: 8-bit red, green, blue, top row first, rows packed.

#include "platform/gfx/Device.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;       // width x height x 3

    void resize(int newWidth, int newHeight)
    {
        width = newWidth;
        height = newHeight;
        rgb.assign(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight) * 3, 0);
    }
    uint8_t* pixel(int x, int y) { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
    const uint8_t* pixel(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

// Locked pixels of 0x00RRGGBB words, rows `pitch` bytes apart, into the image (sized to them).
void copyLockedPixels(const gfx::LockedRect& locked, FrameImage& image);

// Reads the back buffer (image sized to it) as RGB, top row first. False when it cannot be locked.
bool readBackBuffer(gfx::Surface* backBuffer, FrameImage& image);
