#pragma once
// How each device format is held by OpenGL. Every colour format is stored so that the bytes GL
// reads and writes are exactly the little-endian layout the format names (0xAARRGGBB for
// A8R8G8B8, 5-6-5 bits for R5G6B5, ...), so locked memory goes to and from GL without conversion.

#include "platform/gfx/Types.h"

#include <epoxy/gl.h>

namespace gfx {

struct GlFormat {
    GLenum internalFormat = 0;
    GLenum format = 0;        // client layout for uploads and read-backs
    GLenum type = 0;
    bool opaque = false;      // no alpha in the format: sampling reads alpha 1
};

// False for Unknown and depth formats.
bool glColorFormat(Format format, GlFormat* out);

// X8R8G8B8 leaves its top byte undefined; read-backs make it 0 so a black pixel reads as 0 (the
// lens-flare probe compares whole pixel values against 0).
void clearUnusedBytes(Format format, void* rows, int width, int height, int pitch);

}  // namespace gfx
