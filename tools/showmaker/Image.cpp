#include "tools/showmaker/Image.h"

#include <cstdio>
#include <jpeglib.h>

namespace showmaker {

std::vector<uint8_t> Image::toRgb8() const
{
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels_.size() * 3);
    const auto byte = [](float v) {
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
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, file);
    compressor.image_width = static_cast<JDIMENSION>(image.width());
    compressor.image_height = static_cast<JDIMENSION>(image.height());
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, quality, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    const size_t stride = static_cast<size_t>(image.width()) * 3;
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + compressor.next_scanline * stride);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

} // namespace showmaker
