#pragma once
// How each device format is held by OpenGL, and pixels carried between memory and GL. Memory
// always holds the little-endian layout the format names (0xAARRGGBB for A8R8G8B8, 5-6-5 bits for
// R5G6B5, ...). On the desktop GL stores exactly that layout, so pixels go to and from GL without
// conversion (desktop/GlPixelTransfer.cpp); WebGL 2 has no BGRA layouts, so there they are
// converted on the way (web/GlPixelTransfer.cpp).

#include "platform/gfx/Types.h"
#include "platform/gfx/gl/GlContext.h"

namespace gfx {

struct GlFormat {
    GLenum internalFormat = 0;
    GLenum format = 0;        // client layout for uploads and read-backs
    GLenum type = 0;
    bool opaque = false;      // alpha bits that the format leaves unused: sampling must read alpha 1
};

// False for Unknown and depth formats.
bool glColorFormat(Format format, GlFormat* out);

// Writes width x height pixels, rows `pitch` bytes apart, into level `level` of the texture bound
// to GL_TEXTURE_2D at (x, y).
void uploadPixels(Format format, GLint level, int x, int y, int width, int height, const uint8_t* rows, int pitch);

// Reads width x height pixels at (x, y) of the bound read framebuffer into rows `pitch` bytes
// apart, in GL's row order (the lowest row first).
void readPixels(Format format, int x, int y, int width, int height, uint8_t* rows, int pitch);

// Reads a whole level of a texture into tightly packed rows, top row first.
void readTextureLevel(const GlContext& context, GLuint texture, GLint level, Format format, int width, int height,
                      uint8_t* pixels);

// X8R8G8B8 leaves its top byte undefined; read-backs make it 0 so a black pixel reads as 0 (the
// lens-flare probe compares whole pixel values against 0).
void clearUnusedBytes(Format format, void* rows, int width, int height, int pitch);

}  // namespace gfx
