// Pixels between memory and WebGL 2, which has no BGRA layouts and no _REV packed types: 32-bit
// pixels go up as RGBA (or RGB for X8R8G8B8, whose spare byte must sample as opaque), the 16-bit
// ones with their fields turned into GL's order, and everything comes back as RGBA bytes, the one
// read-back layout WebGL always offers, packed into the format on the way.

#include "platform/gfx/gl/GlFormat.h"

#include <vector>

namespace gfx {

bool glColorFormat(Format format, GlFormat* out)
{
    switch (format) {
    case Format::A8R8G8B8:
        *out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
        return true;
    case Format::X8R8G8B8:
        *out = {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, false};
        return true;
    case Format::R5G6B5:
        *out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false};
        return true;
    case Format::A1R5G5B5:
        *out = {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, false};
        return true;
    case Format::A4R4G4B4:
        *out = {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, false};
        return true;
    case Format::D16:
    case Format::D24S8:
    case Format::Unknown:
        break;
    }
    return false;
}

namespace {

uint16_t load16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void store16(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

// One pixel of memory in GL's upload layout; returns the bytes written.
int toGl(Format format, const uint8_t* in, uint8_t* out)
{
    switch (format) {
    case Format::A8R8G8B8:
        out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3];
        return 4;
    case Format::X8R8G8B8:
        out[0] = in[2], out[1] = in[1], out[2] = in[0];
        return 3;
    case Format::A1R5G5B5: {
        const uint16_t v = load16(in);
        store16(out, ((v & 0x7FFFu) << 1) | (v >> 15));
        return 2;
    }
    case Format::A4R4G4B4: {
        const uint16_t v = load16(in);
        store16(out, ((v << 4) | (v >> 12)) & 0xFFFFu);
        return 2;
    }
    default:
        out[0] = in[0], out[1] = in[1];
        return 2;
    }
}

// One RGBA read-back pixel in the format's memory layout.
void fromGl(Format format, const uint8_t* rgba, uint8_t* out)
{
    const uint32_t r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
    switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        out[0] = static_cast<uint8_t>(b), out[1] = static_cast<uint8_t>(g), out[2] = static_cast<uint8_t>(r);
        out[3] = static_cast<uint8_t>(a);
        break;
    case Format::R5G6B5:
        store16(out, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        break;
    case Format::A1R5G5B5:
        store16(out, ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        break;
    case Format::A4R4G4B4:
        store16(out, ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
        break;
    default:
        break;
    }
}

}  // namespace

void uploadPixels(Format format, GLint level, int x, int y, int width, int height, const uint8_t* rows, int pitch)
{
    GlFormat gl;
    glColorFormat(format, &gl);
    const int bpp = bytesPerPixel(format);
    std::vector<uint8_t> converted(size_t(width) * height * 4);
    uint8_t* out = converted.data();
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = rows + size_t(row) * pitch;
        for (int column = 0; column < width; ++column, in += bpp)
            out += toGl(format, in, out);
    }
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, gl.format, gl.type, converted.data());
}

void readPixels(Format format, int x, int y, int width, int height, uint8_t* rows, int pitch)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const int bpp = bytesPerPixel(format);
    const uint8_t* in = rgba.data();
    for (int row = 0; row < height; ++row) {
        uint8_t* out = rows + size_t(row) * pitch;
        for (int column = 0; column < width; ++column, in += 4, out += bpp)
            fromGl(format, in, out);
    }
}

// WebGL reads textures only through a framebuffer: the level is attached to the context's read
// framebuffer for the read.
void readTextureLevel(const GlContext& context, GLuint texture, GLint level, Format format, int width, int height,
                      uint8_t* pixels)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, context.readFramebuffer());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    readPixels(format, 0, 0, width, height, pixels, width * bytesPerPixel(format));
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

}  // namespace gfx
