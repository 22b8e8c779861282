/*
 * Checks the image, opens the file and lets libpng write the rows, turning a failure into a
 * message with the path. writePng owns the file, the row pointers and the message, and writeRows
 * owns the libpng structures. An error inside libpng goes to onPngError, which stores the text
 * through the pointer given at creation.
 */
#include "tools/capture/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// libpng reports errors here; the message is kept and control returns to writePng's setjmp, so
// a failing write never ends the process.
void onPngError(png_structp png, png_const_charp message)
{
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message;
    // libpng does not allow its error handler to return, so it has to leave by this jump.
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

bool writeRows(FILE* file, const FrameImage& image, png_bytep* rows, PngCompression compression,
               std::string* problem)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, problem, onPngError, onPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // When onPngError jumps, setjmp returns a second time with a nonzero value, and the structures
    // are freed here. The row vector lives in the caller, so the jump skips no destructor.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    if (compression == PngCompression::Fast) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_HUFFMAN_ONLY);
        png_set_compression_mem_level(png, 9);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const FrameImage& image, std::string* error, PngCompression compression)
{
    // Also refuses a pixel buffer that does not match the size, since the row pointers could
    // otherwise reach past its end.
    if (image.width <= 0 || image.height <= 0 || image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) {
        *error = "cannot write " + path + ": the image is empty";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.pixel(0, y));
    std::string problem = "libpng failed";
    bool written = writeRows(file, image, rows.data(), compression, &problem);
    // Buffered bytes may be written only at the close, so a failed close fails the whole write; an
    // earlier libpng message is kept.
    if (std::fclose(file) != 0 && written) {
        problem = std::strerror(errno);
        written = false;
    }
    if (!written)
        *error = "cannot write " + path + ": " + problem;
    return written;
}
