// Decoding image files: each supported kind gives its pixels, and damaged or absurd files fail
// without ending the process.

#include "platform/image/FixtureImages.h"
#include "platform/image/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using fixtures::Pixels;

// A 3 x 2 picture with distinct corners.
Pixels sampleImage(bool withAlpha)
{
    Pixels p = Pixels::filled(3, 2, 0xFF808080u);
    p.at(0, 0) = 0xFFFF0000u;
    p.at(2, 0) = withAlpha ? 0x4000FF00u : 0xFF00FF00u;
    p.at(0, 1) = withAlpha ? 0x000000FFu : 0xFF0000FFu;
    p.at(2, 1) = 0xFFFFFFFFu;
    return p;
}

bool decode(const std::vector<uint8_t>& bytes, image::Image& out)
{
    return image::decodeImage(bytes.data(), bytes.size(), out);
}

// A TGA header: image kind (2 plain colour, 10 run-length colour), size and bits per pixel, with
// the given bytes after it.
std::vector<uint8_t> tgaFile(uint8_t kind, uint16_t width, uint16_t height, uint8_t bits,
                             const std::vector<uint8_t>& data = {})
{
    std::vector<uint8_t> bytes = {0, 0, kind, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8),
                                  uint8_t(height), uint8_t(height >> 8), bits, 0x20};
    for (const uint8_t byte : data)
        bytes.push_back(byte);
    return bytes;
}

std::vector<uint8_t> cut(const std::vector<uint8_t>& bytes, size_t keep)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min(keep, bytes.size()));
}

int channelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

TEST(ImageDecode, LosslessKindsGiveExactPixelsAndTellWhetherTheyHaveAlpha)
{
    struct Case {
        const char* kind;
        std::vector<uint8_t> bytes;
        bool hasAlpha;
    };
    const Case cases[] = {
        {"PNG with alpha", fixtures::encodePng(sampleImage(true), true), true},
        {"PNG without alpha", fixtures::encodePng(sampleImage(false), false), false},
        {"interlaced PNG", fixtures::encodePng(sampleImage(true), true, true), true},
        {"palette PNG with transparent entries", fixtures::encodePalettePng(sampleImage(true)), true},
        {"BMP", fixtures::encodeBmp(sampleImage(false)), false},
        {"TGA with alpha", fixtures::encodeTga(sampleImage(true)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        image::Image out;
        ASSERT_TRUE(decode(c.bytes, out));
        EXPECT_EQ(out.hasAlpha, c.hasAlpha);
        ASSERT_EQ(out.width, 3u);
        ASSERT_EQ(out.height, 2u);
        EXPECT_EQ(out.pixels, sampleImage(c.hasAlpha).argb);
    }
}

TEST(ImageDecode, JpegGivesOpaquePixelsCloseToTheOriginal)
{
    Pixels flat = Pixels::filled(16, 8, 0xFF3060C0u);
    for (uint32_t x = 8; x < 16; ++x) {
        for (uint32_t y = 0; y < 8; ++y)
            flat.at(x, y) = 0xFFFFFFFFu;
    }
    image::Image out;
    ASSERT_TRUE(decode(fixtures::encodeJpeg(flat), out));
    EXPECT_FALSE(out.hasAlpha);
    ASSERT_EQ(out.width, 16u);
    ASSERT_EQ(out.height, 8u);
    EXPECT_LE(channelDistance(out.pixels[0], 0xFF3060C0u), 3);
    EXPECT_LE(channelDistance(out.pixels[15], 0xFFFFFFFFu), 3);
}

TEST(ImageDecode, GreyJpegGivesGreyPixels)
{
    image::Image out;
    ASSERT_TRUE(decode(fixtures::encodeJpeg(Pixels::filled(8, 8, 0xFF80FFFFu), true), out));
    EXPECT_FALSE(out.hasAlpha);
    EXPECT_LE(channelDistance(out.pixels[9], 0xFF808080u), 1);
}

TEST(ImageDecode, DamagedFilesFailCleanly)
{
    const Pixels picture = Pixels::filled(64, 64, 0xFF2040A0u);
    const std::vector<uint8_t> jpeg = fixtures::encodeJpeg(picture);
    const std::vector<uint8_t> png = fixtures::encodePng(picture, false);
    const std::vector<uint8_t> bmp = fixtures::encodeBmp(picture);
    const std::vector<uint8_t> tga = fixtures::encodeTga(picture);
    // 8 x 8 pixels of 24 bits, run-length coded: one run of 32 (count byte 0x80 + 31), then the
    // file ends where the other 32 should follow.
    const std::vector<uint8_t> halfRuns = tgaFile(10, 8, 8, 24, {0x9F, 1, 2, 3});
    // A JPEG whose header claims 4096 x 4096 (within the limits) with an 8 x 8 picture's data.
    std::vector<uint8_t> hugeJpeg = fixtures::encodeJpeg(Pixels::filled(8, 8, 0xFF000000u));
    ASSERT_TRUE(fixtures::setJpegSize(hugeJpeg, 4096, 4096));

    std::vector<uint8_t> corruptPng = png;
    corruptPng[corruptPng.size() / 2] ^= 0x5A;    // inside the image data: its checksum fails
    std::vector<uint8_t> corruptJpeg = jpeg;
    for (size_t i = 20; i < 40; ++i)
        corruptJpeg[i] = 0xFF;    // the tables become markers that make no sense

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not an image", std::vector<uint8_t>(100, 'x')},
        {"JPEG signature only", {0xFF, 0xD8, 0xFF}},
        {"truncated JPEG", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
        {"JPEG with damaged tables", corruptJpeg},
        {"PNG signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"truncated PNG", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"PNG with damaged data", corruptPng},
        {"truncated BMP", std::vector<uint8_t>({'B', 'M', 0, 0, 0, 0})},
        {"BMP without its last rows", cut(bmp, bmp.size() - 64 * 3 * 2)},
        {"BMP header without pixels", cut(bmp, 54)},
        {"TGA without its last pixels", cut(tga, tga.size() - 10)},
        {"TGA header without pixels", tgaFile(2, 64, 64, 32)},
        {"run-length TGA that ends after half its runs", halfRuns},
        {"run-length TGA of a few bytes claiming 4096 x 4096", tgaFile(10, 4096, 4096, 24, {0xFF, 1, 2, 3})},
        {"JPEG claiming far more pixels than its data holds", hugeJpeg},
        // Found by fuzzing: a BMP header of 34 bytes claiming 3057 x 3007 pixels, with a compression
        // field whose top bit is set (read as plain rows), must be refused before decoding.
        {"BMP header with a compression field read as negative",
         {'B', 'M', 0x7C, 0, 0x69, 0x43, 0x43, 0x50, 0, 0xE9, 0xD9, 0, 0, 0, 0x28, 0, 0, 0, 0xF1, 0x0B, 0, 0,
          0xBF, 0x0B, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0xE0}},
        // Found by fuzzing: a run-length TGA whose 18-byte header is cut to 17 claims 2359 x 4352.
        {"TGA header cut short",
         {0, 0, 10, 0, 0, 0x3B, 0, 0, 0, 0x10, 0, 0, 0x37, 0x09, 0, 0x11, 0x08}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image::Image out;
        EXPECT_FALSE(decode(c.bytes, out));
        EXPECT_TRUE(out.pixels.empty());
        EXPECT_EQ(out.width, 0u);
    }
}

TEST(ImageDecode, ImagesBeyondTheSizeLimitAreRefusedBeforeTheirPixelsAreRead)
{
    const Pixels small = Pixels::filled(8, 8, 0xFF000000u);
    std::vector<uint8_t> jpeg = fixtures::encodeJpeg(small);
    ASSERT_TRUE(fixtures::setJpegSize(jpeg, 20000, 8));
    std::vector<uint8_t> png = fixtures::encodePng(small, false);
    fixtures::setPngSize(png, 8, 20000);
    image::Image out;
    EXPECT_FALSE(decode(jpeg, out));
    EXPECT_FALSE(decode(png, out));

    // Sides within the limit, but more pixels than the pixel limit: a header of a few bytes must
    // not claim gigabytes.
    std::vector<uint8_t> wideJpeg = fixtures::encodeJpeg(small);
    ASSERT_TRUE(fixtures::setJpegSize(wideJpeg, 16384, 16384));
    std::vector<uint8_t> widePng = fixtures::encodePng(small, false);
    fixtures::setPngSize(widePng, 8192, 8192);
    std::vector<uint8_t> wideTga = tgaFile(2, 16384, 16384, 32);
    wideTga.resize(wideTga.size() + size_t(16384) * 16384 / 64, 0);   // data far short of 1 GB
    for (const auto* bytes : {&wideJpeg, &widePng, &wideTga}) {
        EXPECT_FALSE(decode(*bytes, out));
        EXPECT_TRUE(out.pixels.empty());
    }
}

TEST(ImageDecode, RunLengthTgaGivesItsPixels)
{
    // 4 x 2 pixels of 24 bits: a run of 5 blue pixels, then 3 raw pixels (red, green, white).
    const std::vector<uint8_t> bytes =
        tgaFile(10, 4, 2, 24, {0x84, 0xFF, 0, 0, 0x02, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF});
    image::Image out;
    ASSERT_TRUE(decode(bytes, out));
    ASSERT_EQ(out.width, 4u);
    ASSERT_EQ(out.height, 2u);
    const std::vector<uint32_t> expected = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu,
                                            0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFFFFu};
    EXPECT_EQ(out.pixels, expected);
}

TEST(ImageDecode, MissingFileFails)
{
    image::Image out;
    EXPECT_FALSE(image::decodeImageFile("/nonexistent/picture.jpg", out));
    EXPECT_FALSE(image::decodeImageFile(nullptr, out));
}

}  // namespace
