// PNG through libpng. Errors inside libpng jump back to the setjmp in decodePng (libpng's own
// jump buffer), which frees the decoder and fails; warnings are dropped. The data is read from
// memory through a reader that never passes the end of the buffer.

#include "platform/image/Image.h"

#include <png.h>

#include <cstring>

namespace image {

namespace {

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void readPngBytes(png_structp png, png_bytep out, size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->position)
        png_error(png, "unexpected end of file");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

void failPng(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, Image& image)
{
    if (!data || size < 8)
        return false;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, ignorePngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{data, size, 0};
    // The row buffer lives in this frame, which an error jumps back into rather than out of, so
    // it is freed on either path.
    std::vector<png_byte> rowBuffer;

    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        image = Image{};
        return false;
    }

    png_set_read_fn(png, &source, readPngBytes);
    png_set_user_limits(png, maxImageSide, maxImageSide);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool transparentColor = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparentColor;

    // Everything becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4 || !allocatePixels(image, width, height))
        png_error(png, "unsupported layout");

    rowBuffer.resize(size_t(width) * 4);
    png_bytep row = rowBuffer.data();
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            uint32_t* pixels = image.pixels.data() + size_t(y) * width;
            // Interlaced passes refine rows already read, so feed the row back in first.
            for (png_uint_32 x = 0; x < width; ++x) {
                const uint32_t p = pixels[x];
                row[x * 4 + 0] = uint8_t(p >> 16);
                row[x * 4 + 1] = uint8_t(p >> 8);
                row[x * 4 + 2] = uint8_t(p);
                row[x * 4 + 3] = uint8_t(p >> 24);
            }
            png_read_row(png, row, nullptr);
            for (png_uint_32 x = 0; x < width; ++x) {
                const png_bytep in = row + x * 4;
                pixels[x] = (uint32_t(in[3]) << 24) | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
            }
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    image.hasAlpha = hasAlpha;
    return true;
}

}  // namespace image
