// The picture loaders and the picture commands of the loading pass: texture size and format by
// free texture memory, colour keys, alpha masks, render-target pictures and refused input.

#include "layers/Picture.h"
#include "layers/PictureCommands.h"
#include "layers/LayerTestSupport.h"
#include "platform/image/TextureLoader.h"

#include <cstring>
#include <functional>

namespace {

using fixtures::Pixels;

// 3 × 1,048,576 bytes. The cases below load once at exactly this amount and once at one byte more;
// the exact amount already counts as little memory.
constexpr uint32_t threeMegabytes = 0x300000;

class PictureLoaderTest : public layertest::RecordingScreen {
protected:
    // Describes level 0, the largest level of the texture. The picture must already hold a
    // texture, because the pointer is used without a check.
    gfx::SurfaceDesc topLevel(const Picture* picture)
    {
        gfx::SurfaceDesc desc;
        EXPECT_EQ(picture->texture->levelDesc(0, &desc), gfx::Ok);
        return desc;
    }

    // Reads one texel of level 0 as 0xAARRGGBB whatever the texture's format, so one expected
    // value can serve several formats. The lock is read-only and is given back before the value is
    // returned; x and y are not checked against the texture's size.
    uint32_t texel(const Picture* picture, uint32_t x, uint32_t y)
    {
        const gfx::SurfaceDesc desc = topLevel(picture);
        gfx::LockedRect locked;
        EXPECT_EQ(picture->texture->lockRect(0, &locked, nullptr, gfx::LockReadOnly), gfx::Ok);
        // Rows are stepped by the pitch the lock reports, not by width times bytes per pixel,
        // since a surface may pad its rows. The cast keeps the product in signed, pointer-sized
        // arithmetic instead of that of the unsigned y.
        const auto* row = static_cast<const uint8_t*>(locked.bits) + ptrdiff_t(y) * locked.pitch;
        const uint32_t value = image::texelToArgb(row + x * gfx::bytesPerPixel(desc.format), desc.format);
        picture->texture->unlockRect(0);
        return value;
    }

    // Carries the address of the fixture's batch, so pictures made with it point at that one
    // batch, as the tests below check.
    PictureSetting setting() { return PictureSetting{device, &batch, Width, Height}; }
};

// Runs each of the three loaders on both sides of the memory limit with one 64 x 32 image. Above
// the limit the texture keeps the image's size; at the limit it becomes 256 x 256 in a 16-bit
// format.
TEST_F(PictureLoaderTest, TextureMemoryChoosesFullOrReducedQuality)
{
    const std::string path = write("photo.jpg", fixtures::encodeJpeg(Pixels::filled(64, 32, 0xFF406080u)));
    struct Case {
        const char* what;
        uint32_t memory;
        int (*load)(Picture*, const char*);
        uint32_t width, height, levels;
        gfx::Format format;
    };
    // Fixes the colour key so that the three-argument loader fits the table's two-argument
    // function pointer. It captures nothing, which is what allows the conversion to a plain
    // pointer.
    const auto keyed = [](Picture* p, const char* file) { return loadKeyedPicture(p, file, 0x00FF00); };
    // Only loadPicture with plenty of memory makes a full mip chain: 64 x 32, 32 x 16, 16 x 8, 8 x
    // 4, 4 x 2, 2 x 1 and 1 x 1 give the 7 levels. The other rows expect a single level.
    const Case cases[] = {
        {"loadpic, plenty", threeMegabytes + 1, loadPicture, 64, 32, 7, gfx::Format::A8R8G8B8},
        {"loadpic, 3 MB", threeMegabytes, loadPicture, 256, 256, 1, gfx::Format::R5G6B5},
        {"loadpict, plenty", threeMegabytes + 1, keyed, 64, 32, 1, gfx::Format::A8R8G8B8},
        {"loadpict, 3 MB", threeMegabytes, keyed, 256, 256, 1, gfx::Format::A1R5G5B5},
        {"loadpica, plenty", threeMegabytes + 1, loadAlphaPicture, 64, 32, 1, gfx::Format::X8R8G8B8},
        {"loadpica, 3 MB", threeMegabytes, loadAlphaPicture, 256, 256, 1, gfx::Format::A1R5G5B5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The device is shared by all the cases, so each sets its own amount before it loads.
        device->settings().availableTextureMem = c.memory;
        // A new picture for each case, because TearDown releases just the texture a picture holds
        // at the end.
        Picture* picture = makePicture("p");
        ASSERT_EQ(c.load(picture, path.c_str()), 1);
        const gfx::SurfaceDesc desc = topLevel(picture);
        EXPECT_EQ(desc.width, c.width);
        EXPECT_EQ(desc.height, c.height);
        EXPECT_EQ(desc.format, c.format);
        EXPECT_EQ(desc.pool, gfx::Pool::Managed);
        EXPECT_EQ(picture->texture->levelCount(), c.levels);
    }
}

// Path lookups compare filePath, so a picture that loadAlphaPicture filled cannot be found by the
// file it came from.
TEST_F(PictureLoaderTest, OnlyLoadPictureRemembersTheFilePath)
{
    const std::string path = write("photo.png", fixtures::encodePng(Pixels::filled(4, 4, 0xFF000000u), false));
    Picture* plain = makePicture();
    Picture* alpha = makePicture();
    ASSERT_EQ(loadPicture(plain, path.c_str()), 1);
    ASSERT_EQ(loadAlphaPicture(alpha, path.c_str()), 1);
    EXPECT_STREQ(plain->filePath, path.c_str());
    EXPECT_STREQ(alpha->filePath, "");
}

// The key is given as 0xRRGGBB without alpha. Texel 0 equals it and becomes transparent; texel 1
// has green 0xFE instead of 0xFF and must come through unchanged, so the match has no tolerance.
// The image is a PNG because JPEG compression could shift a colour by that one step.
TEST_F(PictureLoaderTest, KeyedPictureTurnsPureGreenTransparentAndOneStepOffStaysOpaque)
{
    Pixels picture = Pixels::filled(2, 1, 0xFF00FF00u);
    picture.at(1, 0) = 0xFF00FE00u;
    Picture* keyed = makePicture("keyed");
    ASSERT_EQ(loadKeyedPicture(keyed, write("key.png", fixtures::encodePng(picture, false)).c_str(), 0x00FF00), 1);
    // Only the alpha is checked here; which colour a keyed-out texel keeps is left open.
    EXPECT_EQ(texel(keyed, 0, 0) >> 24, 0x00u);
    EXPECT_EQ(texel(keyed, 1, 0), 0xFF00FE00u);
}

// The merge replaces the top byte of each texel and leaves the colour alone: 0xFF204060 under a
// mask texel with red 0x80 becomes 0x80204060.
TEST_F(PictureLoaderTest, AlphaMaskRedByteBecomesThePictureAlpha)
{
    Picture* picture = makePicture("shape");
    ASSERT_EQ(loadPicture(picture, write("shape.png", fixtures::encodePng(Pixels::filled(4, 2, 0xFF204060u), false)).c_str()), 1);
    Pixels mask = Pixels::filled(4, 2, 0xFF8013F7u);    // red 0x80, other bytes anything
    // Red is zero while green, blue and alpha are full, so a merge that read another byte, or an
    // average, would not give the expected alpha of 0.
    mask.at(3, 1) = 0xFF00FFFFu;
    ASSERT_EQ(mergeAlphaMask(picture, write("mask.png", fixtures::encodePng(mask, false)).c_str()), 1);
    EXPECT_EQ(texel(picture, 0, 0), 0x80204060u);
    EXPECT_EQ(texel(picture, 2, 1), 0x80204060u);
    EXPECT_EQ(texel(picture, 3, 1), 0x00204060u);
}

// A 2 x 2 mask over an 8 x 8 picture gives each mask texel a block of 4 x 4. The one red texel at
// (1, 1) therefore covers x and y from 4 to 7.
TEST_F(PictureLoaderTest, AlphaMaskIsScaledToThePictureSize)
{
    Picture* picture = makePicture("shape");
    ASSERT_EQ(loadPicture(picture, write("big.png", fixtures::encodePng(Pixels::filled(8, 8, 0xFFFFFFFFu), false)).c_str()), 1);
    Pixels mask = Pixels::filled(2, 2, 0xFF000000u);
    mask.at(1, 1) = 0xFFFF0000u;
    ASSERT_EQ(mergeAlphaMask(picture, write("small-mask.png", fixtures::encodePng(mask, false)).c_str()), 1);
    EXPECT_EQ(texel(picture, 0, 0) >> 24, 0x00u);
    EXPECT_EQ(texel(picture, 7, 7) >> 24, 0xFFu);
    // (4, 4) is the first texel of the opaque block and (3, 4) lies just left of it. Expecting
    // exactly 0xFF and 0x00 there means that the mask is scaled without blending; a linear filter
    // would give values in between.
    EXPECT_EQ(texel(picture, 4, 4) >> 24, 0xFFu);
    EXPECT_EQ(texel(picture, 3, 4) >> 24, 0x00u);
}

// At the limit loadPicture picks R5G6B5, which has no alpha bits to hold a mask. The merge still
// reports success, so a caller need not treat little memory as an error.
TEST_F(PictureLoaderTest, WithLittleMemoryTheMaskIsNotAppliedAndThePictureStaysOpaque)
{
    device->settings().availableTextureMem = threeMegabytes;
    Picture* picture = makePicture("shape");
    ASSERT_EQ(loadPicture(picture, write("shape.png", fixtures::encodePng(Pixels::filled(4, 2, 0xFF204060u), false)).c_str()), 1);
    // No file of this name is written, so a result of 1 shows that the merge does not depend on
    // the mask file in this case.
    EXPECT_EQ(mergeAlphaMask(picture, (directory + "/no-mask-needed.png").c_str()), 1);
    EXPECT_EQ(topLevel(picture).format, gfx::Format::R5G6B5);
    EXPECT_EQ(texel(picture, 0, 0) >> 24, 0xFFu);
}

// The loaders answer 0 for a missing device, a null picture, a missing file and a damaged one, and
// a failed load leaves the picture as it was.
TEST_F(PictureLoaderTest, LoadersFailCleanly)
{
    const std::string good = write("good.png", fixtures::encodePng(Pixels::filled(2, 2, 0xFF000000u), false));
    std::vector<uint8_t> truncated = fixtures::encodeJpeg(Pixels::filled(32, 32, 0xFF000000u));
    // Half of a valid JPEG: the file exists, so the failure has to come from decoding it, not from
    // finding it.
    truncated.resize(truncated.size() / 2);
    const std::string broken = write("broken.jpg", truncated);
    const std::string missing = directory + "/missing.jpg";

    Picture* noDevice = makePicture();
    noDevice->device = nullptr;
    EXPECT_EQ(loadPicture(noDevice, good.c_str()), 0);
    EXPECT_EQ(loadPicture(nullptr, good.c_str()), 0);
    // One picture goes through all four failing loads, so the null texture and empty path checked
    // afterwards hold for each of them.
    Picture* picture = makePicture();
    EXPECT_EQ(loadPicture(picture, missing.c_str()), 0);
    EXPECT_EQ(loadPicture(picture, broken.c_str()), 0);
    EXPECT_EQ(loadKeyedPicture(picture, broken.c_str(), 0), 0);
    EXPECT_EQ(loadAlphaPicture(picture, missing.c_str()), 0);
    EXPECT_EQ(picture->texture, nullptr);
    EXPECT_STREQ(picture->filePath, "");
    EXPECT_EQ(mergeAlphaMask(picture, good.c_str()), 0);    // nothing loaded to merge into

    // The picture now has a texture, so the two zeros that follow are due to the mask files and
    // not to a missing target.
    ASSERT_EQ(loadPicture(picture, good.c_str()), 1);
    EXPECT_EQ(mergeAlphaMask(picture, missing.c_str()), 0);
    EXPECT_EQ(mergeAlphaMask(picture, broken.c_str()), 0);
}

// Each kind of load goes through the same command, which makes the picture, fills in the batch and
// screen size from the setting and appends it to the registry. The fixture's TearDown collects
// these pictures from the registry and deletes them.
TEST_F(PictureLoaderTest, ScriptPicturesAreNamedSetUpAndRegistered)
{
    const std::string path = write("logo.png", fixtures::encodePng(Pixels::filled(4, 4, 0xFF00FF00u), false));
    std::string failure;
    ASSERT_TRUE(loadScriptPicture(registry, setting(), PictureLoad::Plain, "Logo", path.c_str(), 0, failure));
    ASSERT_TRUE(loadScriptPicture(registry, setting(), PictureLoad::Keyed, "Keyed", path.c_str(), 0x00FF00, failure));
    ASSERT_TRUE(loadScriptPicture(registry, setting(), PictureLoad::Alpha, "Alpha", path.c_str(), 0, failure));
    ASSERT_EQ(registry.count, 3);
    for (const char* name : {"Logo", "Keyed", "Alpha"}) {
        Picture* p = findPictureByName(registry, name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->batch, &batch);
        EXPECT_EQ(p->screenWidth, Width);
        EXPECT_EQ(p->screenHeight, Height);
        EXPECT_NE(p->texture, nullptr);
    }
    // The picture's own file serves as the mask. Only the command's success is checked, not the
    // alpha it leaves.
    EXPECT_TRUE(mergeScriptAlphaMask(registry, "Logo", path.c_str(), failure)) << failure;
}

TEST_F(PictureLoaderTest, RefusedPictureCommandsSayWhy)
{
    const std::string path = write("logo.png", fixtures::encodePng(Pixels::filled(4, 4, 0xFF00FF00u), false));
    // 256 characters is the shortest name that breaks the limit of 255.
    const std::string longName(256, 'n');
    const std::string longPath(300, 'p');
    const PictureSetting s = setting();
    // The commands take different arguments, so each case wraps its call in a function that needs
    // only the string for the reason. The lambdas capture by reference and must run while the
    // locals above exist.
    struct Case {
        std::function<bool(std::string&)> run;
        const char* expected;
    };
    const Case cases[] = {
        {[&](std::string& why) {
             return loadScriptPicture(registry, s, PictureLoad::Plain, longName.c_str(), path.c_str(), 0, why);
         },
         "picture name longer than 255 characters"},
        {[&](std::string& why) {
             return loadScriptPicture(registry, s, PictureLoad::Keyed, "k", longPath.c_str(), 0, why);
         },
         "file name longer than 255 characters"},
        {[&](std::string& why) {
             return loadScriptPicture(registry, s, PictureLoad::Alpha, "a", "none.png", 0, why);
         },
         "none.png: no such file"},
        {[&](std::string& why) { return mergeScriptAlphaMask(registry, "Nobody", path.c_str(), why); },
         "no picture \"Nobody\" has been loaded"},
        {[&](std::string& why) {
             return createRenderTargetPicture(registry, s, longName.c_str(), gfx::Format::D24S8, nullptr, nullptr, why);
         },
         "picture name longer than 255 characters"},
    };
    for (const Case& c : cases) {
        // Starts empty for each case, so a message left by the one before cannot pass for this
        // one's.
        std::string failure;
        EXPECT_FALSE(c.run(failure)) << c.expected;
        EXPECT_EQ(failure, c.expected);
    }
    // A refused command must leave nothing behind in the registry, whichever check turned it down.
    EXPECT_EQ(registry.count, 0);
}

// Follows one depth pointer and one fallback flag through four calls: two that succeed, one that
// falls back to an ordinary texture and one that fails on the depth surface.
TEST_F(PictureLoaderTest, RenderTargetPictureAndItsSharedDepthSurface)
{
    std::string failure;
    gfx::Surface* depth = nullptr;
    // Starts as true so that the check for false proves that the call writes it.
    bool copyFallback = true;
    ASSERT_TRUE(createRenderTargetPicture(registry, setting(), "rt1", gfx::Format::D24S8, &depth, &copyFallback, failure));
    gfx::Surface* firstDepth = depth;
    ASSERT_NE(firstDepth, nullptr);
    EXPECT_FALSE(copyFallback);
    ASSERT_TRUE(createRenderTargetPicture(registry, setting(), "rt2", gfx::Format::D24S8, &depth, &copyFallback, failure));
    EXPECT_NE(depth, firstDepth);    // the second replaces the first

    Picture* picture = findPictureByName(registry, "rt2");
    ASSERT_NE(picture, nullptr);
    gfx::SurfaceDesc desc;
    ASSERT_EQ(picture->texture->levelDesc(0, &desc), gfx::Ok);
    // The target is 512 x 512 although the screen is 640 x 480; only the picture's screen fields
    // take the screen's size.
    EXPECT_EQ(desc.width, 512u);
    EXPECT_EQ(desc.height, 512u);
    EXPECT_EQ(desc.usage, uint32_t(gfx::UsageRenderTarget));
    EXPECT_EQ(desc.format, gfx::Format::X8R8G8B8);
    EXPECT_EQ(desc.pool, gfx::Pool::Default);
    EXPECT_EQ(picture->batch, &batch);
    EXPECT_EQ(picture->screenWidth, Width);

    // When the device refuses render-target textures the command still succeeds, with a texture of
    // ordinary usage, and sets the flag so that the caller can tell.
    device->settings().failRenderTargetTextures = true;
    ASSERT_TRUE(createRenderTargetPicture(registry, setting(), "copy", gfx::Format::D24S8, &depth, &copyFallback, failure));
    EXPECT_TRUE(copyFallback);
    ASSERT_EQ(findPictureByName(registry, "copy")->texture->levelDesc(0, &desc), gfx::Ok);
    EXPECT_EQ(desc.usage, uint32_t(gfx::UsageNone));

    // Render targets work again here, so the depth surface is the one thing left to fail.
    device->settings().failRenderTargetTextures = false;
    device->settings().failDepthStencilSurfaces = true;
    EXPECT_FALSE(createRenderTargetPicture(registry, setting(), "nodepth", gfx::Format::D24S8, &depth, &copyFallback, failure));
    EXPECT_EQ(failure, "cannot make the depth surface for picture \"nodepth\"");
    // The three are rt1, rt2 and copy; the picture whose depth surface failed was not registered.
    EXPECT_EQ(registry.count, 3);
    // The failed call must leave a usable surface in the pointer, since it is released through it
    // here. This has to come before TearDown releases the device.
    depth->release();
}

// Touching draws each registered picture once, in the reverse of the order in which they were
// appended, and gives each the screen size of the setting it receives.
TEST_F(PictureLoaderTest, TouchDrawsEveryPictureOnceFromTheLastToTheFirst)
{
    const std::string path = write("logo.png", fixtures::encodePng(Pixels::filled(4, 4, 0xFF00FF00u), false));
    std::string failure;
    // Smaller than the fixture's screen on purpose, so that a width of 640 after the touch can
    // only have come from the touch.
    PictureSetting small{device, &batch, 320, 240};
    ASSERT_TRUE(loadScriptPicture(registry, small, PictureLoad::Plain, "first", path.c_str(), 0, failure));
    ASSERT_TRUE(loadScriptPicture(registry, small, PictureLoad::Plain, "second", path.c_str(), 0, failure));
    // Drops what the loads recorded, so the log holds just the draws of the touch.
    device->clearLog();
    touchAllPictures(registry, setting());
    const auto& draws = device->draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].textures[0], gfx::recordingId(findPictureByName(registry, "second")->texture));
    EXPECT_EQ(draws[1].textures[0], gfx::recordingId(findPictureByName(registry, "first")->texture));
    EXPECT_EQ(findPictureByName(registry, "first")->screenWidth, Width);
    // Centre (0, 0), size 1: only the bottom-right quarter of the rectangle is on the screen.
    float maxX = 0;
    for (const auto& v : draws[0].vertices)
        maxX = std::max(maxX, v.x);
    // A rectangle as wide as the screen and centred on x = 0 runs from -320 to 320, so its right
    // edge is at 640 / 2. With the 320-wide setting the pictures were loaded with, it would be at
    // 160.
    EXPECT_FLOAT_EQ(maxX, Width / 2.0f);
}

}  // namespace
