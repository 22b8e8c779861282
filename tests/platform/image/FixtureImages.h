/*
 * Builds image files in memory from a Pixels picture, so decoder tests know exactly which pixels
 * went in. Each encoder takes the 0xAARRGGBB words apart into its format's byte order and returns
 * the file as a byte vector. setPngSize and setJpegSize work on such a vector afterwards and
 * change only the header, so the claimed size no longer agrees with the data. The encoders return
 * no error state, and the libjpeg and libpng ones need a picture with non-zero sides.
 */
#pragma once
// Small image files written by the tests themselves: JPEG through libjpeg, PNG through libpng,
// BMP and TGA by hand. Pixels are 0xAARRGGBB, rows from the top.

#include <png.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace fixtures {

// `argb` must hold width * height values, row after row; the encoders index it by width and height
// without checking.
struct Pixels {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> argb;

    static Pixels filled(uint32_t width, uint32_t height, uint32_t color)
    {
        // Widening before the multiplication keeps large sizes from wrapping in 32 bits: 65536 *
        // 65536 would come out as 0.
        return Pixels{width, height, std::vector<uint32_t>(size_t(width) * height, color)};
    }
    // Not bounds-checked: in a picture 3 wide, at(3, 0) is the same pixel as at(0, 1).
    uint32_t& at(uint32_t x, uint32_t y) { return argb[size_t(y) * width + x]; }
};

inline bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing writes out buffered data and can itself fail, so it counts towards the result. It
    // stands first so that the file is closed even after a short write.
    return std::fclose(file) == 0 && ok;
}

// A file that cannot be opened and an empty file both give an empty vector.
inline std::vector<uint8_t> readBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    // An int, so that a 0xFF byte stays distinct from EOF.
    int c;
    while ((c = std::fgetc(file)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    return bytes;
}

// Baseline JPEG at the highest quality without chroma subsampling, so flat colours survive.
// A grey JPEG keeps the red byte of each pixel.
inline std::vector<uint8_t> encodeJpeg(const Pixels& image, bool grey = false)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // Must be in place before jpeg_create_compress, which already reports its errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the memory itself and stores the final
    // pointer and length when compression finishes; the caller then has to free it.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space set above, and resets the sampling factors, so the loop that
    // sets them to 1 has to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int i = 0; i < info.num_components; ++i) {
        info.comp_info[i].h_samp_factor = 1;
        info.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    // Sized for three bytes a pixel; a grey row uses only the first third.
    std::vector<unsigned char> row(size_t(image.width) * 3);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint32_t p = image.argb[size_t(y) * image.width + x];
            if (grey) {
                row[x] = uint8_t(p >> 16);
                continue;
            }
            row[x * 3 + 0] = uint8_t(p >> 16);
            row[x * 3 + 1] = uint8_t(p >> 8);
            row[x * 3 + 2] = uint8_t(p);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    free(out);
    return bytes;
}

// libpng calls this for each piece of output. The vector comes from png_set_write_fn and must live
// until the write struct is destroyed.
inline void appendPngBytes(png_structp png, png_bytep data, size_t length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Passed in place of null, because libpng would then use its own flush, which takes the io pointer
// for a FILE.
inline void flushNothing(png_structp) {}

// 8-bit RGBA when withAlpha, else 8-bit RGB; Adam7-interlaced when asked.
inline std::vector<uint8_t> encodePng(const Pixels& image, bool withAlpha, bool interlaced = false)
{
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, appendPngBytes, flushNothing);
    png_set_IHDR(png, info, image.width, image.height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Returns 7 for Adam7, so the rows are sent seven times.
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    const int channels = withAlpha ? 4 : 3;
    std::vector<png_byte> rows(size_t(image.width) * image.height * channels);
    for (size_t i = 0; i < image.argb.size(); ++i) {
        const uint32_t p = image.argb[i];
        png_byte* out = rows.data() + i * channels;
        out[0] = png_byte(p >> 16);
        out[1] = png_byte(p >> 8);
        out[2] = png_byte(p);
        if (withAlpha)
            out[3] = png_byte(p >> 24);
    }
    // An interlaced image is written whole once per pass; libpng picks each pass's pixels.
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < image.height; ++y)
            png_write_row(png, rows.data() + size_t(y) * image.width * channels);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A palette PNG of up to 256 colours, with a transparency entry per colour whose alpha is below 255.
inline std::vector<uint8_t> encodePalettePng(const Pixels& image)
{
    std::vector<uint32_t> colours;
    std::vector<png_byte> indices;
    for (const uint32_t p : image.argb) {
        size_t i = 0;
        // Entries are numbered in order of first appearance, so colours A, B, A give indices 0, 1,
        // 0. The whole word is compared, so one RGB value with two alphas takes two entries.
        // Indices are stored as bytes, which is why the picture may not have more than 256
        // colours.
        while (i < colours.size() && colours[i] != p)
            ++i;
        if (i == colours.size())
            colours.push_back(p);
        indices.push_back(png_byte(i));
    }
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    for (const uint32_t c : colours) {
        palette.push_back(png_color{png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
        alphas.push_back(png_byte(c >> 24));
    }
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, appendPngBytes, flushNothing);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // The table has an alpha for each colour, 255 included, because its entries are matched to the
    // palette by position.
    png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    png_write_info(png, info);
    for (uint32_t y = 0; y < image.height; ++y)
        png_write_row(png, indices.data() + size_t(y) * image.width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// 24-bit bottom-up BMP.
inline std::vector<uint8_t> encodeBmp(const Pixels& image)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 3 gives 9 bytes, rounded up to 12.
    const uint32_t rowSize = (image.width * 3 + 3) & ~3u;
    const uint32_t dataSize = rowSize * image.height;
    // The zero fill also supplies the row padding and the header fields not set below, among them
    // compression 0, meaning plain rows.
    std::vector<uint8_t> bytes(54 + dataSize, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54 + dataSize);
    // Pixels start after a 14-byte file header and a 40-byte info header. The positive height
    // written below is what marks the rows as bottom-up.
    put32(10, 54);
    put32(14, 40);
    put32(18, image.width);
    put32(22, image.height);
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, dataSize);
    for (uint32_t y = 0; y < image.height; ++y) {
        // The top row goes last: with height 2, y = 0 is written one rowSize after offset 54.
        uint8_t* row = bytes.data() + 54 + size_t(image.height - 1 - y) * rowSize;
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint32_t p = image.argb[size_t(y) * image.width + x];
            row[x * 3 + 0] = uint8_t(p);
            row[x * 3 + 1] = uint8_t(p >> 8);
            row[x * 3 + 2] = uint8_t(p >> 16);
        }
    }
    return bytes;
}

// Uncompressed 32-bit top-down TGA (with alpha).
inline std::vector<uint8_t> encodeTga(const Pixels& image)
{
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    // Sizes are 16-bit, low byte first, so neither side may exceed 65535.
    bytes[12] = uint8_t(image.width);
    bytes[13] = uint8_t(image.width >> 8);
    bytes[14] = uint8_t(image.height);
    bytes[15] = uint8_t(image.height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;    // 8 alpha bits, top-left origin
    for (const uint32_t p : image.argb) {
        bytes.push_back(uint8_t(p));
        bytes.push_back(uint8_t(p >> 8));
        bytes.push_back(uint8_t(p >> 16));
        bytes.push_back(uint8_t(p >> 24));
    }
    return bytes;
}

inline uint32_t pngCrc(const uint8_t* data, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // One bit at a time: 0 - (crc & 1) is all ones when the low bit is set and zero otherwise,
        // so the polynomial is applied only when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Rewrites a PNG's IHDR width and height and fixes the chunk's CRC, so the size is what a reader
// meets first.
inline void setPngSize(std::vector<uint8_t>& png, uint32_t width, uint32_t height)
{
    auto put32 = [&](size_t at, uint32_t v) {
        // PNG numbers are stored high byte first, the reverse of put32 in encodeBmp.
        for (int i = 0; i < 4; ++i)
            png[at + i] = uint8_t(v >> (8 * (3 - i)));
    };
    put32(16, width);
    put32(20, height);
    // Comes after both sizes are written, because the sum covers them: 17 bytes from offset 12,
    // the chunk's 4-byte type and 13 bytes of data. The vector must begin with the signature and
    // IHDR, as encodePng's output does.
    put32(29, pngCrc(png.data() + 12, 17));
}

// Rewrites a baseline JPEG's frame header (SOF0) size.
inline bool setJpegSize(std::vector<uint8_t>& jpeg, uint16_t width, uint16_t height)
{
    // Starts after the two-byte start marker and takes the first FF C0 it meets. The height sits 5
    // bytes after the marker's start and the width 7, behind the segment length and the precision.
    // The loop bound keeps those writes inside the vector; if no marker is found, nothing is
    // changed.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = uint8_t(height >> 8);
            jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8);
            jpeg[i + 8] = uint8_t(width);
            return true;
        }
    }
    return false;
}

// A fresh directory for one test's files.
inline std::string scratchDirectory(const std::string& name)
{
    // The process id keeps test programs running side by side apart; within one process, `name`
    // has to tell the tests apart.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("sarvelin-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path.string();
}

}  // namespace fixtures
