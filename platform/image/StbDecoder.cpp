// BMP and TGA through stb_image, built here with only those two readers, from memory, with the
// same size limit as the other decoders. stb_image reports failure by returning null.

#include "platform/image/Image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

#include <climits>

namespace image {

bool decodeBmpOrTga(const uint8_t* data, size_t size, Image& image)
{
    if (!data || size == 0 || size > size_t(INT_MAX))
        return false;
    const int length = static_cast<int>(size);
    int width = 0;
    int height = 0;
    int components = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &components))
        return false;
    if (width <= 0 || height <= 0 || uint32_t(width) > maxImageSide || uint32_t(height) > maxImageSide)
        return false;
    stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &components, 4);
    if (!rgba)
        return false;
    const bool ok = allocatePixels(image, uint32_t(width), uint32_t(height));
    if (ok) {
        const size_t count = image.pixels.size();
        for (size_t i = 0; i < count; ++i) {
            const stbi_uc* in = rgba + i * 4;
            image.pixels[i] = (uint32_t(in[3]) << 24) | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
        }
        image.hasAlpha = components == 2 || components == 4;
    }
    stbi_image_free(rgba);
    return ok;
}

}  // namespace image
