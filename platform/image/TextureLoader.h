#pragma once
// The texture-file loader: an image file turned into a device texture of a requested size,
// format, pool and mip chain, with an optional colour key. It stands where the show's drawing
// code expects the platform's texture-file loader; pictures and surface images are all made here.

#include "platform/gfx/Device.h"

#include <cstdint>

namespace image {

struct Image;

struct TextureRequest {
    uint32_t width = 0;                         // 0: the file's own width
    uint32_t height = 0;                        // 0: the file's own height
    uint32_t mipLevels = 0;                     // 0: the full chain down to 1 x 1
    uint32_t usage = gfx::UsageNone;
    gfx::Format format = gfx::Format::Unknown;  // Unknown: the file's own (see below)
    gfx::Pool pool = gfx::Pool::Managed;
    // 0xAARRGGBB; texels equal to it (compared as A8R8G8B8) become transparent black. 0 = none.
    uint32_t colorKey = 0;
};

// The file's own format: X8R8G8B8 for an opaque image, A8R8G8B8 for one with alpha, and also
// A8R8G8B8 when a colour key is given, since keyed texels need an alpha channel to vanish.
gfx::Format ownFormat(const Image& image, uint32_t colorKey);

// Decodes the file and makes the texture. The image is scaled with point sampling when the
// request gives a size; lower mip levels are 2 x 2 box averages of the level above.
// Returns gfx::Ok and hands out one reference, or a failure result (missing or undecodable file,
// a size beyond the image limit, or the device's own error) with *texture left null.
gfx::Result createTextureFromFile(gfx::Device* device, const char* path, const TextureRequest& request,
                                  gfx::Texture** texture);

// The same from an image already decoded.
gfx::Result createTextureFromImage(gfx::Device* device, const Image& image, const TextureRequest& request,
                                   gfx::Texture** texture);

// Writes 0xAARRGGBB pixels into `texels` (rows `pitch` bytes apart) in the given colour format.
// False for formats that are not colour formats.
bool storePixels(const uint32_t* pixels, uint32_t width, uint32_t height, gfx::Format format, void* texels,
                 int32_t pitch);

// Reads one texel of the given colour format back as 0xAARRGGBB (opaque for formats without alpha).
uint32_t texelToArgb(const void* texel, gfx::Format format);

}  // namespace image
