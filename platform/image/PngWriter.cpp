/*
 * Writes a block of RGB or RGBA bytes to a PNG file. writePngFile checks the description, opens
 * the file and builds the table of row pointers, then writeRows drives libpng over it. An error
 * inside libpng jumps back into writeRows, and its message travels through the shared `problem`
 * string into the caller's *error.
 */
#include "platform/image/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace image {

namespace {

// libpng reports errors here; the message is kept and control returns to writeRows' setjmp, so
// a failing write never ends the process.
void onPngError(png_structp png, png_const_charp message)
{
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

bool writeRows(FILE* file, const PngPixels& pixels, png_bytep* rows, PngCompression compression,
               std::string* problem)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, problem, onPngError, onPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // Errors raised by the calls below land here. The row table and the file belong to the caller,
    // so the jump skips no destructor and the caller still closes the file.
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
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
                 pixels.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePngFile(const std::string& path, const PngPixels& pixels, std::string* error, PngCompression compression)
{
    // Rows may be padded but not short: 10 RGB pixels need a rowBytes of at least 30, and with 32
    // the last two bytes are passed over.
    if (pixels.width <= 0 || pixels.height <= 0 || (pixels.channels != 3 && pixels.channels != 4) ||
        !pixels.bytes || pixels.rowBytes < static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.channels)) {
        *error = "cannot write " + path + ": the image is empty";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(pixels.height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(pixels.bytes + y * pixels.rowBytes);
    // This text stands when libpng fails without reporting a message.
    std::string problem = "libpng failed";
    bool written = writeRows(file, pixels, rows.data(), compression, &problem);
    // Closing flushes buffered bytes, so a full disk may show only here. An earlier libpng message
    // is kept, as it names the first cause.
    if (std::fclose(file) != 0 && written) {
        problem = std::strerror(errno);
        written = false;
    }
    if (!written)
        *error = "cannot write " + path + ": " + problem;
    return written;
}

}  // namespace image
