// Pixels between memory and desktop OpenGL: GL holds every format in the very layout memory does
// (BGRA and the _REV packed types), so they are copied as they are.

#include "platform/gfx/gl/GlFormat.h"

namespace gfx {

// Depth formats and Unknown return false and leave *out as it was. The transfers below do not
// check the result, so they must be given colour formats.
bool glColorFormat(Format format, GlFormat* out)
{
    switch (format) {
    // _REV puts the first component, blue, in the lowest bits: the word 0xFF102030 is alpha FF,
    // red 10, green 20, blue 30.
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

void uploadPixels(Format format, GLint level, int x, int y, int width, int height, const uint8_t* rows, int pitch)
{
    GlFormat gl;
    glColorFormat(format, &gl);
    // GL counts row length in pixels: a pitch of 1024 bytes at 4 bytes a pixel gives 256. It goes
    // back to 0, meaning the width given, for later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / bytesPerPixel(format));
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, gl.format, gl.type, rows);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void readPixels(Format format, int x, int y, int width, int height, uint8_t* rows, int pitch)
{
    GlFormat gl;
    glColorFormat(format, &gl);
    glPixelStorei(GL_PACK_ROW_LENGTH, pitch / bytesPerPixel(format));
    // Reads the bound read framebuffer, with y in GL's own rows.
    glReadPixels(x, y, width, height, gl.format, gl.type, rows);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

void readTextureLevel(const GlContext&, GLuint texture, GLint level, Format format, int, int, uint8_t* pixels)
{
    GlFormat gl;
    glColorFormat(format, &gl);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Fetches the whole level, so the size arguments go unused and pixels must have room for all
    // of it.
    glGetTexImage(GL_TEXTURE_2D, level, gl.format, gl.type, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace gfx
