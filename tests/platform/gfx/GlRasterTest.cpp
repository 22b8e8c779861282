// Where pre-transformed vertices land: pixel centres, fill rule, row order, winding, depth,
// points, lines and perspective-correct interpolation.

#include "GlDeviceFixture.h"

namespace gfx::test {
namespace {

// Opaque colours in ARGB order. pixel() drops the alpha byte, so Red reads back as 0xFF0000.
constexpr uint32_t Red = 0xFFFF0000;
constexpr uint32_t Green = 0xFF00FF00;
constexpr uint32_t Blue = 0xFF0000FF;

using Raster = GlDeviceTest;

TEST_F(Raster, ClearFillsTheTargetWithTheColour)
{
    device_->clear(ClearTarget | ClearZBuffer, 0xFF123456, 1.0f, 0);
    for (uint32_t value : pixels())
        ASSERT_EQ(value & 0xFFFFFF, 0x123456u);
}

// Inside the scissor rectangle clears and draws land as without it; outside nothing changes.
TEST_F(Raster, AScissorLimitsClearsAndDrawsToItsRectangle)
{
    device_->clear(ClearTarget | ClearZBuffer, 0xFF000000, 1.0f, 0);
    // Right and bottom are exclusive: the box covers columns 10 to 19 and rows 5 to 11.
    const Rect box{10, 5, 20, 12};
    ASSERT_EQ(device_->setScissorRect(&box), Ok);
    device_->clear(ClearTarget, 0xFFFF0000, 1.0f, 0);
    // The quad starts at x 15, so it splits the box into five red columns from the clear and five
    // green ones, and it also reaches far outside the box to show that it is cut.
    ASSERT_EQ(draw(PrimitiveType::TriangleList, quad(15, 0, Width, Height, Green)), Ok);
    ASSERT_EQ(device_->setScissorRect(nullptr), Ok);
    // The point lies outside the old box, so it can show up only once the scissor is gone.
    ASSERT_EQ(draw(PrimitiveType::PointList, {vertex(0, 0, Blue)}), Ok) << "without it, every pixel again";

    const std::vector<uint32_t> image = pixels();
    for (int32_t y = 0; y < int32_t(Height); ++y)
        for (int32_t x = 0; x < int32_t(Width); ++x) {
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            // The order of the tests matters: the blue pixel is itself outside the box and has to
            // be picked out before the rest of the outside is taken as black.
            const uint32_t expected = x == 0 && y == 0 ? 0x0000FF : !inside ? 0 : x >= 15 ? 0x00FF00 : 0xFF0000;
            ASSERT_EQ(image[size_t(y) * Width + size_t(x)] & 0xFFFFFF, expected) << "pixel " << x << ", " << y;
        }
    // A rectangle whose left edge lies right of its right edge is an error, not an empty area.
    const Rect turned{20, 5, 10, 12};
    EXPECT_EQ(device_->setScissorRect(&turned), InvalidCall);
}

TEST_F(Raster, BlackReadsBackAsZeroOnAnOpaqueTarget)
{
    // The spare byte of X8R8G8B8 reads as 0 whatever was written, so black is the value 0.
    device_->clear(ClearTarget, 0xFF000000, 1.0f, 0);
    // Compared without a mask, unlike elsewhere, because the top byte is what this test is about.
    EXPECT_EQ(pixels()[0], 0u);
}

TEST_F(Raster, APointAtIntegerCoordinatesLightsExactlyThatPixel)
{
    device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
    // Two of the points are the first and the last pixel of the target, where an offset of half a
    // pixel would push them out of the picture.
    ASSERT_EQ(draw(PrimitiveType::PointList, {vertex(10, 20, Red), vertex(0, 0, Green), vertex(63, 47, Blue)}), Ok);
    const std::vector<uint32_t> image = pixels();
    // Counting the lit pixels shows that no neighbour was touched, which checking the three
    // positions alone would miss.
    int lit = 0;
    for (uint32_t value : image)
        lit += (value & 0xFFFFFF) != 0;
    EXPECT_EQ(lit, 3);
    EXPECT_EQ(image[20 * Width + 10] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image[0] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(image[47 * Width + 63] & 0xFFFFFF, 0x0000FFu);
}

TEST_F(Raster, AScreenQuadCoversEveryPixelExactlyOnce)
{
    // Additive blending shows pixels drawn twice (along the diagonal) and pixels missed.
    device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
    // With the depth test off, every fragment reaches the blend, so a pixel drawn twice cannot be
    // hidden by a depth comparison.
    device_->setRenderState(RenderState::ZEnable, 0);
    device_->setRenderState(RenderState::AlphaBlendEnable, 1);
    device_->setRenderState(RenderState::SrcBlend, BlendOne);
    device_->setRenderState(RenderState::DestBlend, BlendOne);
    // One pass gives 0x40 in each channel, two give 0x80 and a missed pixel stays 0, so the three
    // outcomes can be told apart.
    ASSERT_EQ(draw(PrimitiveType::TriangleList, quad(0, 0, Width, Height, 0xFF404040)), Ok);
    const std::vector<uint32_t> image = pixels();
    for (uint32_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(image[i] & 0xFFFFFF, 0x404040u) << "pixel " << i % Width << ", " << i / Width;
}

TEST_F(Raster, QuadEdgesOnPixelCentresFollowTheTopLeftRule)
{
    // Pixel centres lie at whole coordinates. From 2 to 6, centre 2 is on the left edge and counts
    // while 6 is on the right edge and does not, so 2 to 5 are lit. From 1.5 to 5.5 the centres
    // inside are again 2 to 5. Between 4.1 and 4.9 there is no centre, so nothing is lit.
    struct Case {
        const char* name;
        float left, top, right, bottom;
        uint32_t x0, y0, x1, y1;   // pixels expected lit: [x0, x1) x [y0, y1)
    } cases[] = {
        {"edges through centres take the top and left ones", 2, 3, 6, 8, 2, 3, 6, 8},
        {"edges half-way between centres", 1.5f, 2.5f, 5.5f, 6.5f, 2, 3, 6, 7},
        {"a quad smaller than a pixel around no centre", 4.1f, 4.1f, 4.9f, 4.9f, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        ASSERT_EQ(draw(PrimitiveType::TriangleList, quad(c.left, c.top, c.right, c.bottom, Red)), Ok);
        const std::vector<uint32_t> image = pixels();
        // The quads end at 8 at the latest, so a 12 by 12 corner also shows a margin that must
        // stay black.
        for (uint32_t y = 0; y < 12; ++y)
            for (uint32_t x = 0; x < 12; ++x) {
                const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                ASSERT_EQ(image[y * Width + x] & 0xFFFFFF, inside ? 0xFF0000u : 0u)
                    << c.name << ": pixel " << x << ", " << y;
            }
    }
}

TEST_F(Raster, TheTopScreenRowIsTheFirstMemoryRow)
{
    device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
    // A quad one pixel high. If rows were stored bottom up, as OpenGL does by itself, the red
    // would appear in row 47.
    ASSERT_EQ(draw(PrimitiveType::TriangleList, quad(0, 0, Width, 1, Red)), Ok);
    EXPECT_EQ(pixel(5, 0), 0xFF0000u);
    EXPECT_EQ(pixel(5, 1), 0u);
    EXPECT_EQ(pixel(5, Height - 1), 0u);
}

TEST_F(Raster, CullModesFollowTheScreensWinding)
{
    // On the screen (y down) the first triangle runs clockwise, the second counter-clockwise.
    const std::vector<Vertex> clockwise = {vertex(0, 0, Red), vertex(20, 0, Red), vertex(0, 20, Red)};
    // The same corners with the last two swapped, so both triangles cover the same area and differ
    // in direction alone.
    const std::vector<Vertex> counterClockwise = {vertex(0, 0, Red), vertex(0, 20, Red), vertex(20, 0, Red)};
    struct Case {
        uint32_t cull;
        bool clockwiseDrawn, counterClockwiseDrawn;
    } cases[] = {
        {CullNone, true, true},
        {CullClockwise, false, true},
        {CullCounterClockwise, true, false},
    };
    // The mode names the winding that is removed. Pixel (3, 3) is well inside both triangles, so
    // it is lit exactly when the triangle is drawn.
    for (const Case& c : cases) {
        device_->setRenderState(RenderState::CullMode, c.cull);
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        draw(PrimitiveType::TriangleList, clockwise);
        EXPECT_EQ(pixel(3, 3) != 0, c.clockwiseDrawn) << "cull " << c.cull;
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        draw(PrimitiveType::TriangleList, counterClockwise);
        EXPECT_EQ(pixel(3, 3) != 0, c.counterClockwiseDrawn) << "cull " << c.cull;
    }
}

TEST_F(Raster, DepthTestAndWritesFollowTheirStates)
{
    // In the last row nothing is written to the depth buffer, so it keeps the cleared 1.0 and the
    // green quad at 0.8 passes although red was drawn at 0.2.
    struct Case {
        const char* name;
        uint32_t zEnable, zWrite;
        float firstZ, secondZ;
        uint32_t expected;   // first red, second green
    } cases[] = {
        {"nearer second wins", 1, 1, 0.8f, 0.2f, 0x00FF00},
        {"farther second loses", 1, 1, 0.2f, 0.8f, 0xFF0000},
        {"equal depth passes (less or equal)", 1, 1, 0.5f, 0.5f, 0x00FF00},
        {"no depth test: last drawn wins", 0, 1, 0.2f, 0.8f, 0x00FF00},
        {"no depth writes: farther second still passes", 1, 0, 0.2f, 0.8f, 0x00FF00},
    };
    for (const Case& c : cases) {
        device_->setRenderState(RenderState::ZEnable, c.zEnable);
        device_->setRenderState(RenderState::ZWriteEnable, c.zWrite);
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        // Red always comes first, so green at the end means that the second quad passed.
        draw(PrimitiveType::TriangleList, quad(0, 0, 16, 16, Red, c.firstZ));
        draw(PrimitiveType::TriangleList, quad(0, 0, 16, 16, Green, c.secondZ));
        EXPECT_EQ(pixel(8, 8), c.expected) << c.name;
    }
}

TEST_F(Raster, DepthOutsideZeroToOneIsClippedOnlyWhereItIsTested)
{
    // Direct3D clips pre-transformed vertices at z 0 and 1 for the depth test alone: without the
    // test, or without a depth buffer, they are drawn whatever their z.
    struct Case {
        const char* name;
        Format depth;
        uint32_t zEnable;
        bool drawn;
    } cases[] = {
        {"depth test off", Format::D24S8, 0, true},
        {"no depth buffer", Format::Unknown, 1, true},
        {"depth tested", Format::D24S8, 1, false},
    };
    for (const Case& c : cases) {
        // The depth format is fixed when a device is made, so each case needs a new one. This also
        // resets the render states, which is why ZEnable is set afterwards.
        ASSERT_TRUE(makeDevice({}, Format::X8R8G8B8, c.depth));
        device_->setRenderState(RenderState::ZEnable, c.zEnable);
        // One depth in front of the range and one behind it, so that both limits are tried.
        for (const float z : {-0.5f, 1.5f}) {
            device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
            // The call still returns Ok when the whole quad is clipped away; drawing nothing is
            // not an error.
            ASSERT_EQ(draw(PrimitiveType::TriangleList, quad(0, 0, 8, 8, Red, z)), Ok);
            EXPECT_EQ(pixel(4, 4), c.drawn ? 0xFF0000u : 0u) << c.name << ", z " << z;
        }
        // A triangle whose corners lie on both sides of the range.
        std::vector<Vertex> across = {vertex(0, 0, Green, -2), vertex(16, 0, Green, 3), vertex(0, 16, Green, 3)};
        // Both sampled pixels lie outside the range. Depth rises by 5 over 16 pixels, so at (1, 1)
        // it is -2 + 5 * 2 / 16 = -1.375 and at (9, 1) it is -2 + 5 * 10 / 16 = 1.125.
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        draw(PrimitiveType::TriangleList, across);
        EXPECT_EQ(pixel(1, 1), c.drawn ? 0x00FF00u : 0u) << c.name << ": near the corner at z -2";
        EXPECT_EQ(pixel(9, 1), c.drawn ? 0x00FF00u : 0u) << c.name << ": near the corners at z 3";
    }
    // With the test on, a range-crossing triangle keeps the part inside the range.
    ASSERT_TRUE(makeDevice());
    device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
    // Depth grows by 1 over 32 pixels: at (1, 1) it is 0.5 + 2 / 32, about 0.56 and kept, and at
    // (20, 1) it is 0.5 + 21 / 32, about 1.16 and clipped.
    draw(PrimitiveType::TriangleList, {vertex(0, 0, Green, 0.5f), vertex(32, 0, Green, 1.5f),
                                       vertex(0, 32, Green, 1.5f)});
    EXPECT_EQ(pixel(1, 1), 0x00FF00u);
    EXPECT_EQ(pixel(20, 1), 0u);
}

TEST_F(Raster, ClearingDepthSetsTheValueLaterDrawsCompareWith)
{
    // The cleared 0.3 lies between the two quads, so red at 0.5 is rejected and green at 0.2
    // passes.
    device_->clear(ClearTarget | ClearZBuffer, 0, 0.3f, 0);
    draw(PrimitiveType::TriangleList, quad(0, 0, 8, 8, Red, 0.5f));
    draw(PrimitiveType::TriangleList, quad(8, 0, 16, 8, Green, 0.2f));
    EXPECT_EQ(pixel(4, 4), 0u);
    EXPECT_EQ(pixel(12, 4), 0x00FF00u);
}

TEST_F(Raster, ClearIgnoresTheDepthWriteState)
{
    // In OpenGL a clear obeys the depth mask, while in Direct3D it does not. The device has to
    // make up for that, or the depth would not become 0.1 and the red quad at 0.5 could show.
    device_->setRenderState(RenderState::ZWriteEnable, 0);
    device_->clear(ClearTarget | ClearZBuffer, 0, 0.1f, 0);
    device_->setRenderState(RenderState::ZWriteEnable, 1);
    draw(PrimitiveType::TriangleList, quad(0, 0, 8, 8, Red, 0.5f));
    EXPECT_EQ(pixel(4, 4), 0u);
}

TEST_F(Raster, ALineListDrawsOnePixelWideSegments)
{
    device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
    ASSERT_EQ(draw(PrimitiveType::LineList, {vertex(2, 5, Red), vertex(10, 5, Red), vertex(20, 2, Green),
                                             vertex(20, 12, Green)}),
              Ok);
    const std::vector<uint32_t> image = pixels();
    int lit = 0;
    for (uint32_t value : image)
        lit += (value & 0xFFFFFF) != 0;
    // The last pixel of each line is left out: from 2 to 10 lights columns 2 to 9, which is 8, and
    // from 2 to 12 lights rows 2 to 11, which is 10.
    EXPECT_EQ(lit, 8 + 10);
    for (uint32_t x = 2; x < 10; ++x)
        EXPECT_EQ(image[5 * Width + x] & 0xFFFFFF, 0xFF0000u) << x;
    for (uint32_t y = 2; y < 12; ++y)
        EXPECT_EQ(image[y * Width + 20] & 0xFFFFFF, 0x00FF00u) << y;
}

TEST_F(Raster, RhwInterpolatesColoursWithPerspective)
{
    // Black at the left with rhw 1, white at the right with rhw 1/3: half-way across the screen the
    // perspective-correct value is (0.5 / 3) / (0.5 + 0.5 / 3) = 0.25, not the affine 0.5.
    auto strip = [](float rightRhw) {
        // Starts from a black quad with rhw 1 and changes the two right-hand positions, so the
        // left edge is the same in both pictures.
        std::vector<Vertex> v = quad(0, 0, 64, 4, 0xFF000000);
        for (Vertex& corner : v)
            if (corner.x > 0) {
                corner.diffuse = 0xFFFFFFFF;
                corner.rhw = rightRhw;
            }
        return v;
    };
    device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
    draw(PrimitiveType::TriangleList, strip(1.0f / 3.0f));
    // The colours are greys, so any one channel will do; the lowest byte is taken and scaled to 0
    // to 1.
    const double perspective = (pixel(32, 2) & 0xFF) / 255.0;
    device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
    // The same rhw on both sides makes the interpolation linear, which shows that the difference
    // comes from rhw and not from the colours.
    draw(PrimitiveType::TriangleList, strip(1.0f));
    const double affine = (pixel(32, 2) & 0xFF) / 255.0;
    // Pixel 32's centre lies at 32/64 of the way.
    EXPECT_NEAR(perspective, 0.25, 0.02);
    // The tolerance of 0.02 is about five steps of 255, far less than the gap between 0.25 and
    // 0.5.
    EXPECT_NEAR(affine, 0.5, 0.02);
}

TEST_F(Raster, ASixteenBitBackBufferHoldsRealFiveSixFivePixels)
{
    ASSERT_TRUE(makeDevice({}, Format::R5G6B5, Format::D16));
    // Red takes the top five bits, green the middle six and blue the low five, so full green is
    // 0x07E0.
    struct Case {
        uint32_t colour;
        uint32_t expected;
    } cases[] = {{0xFFFF0000, 0xF800}, {0xFF00FF00, 0x07E0}, {0xFF0000FF, 0x001F}, {0xFFFFFFFF, 0xFFFF}};
    for (const Case& c : cases) {
        device_->clear(ClearTarget | ClearZBuffer, c.colour, 1.0f, 0);
        EXPECT_EQ(pixels()[0], c.expected) << std::hex << c.colour;
        // Back to black between the two checks, so the second value must come from the quad and
        // not from the clear before it.
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        draw(PrimitiveType::TriangleList, quad(0, 0, 4, 4, c.colour));
        // Index Width + 1 is pixel (1, 1), which lies inside the 4 by 4 quad.
        EXPECT_EQ(pixels()[Width + 1], c.expected) << std::hex << c.colour;
    }
    Surface* target = nullptr;
    device_->renderTarget(&target);
    LockedRect locked;
    ASSERT_EQ(target->lockRect(&locked, nullptr, LockReadOnly), Ok);
    // 64 pixels of two bytes give 128 bytes a row, so the pixels are handed out as real 16-bit
    // values with no padding between rows.
    EXPECT_EQ(locked.pitch, int(Width * 2));
    target->unlockRect();
    target->release();
}

}  // namespace
}  // namespace gfx::test
