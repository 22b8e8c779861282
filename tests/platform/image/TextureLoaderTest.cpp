// Image files turned into textures: size, format, mip chain, scaling and colour key, checked on
// the recording device (real texel memory, rows padded so that pitch mistakes show).

#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/image/FixtureImages.h"
#include "platform/image/Image.h"
#include "platform/image/TextureLoader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using fixtures::Pixels;

// Fixture for every test here: SetUp makes a fresh device and scratch folder, load fills texture,
// and texel and levelDesc read from it. Both readers use texture without a null check, so a test
// calls them only after a load that it asserted to be Ok.
class TextureLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        gfx::RecordingSettings settings;
        settings.extraPitch = 12;
        device = gfx::RecordingDevice::create(640, 480, gfx::Format::X8R8G8B8, gfx::Format::D24S8, settings);
        directory = fixtures::scratchDirectory("texture-loader");
    }
    void TearDown() override
    {
        // The texture is released before the device that made it. It is null when the last load
        // failed or none was made.
        if (texture)
            texture->release();
        device->release();
        std::filesystem::remove_all(directory);
    }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = directory + "/" + name;
        // EXPECT rather than ASSERT, because googletest's fatal assertions need a function that
        // returns void.
        EXPECT_TRUE(fixtures::writeBytes(path, bytes));
        return path;
    }

    gfx::Result load(const std::string& path, const image::TextureRequest& request)
    {
        // Drops the previous result first, so a test can call this in a loop without keeping
        // count. Clearing the pointer then matters for failures: a null texture afterwards was not
        // left there by an earlier load.
        if (texture)
            texture->release();
        texture = nullptr;
        return image::createTextureFromFile(device, path.c_str(), request, &texture);
    }

    // Gives one texel as 32-bit ARGB whatever the level's format, so one expected constant serves
    // several formats. The value is taken before the unlock, since the bits are only good while
    // the level is locked.
    uint32_t texel(uint32_t level, uint32_t x, uint32_t y)
    {
        gfx::SurfaceDesc desc;
        texture->levelDesc(level, &desc);
        gfx::LockedRect locked;
        EXPECT_EQ(texture->lockRect(level, &locked, nullptr, gfx::LockReadOnly), gfx::Ok);
        // Rows are stepped by pitch, never by width times texel size, because the device pads
        // them. For x = 2, y = 1 in a four-byte format the texel lies pitch + 8 bytes past
        // locked.bits.
        const auto* row = static_cast<const uint8_t*>(locked.bits) + ptrdiff_t(y) * locked.pitch;
        const uint32_t value = image::texelToArgb(row + x * gfx::bytesPerPixel(desc.format), desc.format);
        texture->unlockRect(level);
        return value;
    }

    gfx::SurfaceDesc levelDesc(uint32_t level)
    {
        gfx::SurfaceDesc desc;
        EXPECT_EQ(texture->levelDesc(level, &desc), gfx::Ok);
        return desc;
    }

    gfx::RecordingDevice* device = nullptr;
    // Owned by the fixture: load and TearDown release it, so a test must not.
    gfx::Texture* texture = nullptr;
    std::string directory;
};

TEST_F(TextureLoader, DefaultsGiveTheFilesSizeItsOwnFormatAndTheFullMipChain)
{
    struct Case {
        const char* what;
        std::string path;
        uint32_t colorKey;
        gfx::Format expected;
    };
    const Pixels picture = Pixels::filled(8, 4, 0xFF102030u);
    // The first two cases take their format from the file. The third has an opaque source too, yet
    // must come out with alpha, since keyed texels need somewhere to store their transparency.
    const Case cases[] = {
        {"opaque JPEG", write("opaque.jpg", fixtures::encodeJpeg(picture)), 0, gfx::Format::X8R8G8B8},
        {"PNG with alpha", write("alpha.png", fixtures::encodePng(picture, true)), 0, gfx::Format::A8R8G8B8},
        {"opaque BMP with a colour key", write("keyed.bmp", fixtures::encodeBmp(picture)), 0xFF00FF00u,
         gfx::Format::A8R8G8B8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new request each round leaves size, format and level count at their defaults; only the
        // key differs between cases.
        image::TextureRequest request;
        request.colorKey = c.colorKey;
        ASSERT_EQ(load(c.path, request), gfx::Ok);
        ASSERT_EQ(texture->levelCount(), 4u);    // 8 x 4, 4 x 2, 2 x 1, 1 x 1
        EXPECT_EQ(levelDesc(0).format, c.expected);
        EXPECT_EQ(levelDesc(0).width, 8u);
        EXPECT_EQ(levelDesc(0).height, 4u);
        EXPECT_EQ(levelDesc(3).width, 1u);
        // The height reaches 1 a level before the width and is held there: 4, 2, 1, 1 against 8,
        // 4, 2, 1.
        EXPECT_EQ(levelDesc(3).height, 1u);
        EXPECT_EQ(levelDesc(0).pool, gfx::Pool::Managed);
    }
}

TEST_F(TextureLoader, RequestedSizeIsExactWithPointSamplingAndLowerLevelsAverage)
{
    // Black at (0,0) and (1,1), white at the other two places. Doubled to 4 x 4, each source pixel
    // becomes a 2 x 2 block, so any filter that blends neighbours would show as grey.
    Pixels checker = Pixels::filled(2, 2, 0xFF000000u);
    checker.at(1, 0) = 0xFFFFFFFFu;
    checker.at(0, 1) = 0xFFFFFFFFu;
    image::TextureRequest request;
    request.width = 4;
    request.height = 4;
    request.format = gfx::Format::A8R8G8B8;
    ASSERT_EQ(load(write("checker.png", fixtures::encodePng(checker, false)), request), gfx::Ok);
    ASSERT_EQ(texture->levelCount(), 3u);
    EXPECT_EQ(texel(0, 0, 0), 0xFF000000u);
    EXPECT_EQ(texel(0, 1, 1), 0xFF000000u);
    // Column 2, row 1 comes from source pixel (2/2, 1/2) = (1, 0), which is white. The next check
    // swaps the two, so exchanged axes alone would not show, but a wrong block edge does.
    EXPECT_EQ(texel(0, 2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(texel(0, 1, 2), 0xFFFFFFFFu);
    EXPECT_EQ(texel(0, 3, 3), 0xFF000000u);
    EXPECT_EQ(texel(1, 0, 0), 0xFF000000u);     // each quarter is one colour
    EXPECT_EQ(texel(1, 1, 0), 0xFFFFFFFFu);
    // Two texels of 0 and two of 255 average to 127.5, which has to round up to 0x80; cutting it
    // off would give 0x7F.
    EXPECT_EQ(texel(2, 0, 0), 0xFF808080u);     // half black, half white
}

TEST_F(TextureLoader, ColourKeyMakesExactlyThatColourTransparentBlack)
{
    // The two pixels differ by a single step of green, so a key comparison with any tolerance
    // would wipe out both.
    Pixels picture = Pixels::filled(2, 1, 0xFF00FF00u);
    picture.at(1, 0) = 0xFF00FE00u;
    const std::string path = write("green.png", fixtures::encodePng(picture, false));
    struct Case {
        gfx::Format format;
        uint32_t keyed;
        uint32_t kept;
    };
    // The last case fixes the order of steps: the key has to be compared at full depth, before the
    // texel is packed. In five bits FE and FF both become 31, so a later comparison would make the
    // second pixel transparent as well.
    const Case cases[] = {
        {gfx::Format::Unknown, 0x00000000u, 0xFF00FE00u},
        {gfx::Format::A8R8G8B8, 0x00000000u, 0xFF00FE00u},
        {gfx::Format::A1R5G5B5, 0x00000000u, 0xFF00FF00u},    // 5 bits of green: FE rounds to FF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        image::TextureRequest request;
        request.mipLevels = 1;
        request.format = c.format;
        request.colorKey = 0xFF00FF00u;
        ASSERT_EQ(load(path, request), gfx::Ok);
        EXPECT_EQ(texel(0, 0, 0), c.keyed);
        EXPECT_EQ(texel(0, 1, 0), c.kept);
    }
}

TEST_F(TextureLoader, SixteenBitFormatsKeepTheHighBitsOfEachChannel)
{
    // Alpha 80, red FF, green 80, blue 40. In R5G6B5 these give red 31, green 0x80 >> 2 = 32 and
    // blue 0x40 >> 3 = 8, which pack to 0xFC08.
    const Pixels picture = Pixels::filled(1, 1, 0x80FF8040u);
    const std::string path = write("colour.tga", fixtures::encodeTga(picture));
    struct Case {
        gfx::Format format;
        uint16_t texel;
    };
    const Case cases[] = {
        {gfx::Format::R5G6B5, 0xFC08},      // 11111 100000 01000
        {gfx::Format::A1R5G5B5, 0xFE08},    // 1 11111 10000 01000
        {gfx::Format::A4R4G4B4, 0x8F84},
    };
    for (const Case& c : cases) {
        image::TextureRequest request;
        request.mipLevels = 1;
        request.format = c.format;
        ASSERT_EQ(load(path, request), gfx::Ok);
        gfx::LockedRect locked;
        ASSERT_EQ(texture->lockRect(0, &locked, nullptr, gfx::LockReadOnly), gfx::Ok);
        uint16_t value = 0;
        // Copies the stored 16 bits directly instead of going through texel, which widens channels
        // to eight bits and would hide how they were packed.
        std::memcpy(&value, locked.bits, 2);
        texture->unlockRect(0);
        EXPECT_EQ(value, c.texel) << "format " << static_cast<int>(c.format);
    }
}

TEST_F(TextureLoader, FailuresLeaveNoTexture)
{
    image::TextureRequest request;
    EXPECT_TRUE(gfx::failed(load(directory + "/missing.jpg", request)));
    EXPECT_EQ(texture, nullptr);
    // The file exists and can be opened but holds 64 bytes of 0xFF, so it is the decoding that has
    // to fail.
    EXPECT_TRUE(gfx::failed(load(write("junk.jpg", std::vector<uint8_t>(64, 0xFF)), request)));
    EXPECT_EQ(texture, nullptr);
    // The PNG below is well formed, so this case turns on the requested width of 20000.
    request.width = 20000;
    request.height = 16;
    EXPECT_TRUE(gfx::failed(load(write("small.png", fixtures::encodePng(Pixels::filled(2, 2, 0), false)), request)));
    EXPECT_EQ(texture, nullptr);
    // Called directly because load always passes the fixture's own device.
    EXPECT_TRUE(gfx::failed(image::createTextureFromFile(nullptr, "x.png", request, &texture)));
}

}  // namespace
