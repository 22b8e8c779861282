// Reading the render target back without waiting: renderTargetData into image surfaces used in
// turn, each holding the frame it was given while later frames draw.

#include "GlDeviceFixture.h"

namespace gfx::test {
namespace {

using Readback = GlDeviceTest;

// Every pixel of a surface as 0x00RRGGBB words.
std::vector<uint32_t> surfacePixels(Surface* surface)
{
    // Works only for formats of four bytes a pixel. A failed lock gives back an empty vector,
    // which cannot equal a frame of Width * Height words, so the comparison in the calling test
    // fails.
    const SurfaceDesc desc = surface->desc();
    std::vector<uint32_t> out;
    LockedRect locked;
    if (failed(surface->lockRect(&locked, nullptr, LockReadOnly)))
        return out;
    for (uint32_t y = 0; y < desc.height; ++y) {
        // Rows are found through the pitch, since a locked row may be longer than width * 4 bytes.
        const auto* row = static_cast<const uint8_t*>(locked.bits) + size_t(y) * locked.pitch;
        for (uint32_t x = 0; x < desc.width; ++x) {
            uint32_t value = 0;
            std::memcpy(&value, row + x * 4, 4);
            // The top byte of X8R8G8B8 carries no colour, so it is dropped: 0xFF336699 becomes
            // 0x336699.
            out.push_back(value & 0xFFFFFF);
        }
    }
    surface->unlockRect();
    return out;
}

std::vector<uint32_t> masked(std::vector<uint32_t> values)
{
    // The vector came in by value, so the caller's copy keeps its top bytes.
    for (uint32_t& value : values)
        value &= 0xFFFFFF;
    return values;
}

TEST_F(Readback, EachSurfaceKeepsTheFrameItWasGivenWhileLaterFramesDraw)
{
    Surface* target = nullptr;
    ASSERT_EQ(device_->renderTarget(&target), Ok);
    Surface* ring[2] = {};
    for (Surface*& surface : ring)
        ASSERT_EQ(device_->createImageSurface(Width, Height, Format::X8R8G8B8, &surface), Ok);

    // Frame 1: a quad near the top left on blue; frame 2: green, then frame 3 reuses the first surface.
    device_->clear(ClearTarget | ClearZBuffer, 0xFF0000FF, 1.0f, 0);
    // The quad covers x 2 to 9 and y 3 to 7, off centre both ways, so a frame read upside down
    // would not match.
    draw(PrimitiveType::TriangleList, quad(2, 3, 10, 8, 0xFF336699));
    // The reference is taken through the fixture before the first renderTargetData, so it does not
    // depend on the path under test.
    const std::vector<uint32_t> first = masked(pixels());
    ASSERT_EQ(device_->renderTargetData(target, ring[0]), Ok);
    device_->clear(ClearTarget, 0xFF00FF00, 1.0f, 0);
    ASSERT_EQ(device_->renderTargetData(target, ring[1]), Ok);
    // Red goes onto the target before either surface is locked. A surface that fetched its pixels
    // only at the lock would show red instead of its own frame.
    device_->clear(ClearTarget, 0xFFFF0000, 1.0f, 0);

    const std::vector<uint32_t> read = surfacePixels(ring[0]);
    EXPECT_EQ(read, first) << "the frame as the back buffer held it, top row first";
    // Pixel (5, 4) lies inside the quad and pixel (0, 0) outside it, on the blue clear.
    EXPECT_EQ(read[size_t(4) * Width + 5], 0x336699u);
    EXPECT_EQ(read[0], 0x0000FFu);
    EXPECT_EQ(surfacePixels(ring[1]), std::vector<uint32_t>(size_t(Width) * Height, 0x00FF00u));

    // The first surface is used again after it was locked and read: the red of frame 3 has to
    // replace frame 1 in it completely.
    ASSERT_EQ(device_->renderTargetData(target, ring[0]), Ok);
    EXPECT_EQ(surfacePixels(ring[0]), std::vector<uint32_t>(size_t(Width) * Height, 0xFF0000u));

    for (Surface* surface : ring)
        surface->release();
    target->release();
}

TEST_F(Readback, TheBufferGoesWithItsSurface)
{
    Surface* target = nullptr;
    ASSERT_EQ(device_->renderTarget(&target), Ok);
    // Counted once the target reference is held and before the surface exists, so a difference
    // later on comes from the surface and its read alone.
    const int before = GlContext::liveObjects();
    Surface* surface = nullptr;
    ASSERT_EQ(device_->createImageSurface(Width, Height, Format::X8R8G8B8, &surface), Ok);
    ASSERT_EQ(device_->renderTargetData(target, surface), Ok);
    // Asks only for growth, which leaves open how many GL objects a read takes.
    EXPECT_GT(GlContext::liveObjects(), before);
    surface->release();     // with its read still pending
    EXPECT_EQ(GlContext::liveObjects(), before);
    target->release();
}

TEST_F(Readback, OnlyARenderTargetIntoAnImageSurfaceOfItsSizeAndFormat)
{
    Surface* target = nullptr;
    ASSERT_EQ(device_->renderTarget(&target), Ok);
    // Each surface is wrong in one respect: half the width, another format, or a texture level
    // that has the right size and format. The image surface is a proper destination and is wrong
    // only as a source.
    Surface* smaller = nullptr;
    Surface* sixteen = nullptr;
    Surface* image = nullptr;
    Texture* texture = nullptr;
    Surface* level = nullptr;
    ASSERT_EQ(device_->createImageSurface(Width / 2, Height, Format::X8R8G8B8, &smaller), Ok);
    ASSERT_EQ(device_->createImageSurface(Width, Height, Format::R5G6B5, &sixteen), Ok);
    ASSERT_EQ(device_->createImageSurface(Width, Height, Format::X8R8G8B8, &image), Ok);
    ASSERT_EQ(device_->createTexture(Width, Height, 1, UsageNone, Format::X8R8G8B8, Pool::Managed, &texture), Ok);
    ASSERT_EQ(texture->surfaceLevel(0, &level), Ok);

    EXPECT_EQ(device_->renderTargetData(target, smaller), InvalidCall) << "size differs";
    EXPECT_EQ(device_->renderTargetData(target, sixteen), InvalidCall) << "format differs";
    EXPECT_EQ(device_->renderTargetData(target, level), InvalidCall) << "not an image surface";
    EXPECT_EQ(device_->renderTargetData(image, image), InvalidCall) << "not a render target";
    EXPECT_EQ(device_->renderTargetData(nullptr, image), InvalidCall);
    EXPECT_EQ(device_->renderTargetData(target, nullptr), InvalidCall);

    // The list is typed as Resource* because it mixes Surface and Texture pointers, and the level
    // is released before the texture it belongs to.
    for (Resource* object : std::initializer_list<Resource*>{level, texture, image, sixteen, smaller, target})
        object->release();
}

}  // namespace
}  // namespace gfx::test
