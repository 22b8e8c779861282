/*
 * Turns float pictures into bytes and writes them as JPEG or TGA. Both writers start from toRgb8,
 * so they clamp and round the channels alike. The JPEG goes row by row through libjpeg into an
 * open file, while the TGA is packed and run-length encoded in memory and then written in one
 * piece. Either way a failure to open or write the file comes back as false.
 */
#include "tools/showmaker/Image.h"

#include <cstdio>
#include <fstream>
#include <jpeglib.h>

namespace showmaker {

std::vector<uint8_t> Image::toRgb8() const
{
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels_.size() * 3);
    const auto byte = [](float v) {
        // Clamping comes first because converting a float outside the byte's range is undefined.
        // Adding a half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, which
        // is cut to 255.
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    for (const Color& c : pixels_) {
        rgb.push_back(byte(c.r));
        rgb.push_back(byte(c.g));
        rgb.push_back(byte(c.b));
    }
    return rgb;
}

bool writeJpeg(const Image& image, const std::string& path, int quality)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const std::vector<uint8_t> rgb = image.toRgb8();

    // Our pictures are well-formed in memory, so the library's default error handler (which ends
    // the process) can only be reached by running out of memory.
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it. The compressor keeps a pointer to it, so both live until the end of the
    // function.
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, file);
    compressor.image_width = static_cast<JDIMENSION>(image.width());
    compressor.image_height = static_cast<JDIMENSION>(image.height());
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and also set a quality, so this call stands after the
    // colour space and before jpeg_set_quality.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, quality, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    const size_t stride = static_cast<size_t>(image.width()) * 3;
    // The library advances next_scanline itself with each row written, which is what ends the
    // loop.
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + compressor.next_scanline * stride);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    // The error flag must be read before fclose, after which the file pointer is invalid. Closing
    // can fail too, as it flushes what is still buffered, so both results count.
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

namespace {

// One row as TGA packets: a run packet for two or more equal pixels, a raw packet for the pixels
// between runs, at most 128 pixels each. Packets never cross rows.
void encodeRow(const std::vector<uint32_t>& row, int bytesPerPixel, std::string& out)
{
    const auto put = [&](uint32_t pixel) {
        for (int i = 0; i < bytesPerPixel; ++i)
            out.push_back(static_cast<char>(pixel >> (8 * i)));    // blue, green, red, alpha
    };
    size_t x = 0;
    while (x < row.size()) {
        size_t run = 1;
        while (x + run < row.size() && run < 128 && row[x + run] == row[x])
            ++run;
        if (run >= 2) {
            // The high bit marks a run and the low seven bits hold its length less one: 5 equal
            // pixels give 0x84, and the longest run of 128 gives 0xFF.
            out.push_back(static_cast<char>(0x80 | (run - 1)));
            put(row[x]);
            x += run;
            continue;
        }
        size_t raw = 1;
        // A raw packet stops before a pixel that equals its successor, so that a run packet can
        // start there. For A B C C it takes A and B, then leaves C C to the next turn. The row's
        // last pixel has no successor and is taken.
        while (x + raw < row.size() && raw < 128 && (x + raw + 1 >= row.size() || row[x + raw + 1] != row[x + raw]))
            ++raw;
        out.push_back(static_cast<char>(raw - 1));
        for (size_t i = 0; i < raw; ++i)
            put(row[x + i]);
        x += raw;
    }
}

} // namespace

bool writeTga(const Image& image, const std::string& path, const Image* alpha)
{
    const int bytesPerPixel = alpha != nullptr ? 4 : 3;
    const uint16_t width = static_cast<uint16_t>(image.width());
    const uint16_t height = static_cast<uint16_t>(image.height());
    // The two sizes are 16-bit with the low byte first: a width of 300 (0x012C) is stored as 0x2C,
    // 0x01.
    const char header[18] = {0, 0, 10,    // no identifier, no colour map, run-length encoded true colour
                             0, 0, 0, 0, 0, 0, 0, 0, 0,
                             static_cast<char>(width & 0xFF), static_cast<char>(width >> 8),
                             static_cast<char>(height & 0xFF), static_cast<char>(height >> 8),
                             static_cast<char>(8 * bytesPerPixel),
                             static_cast<char>((alpha != nullptr ? 8 : 0) | 0x20)};    // alpha bits; top row first
    std::string bytes(header, sizeof header);

    const std::vector<uint8_t> rgb = image.toRgb8();
    const std::vector<uint8_t> mask = alpha != nullptr ? alpha->toRgb8() : std::vector<uint8_t>{};
    std::vector<uint32_t> row(width);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const size_t at = (y * width + x) * 3;
            // The mask's red byte is the alpha; a pixel beyond the end of a smaller mask counts as
            // opaque. Without a mask the constant 255 cannot split a run, and encodeRow drops it
            // by writing three bytes.
            const uint32_t a = alpha != nullptr && at < mask.size() ? mask[at] : 255;
            row[x] = a << 24 | uint32_t(rgb[at]) << 16 | uint32_t(rgb[at + 1]) << 8 | rgb[at + 2];
        }
        encodeRow(row, bytesPerPixel, bytes);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace showmaker
