// Render targets and copies between surfaces: drawing into a texture and back, the one-pixel
// probe round trip, and the copy path from the back buffer into a plain texture.

#include "GlDeviceFixture.h"

namespace gfx::test {
namespace {

constexpr uint32_t Red = 0xFFFF0000;
constexpr uint32_t Green = 0xFF00FF00;

using Targets = GlDeviceTest;

// Returns the texel in the surface's own format, with the unused high bytes left at 0: a 16-bit
// texel fills only the low half. For X8R8G8B8 the spare byte comes along, which is why many
// callers mask with 0xFFFFFF. A failed lock gives 0xDEADBEEF, which matches no value expected
// here, masked or not.
uint32_t readTexel(Surface* surface, int x, int y)
{
    LockedRect locked;
    uint32_t value = 0;
    if (failed(surface->lockRect(&locked, nullptr, LockReadOnly)))
        return 0xDEADBEEF;
    const int bpp = bytesPerPixel(surface->desc().format);
    // Copies just the bytes of one texel, so reading the last one of a surface does not run past
    // its end.
    std::memcpy(&value, static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * bpp, bpp);
    surface->unlockRect();
    return value;
}

TEST_F(Targets, DrawingIntoATextureAndBackToTheBackBuffer)
{
    Texture* texture = nullptr;
    // The texture is 32 x 32 and the depth surface matches it, as setRenderTarget refuses a depth
    // surface smaller than the target.
    ASSERT_EQ(device_->createTexture(32, 32, 1, UsageRenderTarget, Format::X8R8G8B8, Pool::Default, &texture), Ok);
    Surface* depth = nullptr;
    ASSERT_EQ(device_->createDepthStencilSurface(32, 32, Format::D24S8, &depth), Ok);
    Surface* level = nullptr;
    ASSERT_EQ(texture->surfaceLevel(0, &level), Ok);

    Surface* backBuffer = nullptr;
    Surface* backDepth = nullptr;
    ASSERT_EQ(device_->renderTarget(&backBuffer), Ok);
    ASSERT_EQ(device_->depthStencilSurface(&backDepth), Ok);
    // Blue marks the back buffer before the switch; it must still be there after all the drawing
    // into the texture.
    device_->clear(ClearTarget | ClearZBuffer, 0xFF0000FF, 1.0f, 0);

    ASSERT_EQ(device_->setRenderTarget(level, depth), Ok);
    Surface* current = nullptr;
    device_->renderTarget(&current);
    // The device hands back the very surface it was given, along with a reference that has to be
    // released separately.
    EXPECT_EQ(current, level);
    current->release();
    device_->clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f, 0);
    // The pixel mapping follows the target's own size: the bottom row of a 32-high target.
    draw(PrimitiveType::TriangleList, quad(0, 31, 32, 32, Red));
    // The green quad at depth 0.5 comes first, so the red one at 0.9 can only be rejected by the
    // depth test against the new depth surface.
    draw(PrimitiveType::TriangleList, quad(0, 0, 4, 4, Green, 0.5f));
    draw(PrimitiveType::TriangleList, quad(0, 0, 4, 4, Red, 0.9f));   // behind: the new depth works
    ASSERT_EQ(device_->setRenderTarget(backBuffer, backDepth), Ok);

    // Rows 31 and 30 are checked as a pair: red in the last row only shows that the image is
    // neither flipped nor shifted by a row.
    EXPECT_EQ(readTexel(level, 5, 31) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(readTexel(level, 5, 30) & 0xFFFFFF, 0u);
    EXPECT_EQ(readTexel(level, 1, 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(pixel(1, 1), 0x0000FFu) << "the back buffer is untouched";

    // Sampled back, v = 0 is the top row of what was drawn.
    device_->setTexture(0, texture);
    // The quad has the size of the texture, so each texel lands on one pixel and the positions
    // checked in the texture can be checked again on the screen.
    draw(PrimitiveType::TriangleList, texturedQuad(0, 0, 32, 32));
    EXPECT_EQ(pixel(1, 1), 0x00FF00u);
    EXPECT_EQ(pixel(5, 31), 0xFF0000u);
    device_->setTexture(0, nullptr);

    level->release();
    depth->release();
    backBuffer->release();
    backDepth->release();
    texture->release();
}

TEST_F(Targets, OnlyRenderTargetSurfacesBecomeTargets)
{
    Texture* plain = makeTexture(8, 8, Format::X8R8G8B8, {0});
    Surface* level = nullptr;
    plain->surfaceLevel(0, &level);
    Surface* image = nullptr;
    device_->createImageSurface(8, 8, Format::X8R8G8B8, &image);
    Surface* smallDepth = nullptr;
    // At 4 x 4 this depth surface is too small for the 8 x 8 target; the test needs nothing else
    // from it.
    device_->createDepthStencilSurface(4, 4, Format::D16, &smallDepth);
    Texture* target = nullptr;
    device_->createTexture(8, 8, 1, UsageRenderTarget, Format::X8R8G8B8, Pool::Default, &target);
    Surface* targetLevel = nullptr;
    target->surfaceLevel(0, &targetLevel);

    EXPECT_EQ(device_->setRenderTarget(level, nullptr), InvalidCall);
    EXPECT_EQ(device_->setRenderTarget(image, nullptr), InvalidCall);
    EXPECT_EQ(device_->setRenderTarget(targetLevel, smallDepth), InvalidCall) << "depth smaller than the target";
    EXPECT_EQ(device_->setRenderTarget(targetLevel, image), InvalidCall) << "colour surface as depth";
    // The same target that was refused with a bad depth surface is accepted with none, so the two
    // refusals above were about depth.
    EXPECT_EQ(device_->setRenderTarget(targetLevel, nullptr), Ok);
    // Starts as a non-null value that is never dereferenced, so the null check below proves that
    // the failing call wrote to it.
    Surface* noDepth = reinterpret_cast<Surface*>(1);
    EXPECT_TRUE(failed(device_->depthStencilSurface(&noDepth)));
    EXPECT_EQ(noDepth, nullptr);

    for (Surface* s : {level, image, smallDepth, targetLevel})
        s->release();
    plain->release();
    target->release();
}

TEST_F(Targets, TheProbeRoundTripReadsAndRestoresOnePixel)
{
    device_->clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f, 0);
    draw(PrimitiveType::TriangleList, quad(10, 10, 20, 20, 0xFF336699));
    Surface* probe = nullptr;
    ASSERT_EQ(device_->createImageSurface(1, 1, Format::X8R8G8B8, &probe), Ok);
    Surface* target = nullptr;
    device_->renderTarget(&target);

    // Right and bottom are exclusive: from 12 to 13 and from 13 to 14 is the single pixel (12,
    // 13), which fits the 1 x 1 probe.
    const Rect pixelRect = {12, 13, 13, 14};
    const Point origin = {0, 0};
    ASSERT_EQ(device_->copyRects(target, &pixelRect, 1, probe, &origin), Ok);
    // Compared without a mask: the spare byte has to read as 0 even though the quad was drawn with
    // alpha 0xFF.
    EXPECT_EQ(readTexel(probe, 0, 0), 0x336699u);

    // Overwrite the pixel, then put the saved one back through the probe.
    draw(PrimitiveType::PointList, {vertex(12, 13, 0xFFFFFFFF, 0.1f)});
    EXPECT_EQ(pixel(12, 13), 0xFFFFFFu);
    const Rect probeRect = {0, 0, 1, 1};
    // The way back swaps the roles: the probe's only pixel is the source rectangle, and the point
    // names the place on the target.
    const Point back = {12, 13};
    ASSERT_EQ(device_->copyRects(probe, &probeRect, 1, target, &back), Ok);
    EXPECT_EQ(pixel(12, 13), 0x336699u);
    // The neighbour at x = 11 keeps the quad's colour, and x = 9, just left of the quad, stays
    // black. The copy back has not spread sideways.
    EXPECT_EQ(pixel(11, 13), 0x336699u);
    EXPECT_EQ(pixel(9, 13), 0u);

    // Black reads as 0 through the probe as well.
    const Rect blackRect = {0, 0, 1, 1};
    device_->copyRects(target, &blackRect, 1, probe, &origin);
    EXPECT_EQ(readTexel(probe, 0, 0), 0u);

    target->release();
    probe->release();
}

TEST_F(Targets, TheProbeWorksOnASixteenBitScreen)
{
    // A device with a 16-bit back buffer replaces the fixture's, and the probe takes the same
    // format because copyRects refuses differing ones.
    ASSERT_TRUE(makeDevice({}, Format::R5G6B5, Format::D16));
    device_->clear(ClearTarget | ClearZBuffer, 0xFFFF0000, 1.0f, 0);
    Surface* probe = nullptr;
    ASSERT_EQ(device_->createImageSurface(1, 1, Format::R5G6B5, &probe), Ok);
    Surface* target = nullptr;
    device_->renderTarget(&target);
    const Rect rect = {3, 4, 4, 5};
    const Point origin = {0, 0};
    ASSERT_EQ(device_->copyRects(target, &rect, 1, probe, &origin), Ok);
    // Full red fills the top five bits of R5G6B5: 31 << 11 is 0xF800.
    EXPECT_EQ(readTexel(probe, 0, 0), 0xF800u);
    target->release();
    probe->release();
}

TEST_F(Targets, TheBackBufferCopiesIntoAPlainTextureClippedToTheSmaller)
{
    // The copy path: the 64 x 48 image goes to (0, 0) of a 32 x 64 texture, cut at its width.
    device_->clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f, 0);
    // The red row marks the top of the image. The green pixel at (31, 47) sits in the last column
    // that fits the texture and in the last row of the back buffer, so it shows both limits of the
    // copy.
    draw(PrimitiveType::TriangleList, quad(0, 0, 64, 1, Red));
    draw(PrimitiveType::TriangleList, quad(31, 47, 32, 48, Green));
    Texture* texture = makeTexture(32, 64, Format::X8R8G8B8, {0x0000FF});
    Surface* level = nullptr;
    texture->surfaceLevel(0, &level);
    Surface* target = nullptr;
    device_->renderTarget(&target);
    // No rectangles and a count of 0 ask for the whole surface. Of 64 x 48 pixels, 32 x 48 arrive,
    // and rows 48 to 63 of the texture stay blue.
    ASSERT_EQ(device_->copyRects(target, nullptr, 0, level, nullptr), Ok);
    EXPECT_EQ(readTexel(level, 0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(readTexel(level, 31, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(readTexel(level, 31, 47) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(readTexel(level, 5, 5) & 0xFFFFFF, 0u);
    EXPECT_EQ(readTexel(level, 5, 48) & 0xFFFFFF, 0x0000FFu) << "below the copied image the texture keeps its texels";
    level->release();
    target->release();
    texture->release();
}

TEST_F(Targets, AFreshTextureReadsZerosUntilACopyFillsIt)
{
    device_->clear(ClearTarget | ClearZBuffer, 0xFF00FF00, 1.0f, 0);
    Texture* texture = nullptr;
    ASSERT_EQ(device_->createTexture(16, 16, 1, UsageNone, Format::X8R8G8B8, Pool::Default, &texture), Ok);
    Surface* level = nullptr;
    texture->surfaceLevel(0, &level);
    // Locked before anything has been written to the texture: the whole word must be 0, the spare
    // byte included.
    EXPECT_EQ(readTexel(level, 3, 3), 0u);
    Surface* target = nullptr;
    device_->renderTarget(&target);
    // The texture is smaller than the back buffer both ways, so only the top left 16 x 16 pixels
    // are copied.
    ASSERT_EQ(device_->copyRects(target, nullptr, 0, level, nullptr), Ok);
    EXPECT_EQ(readTexel(level, 3, 3), 0x00FF00u);
    level->release();
    target->release();
    texture->release();
}

TEST_F(Targets, ARenderTargetCopiesIntoAnotherTexture)
{
    Texture* source = nullptr;
    ASSERT_EQ(device_->createTexture(16, 16, 1, UsageRenderTarget, Format::X8R8G8B8, Pool::Default, &source), Ok);
    Surface* sourceLevel = nullptr;
    source->surfaceLevel(0, &sourceLevel);
    Surface* backBuffer = nullptr;
    device_->renderTarget(&backBuffer);
    // The source is filled by a clear alone, so it needs no depth surface. The back buffer is the
    // target again before the copy starts.
    device_->setRenderTarget(sourceLevel, nullptr);
    device_->clear(ClearTarget, 0xFF00FF00, 1.0f, 0);
    device_->setRenderTarget(backBuffer, nullptr);

    Texture* destination = makeTexture(16, 16, Format::X8R8G8B8, {0});
    Surface* destinationLevel = nullptr;
    destination->surfaceLevel(0, &destinationLevel);
    // Each rectangle goes with the point of the same index. The first, 4 x 4, lands on 2 to 5 in
    // both directions; the second, 2 x 2, lands on 14 and 15 and so ends exactly at the texture's
    // corner.
    const Rect rects[] = {{0, 0, 4, 4}, {8, 8, 10, 10}};
    const Point points[] = {{2, 2}, {14, 14}};
    ASSERT_EQ(device_->copyRects(sourceLevel, rects, 2, destinationLevel, points), Ok);
    // Texels (1, 1) and (6, 6) lie just outside the first copy, (2, 2) and (5, 5) are its corners.
    EXPECT_EQ(readTexel(destinationLevel, 1, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(readTexel(destinationLevel, 2, 2) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(readTexel(destinationLevel, 5, 5) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(readTexel(destinationLevel, 6, 6) & 0xFFFFFF, 0u);
    EXPECT_EQ(readTexel(destinationLevel, 15, 15) & 0xFFFFFF, 0x00FF00u);

    for (Surface* s : {sourceLevel, backBuffer, destinationLevel})
        s->release();
    source->release();
    destination->release();
}

TEST_F(Targets, CopiesRefuseMismatchedSurfaces)
{
    Surface* target = nullptr;
    device_->renderTarget(&target);
    Surface* sixteen = nullptr;
    device_->createImageSurface(4, 4, Format::R5G6B5, &sixteen);
    Surface* image = nullptr;
    device_->createImageSurface(4, 4, Format::X8R8G8B8, &image);
    Surface* depth = nullptr;
    device_->depthStencilSurface(&depth);
    // Starts inside the 64 pixels of the back buffer's width and ends at 70, so it is refused for
    // reaching over the edge, not cut to fit.
    const Rect outside = {60, 0, 70, 4};
    EXPECT_EQ(device_->copyRects(target, nullptr, 0, sixteen, nullptr), InvalidCall) << "formats differ";
    // Size and format agree here; the call is refused because source and destination are the same
    // surface.
    EXPECT_EQ(device_->copyRects(target, nullptr, 0, target, nullptr), InvalidCall) << "one surface";
    EXPECT_EQ(device_->copyRects(target, &outside, 1, image, nullptr), InvalidCall) << "rectangle outside";
    EXPECT_EQ(device_->copyRects(depth, nullptr, 0, image, nullptr), InvalidCall) << "depth surface";
    EXPECT_EQ(device_->copyRects(nullptr, nullptr, 0, image, nullptr), InvalidCall);
    for (Surface* s : {target, sixteen, image, depth})
        s->release();
}

TEST_F(Targets, ImageSurfacesAreReadAndWrittenInMemory)
{
    Surface* a = nullptr;
    Surface* b = nullptr;
    ASSERT_EQ(device_->createImageSurface(3, 2, Format::A8R8G8B8, &a), Ok);
    ASSERT_EQ(device_->createImageSurface(3, 2, Format::A8R8G8B8, &b), Ok);
    const SurfaceDesc desc = a->desc();
    EXPECT_EQ(desc.pool, Pool::SystemMemory);
    EXPECT_EQ(desc.width, 3u);
    LockedRect locked;
    ASSERT_EQ(a->lockRect(&locked, nullptr, 0), Ok);
    // Three pixels of four bytes make 12, so the rows follow each other without padding and the
    // memory can be indexed as one array of words.
    EXPECT_EQ(locked.pitch, 12);
    // Index 4 is row 1, column 1, as 1 * 3 + 1 = 4; that is the texel read back from the copy
    // below.
    static_cast<uint32_t*>(locked.bits)[4] = 0x80123456;
    a->unlockRect();
    ASSERT_EQ(device_->copyRects(a, nullptr, 0, b, nullptr), Ok);
    // No mask here: in A8R8G8B8 the top byte is alpha, and 0x80 has to survive the copy.
    EXPECT_EQ(readTexel(b, 1, 1), 0x80123456u);
    a->release();
    b->release();
}

TEST_F(Targets, RenderTargetTexturesCanBeSwitchedOff)
{
    GlOptions options;
    options.renderTargetTextures = false;
    ASSERT_TRUE(makeDevice(options));
    // Non-null at the start, so that the null found after the failure must have been written by
    // createTexture.
    Texture* texture = reinterpret_cast<Texture*>(1);
    EXPECT_TRUE(failed(
        device_->createTexture(512, 512, 1, UsageRenderTarget, Format::X8R8G8B8, Pool::Default, &texture)));
    EXPECT_EQ(texture, nullptr);
    // The same size and format without the render target usage still succeeds, so the option turns
    // off that usage and not textures of this size.
    EXPECT_EQ(device_->createTexture(512, 512, 1, UsageNone, Format::X8R8G8B8, Pool::Default, &texture), Ok);
    texture->release();
}

}  // namespace
}  // namespace gfx::test
