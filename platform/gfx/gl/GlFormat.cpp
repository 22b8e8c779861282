#include "platform/gfx/gl/GlFormat.h"

#include <cstring>

namespace gfx {

bool glColorFormat(Format format, GlFormat* out)
{
    switch (format) {
    case Format::A8R8G8B8:
        *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false};
        return true;
    case Format::X8R8G8B8:
        *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true};
        return true;
    case Format::R5G6B5:
        *out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true};
        return true;
    case Format::A1R5G5B5:
        *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false};
        return true;
    case Format::A4R4G4B4:
        *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
        return true;
    case Format::D16:
    case Format::D24S8:
    case Format::Unknown:
        break;
    }
    return false;
}

void clearUnusedBytes(Format format, void* rows, int width, int height, int pitch)
{
    if (format != Format::X8R8G8B8)
        return;
    auto* row = static_cast<uint8_t*>(rows);
    for (int y = 0; y < height; ++y, row += pitch)
        for (int x = 0; x < width; ++x)
            row[x * 4 + 3] = 0;
}

}  // namespace gfx
