/*
 * Zeroes the spare byte of X8R8G8B8 pixels in place; other formats stay unchanged.
 */
#include "platform/gfx/gl/GlFormat.h"

#include <cstring>

namespace gfx {

void clearUnusedBytes(Format format, void* rows, int width, int height, int pitch)
{
    if (format != Format::X8R8G8B8)
        return;
    auto* row = static_cast<uint8_t*>(rows);
    // Little-endian pixels keep their top byte at offset 3; padding beyond width is left alone.
    for (int y = 0; y < height; ++y, row += pitch)
        for (int x = 0; x < width; ++x)
            row[x * 4 + 3] = 0;
}

}  // namespace gfx
