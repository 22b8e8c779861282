/*
 * Feeds triangles and edges to the clipper and checks the vertices that reach the batch: their
 * number, position, depth, colour, texture coordinates and fog. ClipperTest connects a recording
 * device, a vertex batch and a ClipState for a target of 640 by 480, and its clip method points
 * the state at a triangle's corners, runs one of the two triangle clippers and returns what was
 * added. Expected coverage comes from visibleArea, which cuts the triangle in a different way. The
 * state and the batch last for a whole test, so loops rewind the batch and set the fields they
 * vary in each round.
 */
#include "pipeline/ClipState.h"
#include "pipeline/EdgeClipper.h"
#include "platform/gfx/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// A corner as the clipper reads it: x and y in target pixels with the depth, three colour factors
// where 1 is full strength, and u and v. ClipState keeps pointers to these arrays, so a corner
// must outlive the call that uses it.
struct Corner {
    double point[3];
    double color[3];
    double texcoord[2];
};

using Triangle = std::vector<Corner>;    // three corners

Corner at(double x, double y, double depth) { return Corner{{x, y, depth}, {1, 1, 1}, {0, 0}}; }

// The depth value expected in a vertex. It grows with the depth, from 0 at depth 0 towards 1 far
// away: depth 2 gives 1 - 2 / 4 = 0.5. Because it never falls as the depth rises, the corners'
// values also bound those of all points between them.
float bufferDepth(double depth) { return static_cast<float>(1.0 - 2.0 / (depth + 2.0)); }

// Positive for corners that run clockwise on a screen with y pointing down: (0, 0), (10, 0), (0,
// 10) gives 0.5 * 10 * 10 = 50, and the reverse order gives -50.
double signedArea(double x0, double y0, double x1, double y1, double x2, double y2)
{
    return 0.5 * ((x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0));
}

// The part of a triangle inside the rectangle, by cutting its outline against each side in turn:
// an independent way to know what the clipper should cover.
double visibleArea(const Triangle& triangle, double width, double height)
{
    struct P {
        double x, y;
    };
    std::vector<P> polygon;
    for (const Corner& c : triangle)
        polygon.push_back({c.point[0], c.point[1]});
    // Keeps the part of the outline on one side of a line. Each edge contributes its starting
    // corner if that is inside, and the meeting point if the edge crosses the line. The result is
    // built separately because from and to refer into polygon while the loop runs.
    const auto cut = [&polygon](auto inside, auto meet) {
        std::vector<P> out;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const P& from = polygon[i];
            const P& to = polygon[(i + 1) % polygon.size()];
            if (inside(from))
                out.push_back(from);
            if (inside(from) != inside(to))
                out.push_back(meet(from, to));
        }
        polygon = out;
    };
    // Makes the function that finds where an edge meets a vertical line. The division is sound
    // because cut asks for a meeting point only when one end is inside and the other is not, so
    // their x values differ.
    const auto atX = [](double x) {
        return [x](const P& a, const P& b) { return P{x, a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x)}; };
    };
    const auto atY = [](double y) {
        return [y](const P& a, const P& b) { return P{a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), y}; };
    };
    // The four cuts are applied one after another, each to what the last one left. A triangle
    // wholly outside ends up as an empty polygon, and the later cuts leave it empty.
    cut([](const P& p) { return p.x >= 0; }, atX(0));
    cut([width](const P& p) { return p.x <= width; }, atX(width));
    cut([](const P& p) { return p.y >= 0; }, atY(0));
    cut([height](const P& p) { return p.y <= height; }, atY(height));
    double area = 0;
    // Adds up a fan of triangles around the first corner, which is valid because cutting a
    // triangle by straight lines leaves it convex. Writing i + 1 < size() instead of subtracting
    // from the size keeps an empty polygon from wrapping the unsigned value, so its area is 0.
    for (size_t i = 1; i + 1 < polygon.size(); ++i)
        area += signedArea(polygon[0].x, polygon[0].y, polygon[i].x, polygon[i].y, polygon[i + 1].x, polygon[i + 1].y);
    return std::abs(area);
}

class ClipperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = gfx::RecordingDevice::create(640, 480);
        batch.capacity = VertexBatch::standardCapacity;
        ASSERT_TRUE(batch.create(device));
        // Comes before the assignments below, so that the target size and the pointers set here
        // are not overwritten by the initial values.
        initClipState(state);
        state.targetWidth = 640;
        state.targetHeight = 480;
        state.device = device;
        state.batch = &batch;
    }
    void TearDown() override
    {
        // The batch goes first, because it was created on this device and needs it to give back
        // its buffer.
        batch.release();
        device->release();
    }

    // Clips one triangle and returns the vertices it added to the batch (since the flush, if it flushed).
    std::vector<BatchVertex> clip(const Triangle& triangle, bool textured)
    {
        const int32_t before = batch.count;
        // The slots receive pointers into the caller's triangle, not copies. They are good for
        // this call only, so all three are set again each time.
        for (int i = 0; i < 3; ++i) {
            state.point[i] = triangle[i].point;
            state.color[i] = triangle[i].color;
            state.texcoord[i] = triangle[i].texcoord;
        }
        textured ? clipTexturedTriangle(state) : clipTriangle(state);
        for (int i = 0; i < 3; ++i) {
            // Compares addresses, not values: a slot left pointing at a corner made by a cut would
            // fail even if its numbers were equal.
            EXPECT_EQ(state.point[i], triangle[i].point) << "slot " << i << " is restored";
            EXPECT_EQ(state.color[i], triangle[i].color) << "slot " << i << " is restored";
            EXPECT_EQ(state.texcoord[i], triangle[i].texcoord) << "slot " << i << " is restored";
        }
        // After a failed lock there is no buffer to read, and the range below would be formed from
        // a null pointer.
        if (!batch.writePointer)
            return {};
        // After an overflow flush the new vertices start at the beginning of the buffer.
        const int32_t first = batch.count >= before ? before : 0;
        // Copies the vertices out, so the result stays valid when a later call overwrites or
        // flushes the buffer. For example, a count going from 6 to 12 returns vertices 6 to 11.
        return std::vector<BatchVertex>(batch.writePointer + first, batch.writePointer + batch.count);
    }

    gfx::RecordingDevice* device = nullptr;
    VertexBatch batch;
    ClipState state;
};

TEST(ClipStateInit, SetsNoAlphaOverrideAndNoFogToAlpha)
{
    ClipState state;
    // Both fields start with values other than the expected ones, so the test cannot pass on what
    // happened to be in them.
    state.alphaOverride = 7;
    state.fogToAlpha = 1;
    initClipState(state);
    EXPECT_EQ(state.alphaOverride, -1);
    EXPECT_EQ(state.fogToAlpha, 0);
}

TEST(ClipStateBackFacing, IsTrueForNonPositiveSignedArea)
{
    struct Case {
        const char* what;
        double p[3][3];
        bool backFacing;
    };
    const Case cases[] = {
        {"clockwise on the screen (y down) faces the viewer", {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}}, false},
        {"counter-clockwise faces away", {{0, 0, 1}, {0, 10, 1}, {10, 0, 1}}, true},
        {"a degenerate triangle counts as back-facing", {{0, 0, 1}, {5, 5, 1}, {10, 10, 1}}, true},
    };
    for (const Case& c : cases) {
        ClipState state;
        for (int i = 0; i < 3; ++i)
            state.point[i] = c.p[i];
        // The signed areas of the cases are 50, -50 and 0, and zero falls on the back-facing side.
        EXPECT_EQ(isBackFacing(state), c.backFacing) << c.what;
    }
}

TEST_F(ClipperTest, ACornerLeftOfTheTargetSplitsIntoTwoTriangles)
{
    const Triangle triangle{
        {{-10, 10, 2}, {1, 0, 0}, {0, 0}},
        {{10, 10, 2}, {0, 0, 1}, {0, 0}},
        {{10, 30, 2}, {0, 0, 1}, {0, 0}},
    };
    const std::vector<BatchVertex> out = clip(triangle, false);
    ASSERT_EQ(out.size(), 6u);
    // The cut leaves the four corners (0, 10), (10, 10), (10, 30) and (0, 20), drawn as two
    // triangles that share the edge from (0, 10) to (10, 30). The second one runs the other way
    // round than the first, so the pieces do not keep the winding of the original.
    const float expected[6][2] = {{0, 10}, {10, 10}, {10, 30}, {0, 10}, {0, 20}, {10, 30}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].x, expected[i][0]);
        EXPECT_EQ(out[i].y, expected[i][1]);
        EXPECT_EQ(out[i].z, bufferDepth(2));
        EXPECT_EQ(out[i].rhw, 1.0f);
    }
    // The new corners get half red, half blue: 255 * 0.5 truncated is 127.
    for (int i : {0, 3, 4})
        EXPECT_EQ(out[i].diffuse, 0x007F007Fu) << "vertex " << i;
    // An uncut corner keeps its pure blue. Alpha is 0 because no override is set.
    EXPECT_EQ(out[1].diffuse, 0x000000FFu);
}

TEST_F(ClipperTest, AtACutDepthGoesThroughItsReciprocalAndTextureThroughUOverZ)
{
    // The edge from (-10, 10) at depth 1 with u 0 to (10, 10) at depth 3 with u 1 meets x = 0 at
    // depth 1.5 (not 2) and u 0.25 (not 0.5).
    const Triangle triangle{
        {{-10, 10, 1}, {1, 1, 1}, {0, 0}},
        {{10, 10, 3}, {1, 1, 1}, {1, 0}},
        {{10, 30, 3}, {1, 1, 1}, {1, 1}},
    };
    for (const bool textured : {false, true}) {
        SCOPED_TRACE(textured ? "textured" : "untextured");
        // Rewinds the batch so that each variant writes from the first vertex.
        batch.count = 0;
        const std::vector<BatchVertex> out = clip(triangle, textured);
        ASSERT_EQ(out.size(), 6u);
        EXPECT_EQ(out[0].x, 0.0f);
        EXPECT_EQ(out[0].y, 10.0f);
        // The cut lies half way along the edge, where 1/z is (1/1 + 1/3) / 2 = 2/3, so the depth
        // is 1.5. Averaging the depths themselves would give 2.
        EXPECT_EQ(out[0].z, bufferDepth(1.5));
        if (textured) {
            EXPECT_FLOAT_EQ(out[0].rhw, 1.0f / 1.5f);
            // Half way, u/z is (0/1 + 1/3) / 2 = 1/6, and multiplied by the depth 1.5 it gives
            // 0.25.
            EXPECT_FLOAT_EQ(out[0].u, 0.25f);
            EXPECT_FLOAT_EQ(out[0].v, 0.0f);
            EXPECT_FLOAT_EQ(out[1].rhw, 1.0f / 3.0f);
            EXPECT_EQ(out[1].u, 1.0f);
            EXPECT_EQ(out[0].diffuse, 0x00FFFFFFu) << "the textured variant ignores the surface colour";
        } else {
            // Untextured vertices carry 1 whatever their depth; the reciprocal depth goes into
            // textured ones, where it serves the perspective of the texture.
            EXPECT_EQ(out[0].rhw, 1.0f);
        }
    }
}

TEST_F(ClipperTest, TrianglesOnABoundaryPassWhileThoseWhollyBeyondASideVanish)
{
    struct Case {
        const char* what;
        Triangle triangle;
        // The points on all four boundaries belong to the inside. One corner beyond a side leaves
        // a four-sided shape, drawn as two triangles with 6 vertices; two corners beyond it leave
        // a single triangle with 3.
        size_t vertices;
    };
    const Case cases[] = {
        {"a corner exactly at x = W is not clipped", {at(600, 10, 5), at(640, 20, 5), at(620, 40, 5)}, 3},
        {"a corner exactly at y = H is not clipped", {at(10, 400, 5), at(20, 480, 5), at(40, 420, 5)}, 3},
        {"corners at x = 0 and y = 0 are inside", {at(0, 0, 5), at(20, 0, 5), at(0, 20, 5)}, 3},
        {"the whole target", {at(0, 0, 5), at(640, 0, 5), at(640, 480, 5)}, 3},
        {"wholly left, even straddling the top", {at(-30, -20, 5), at(-1, 40, 5), at(-10, 10, 5)}, 0},
        {"wholly right", {at(641, 10, 5), at(700, 20, 5), at(650, 400, 5)}, 0},
        {"wholly above", {at(10, -1, 5), at(20, -50, 5), at(30, -2, 5)}, 0},
        {"wholly below", {at(10, 481, 5), at(20, 900, 5), at(30, 500, 5)}, 0},
        {"one corner beyond the bottom gives two triangles", {at(10, 400, 5), at(20, 500, 5), at(40, 420, 5)}, 6},
        {"two corners beyond the right give one", {at(600, 10, 5), at(700, 20, 5), at(700, 40, 5)}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        batch.count = 0;
        EXPECT_EQ(clip(c.triangle, false).size(), c.vertices);
    }
}

TEST_F(ClipperTest, PiecesStayInsideAndCoverExactlyTheVisiblePart)
{
    struct Case {
        const char* what;
        Triangle triangle;
    };
    const Case cases[] = {
        {"overlapping the top-left and bottom-left corners", {at(-100, -100, 4), at(300, 240, 8), at(-100, 700, 2)}},
        {"overlapping the top-left and top-right corners", {at(-50, -80, 3), at(800, -60, 3), at(320, 200, 3)}},
        {"covering the whole target", {at(-1000, -1000, 3), at(3000, -1000, 3), at(-1000, 3000, 3)}},
        {"crossing all four sides", {at(-200, 240, 3), at(320, -300, 5), at(900, 700, 7)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        batch.count = 0;
        const std::vector<BatchVertex> out = clip(c.triangle, true);
        ASSERT_EQ(out.size() % 3, 0u);
        // More than one triangle has to come out, otherwise the case would not show cuts at
        // several sides working together.
        ASSERT_GT(out.size(), 3u) << "cut more than once";
        double area = 0;
        for (size_t i = 0; i < out.size(); i += 3) {
            for (size_t j = i; j < i + 3; ++j) {
                EXPECT_TRUE(out[j].x >= 0 && out[j].x <= 640 && out[j].y >= 0 && out[j].y <= 480)
                    << "vertex " << j << " at (" << out[j].x << ", " << out[j].y << ")";
            }
            // The absolute value is taken for each piece, since pieces may run in opposite
            // directions and signed areas would cancel each other out.
            area += std::abs(signedArea(out[i].x, out[i].y, out[i + 1].x, out[i + 1].y, out[i + 2].x, out[i + 2].y));
        }
        const double visible = visibleArea(c.triangle, 640, 480);
        // The tolerance is relative because the vertices are stored as floats. For the triangle
        // that covers the target the area is 640 * 480 = 307200, which allows a difference of
        // about 31.
        EXPECT_NEAR(area, visible, 1e-4 * visible);
    }
}

TEST_F(ClipperTest, RandomTrianglesKeepTheirPiecesInsideAndTheirAreaAndValuesInRange)
{
    // A fixed seed, so a triangle named in a failure message turns up again under the same number
    // when the test is repeated with the same library.
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> near(-400, 1100);
    std::uniform_real_distribution<double> far(-1e5, 1e5);
    std::uniform_real_distribution<double> depth(0.5, 5000);
    std::uniform_real_distribution<double> unit(0, 1);
    int drawn = 0;
    for (int n = 0; n < 3000; ++n) {
        Triangle triangle(3);
        for (Corner& c : triangle) {
            // Decided for each corner, so a triangle can mix corners near the target with ones up
            // to 100000 away, which makes for very long edges and steep cuts.
            const bool farAway = unit(random) < 0.15;
            c = Corner{{farAway ? far(random) : near(random), farAway ? far(random) : near(random), depth(random)},
                       {unit(random), unit(random), unit(random)},
                       {unit(random) * 4, unit(random) * 4}};
        }
        // Odd rounds use the textured clipper and even ones the untextured, so both see about the
        // same mix.
        const bool textured = n % 2 == 1;
        batch.count = 0;
        const std::vector<BatchVertex> out = clip(triangle, textured);
        ASSERT_EQ(out.size() % 3, 0u);
        drawn += out.empty() ? 0 : 1;

        // Starts at the opposite ends of the range. The depths drawn here, 0.5 to 5000, give
        // values strictly between 0 and 1, so the first corner replaces both.
        float nearest = 1, farthest = 0;
        for (const Corner& c : triangle) {
            nearest = std::min(nearest, bufferDepth(c.point[2]));
            farthest = std::max(farthest, bufferDepth(c.point[2]));
        }
        double area = 0;
        for (size_t i = 0; i < out.size(); i += 3) {
            for (size_t j = i; j < i + 3; ++j) {
                ASSERT_TRUE(out[j].x >= 0 && out[j].x <= 640 && out[j].y >= 0 && out[j].y <= 480)
                    << "triangle " << n << " vertex " << j << " at (" << out[j].x << ", " << out[j].y << ")";
                // A cut must not produce a depth outside those of the three corners; the small
                // margin is for float rounding.
                ASSERT_GE(out[j].z, nearest - 1e-6f) << "triangle " << n;
                ASSERT_LE(out[j].z, farthest + 1e-6f) << "triangle " << n;
            }
            area += std::abs(signedArea(out[i].x, out[i].y, out[i + 1].x, out[i + 1].y, out[i + 2].x, out[i + 2].y));
        }
        // Triangles of either winding are expected to be drawn, as visibleArea returns the size
        // without its sign. Turning away back faces is left to isBackFacing, which the clipper
        // test does not call.
        const double visible = visibleArea(triangle, 640, 480);
        // The fixed part of the tolerance matters for slivers whose visible area is close to zero,
        // where a purely relative one would allow almost nothing.
        ASSERT_NEAR(area, visible, 1e-3 * visible + 0.05) << "triangle " << n;
    }
    EXPECT_GT(drawn, 1000) << "enough random triangles reach the screen to mean something";
}

TEST_F(ClipperTest, ANearlyFullBatchIsFlushedFirst)
{
    // Three more vertices would fill the batch exactly, yet it is flushed: a triangle is added
    // without a flush only if at least one place remains free after it.
    batch.count = batch.capacity - 3;
    const std::vector<BatchVertex> out = clip({at(10, 10, 5), at(20, 10, 5), at(10, 20, 5)}, false);
    const auto draws = device->findCalls("drawPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    // The third argument is the number of triangles drawn, so the flush covers what was in the
    // batch before and not the new triangle.
    EXPECT_EQ(draws[0]->args[2], (batch.capacity - 3) / 3);
    EXPECT_EQ(batch.count, 3) << "the triangle is the first three vertices";
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].x, 10.0f);

    batch.count = batch.capacity - 4;
    // Here the triangle ends at capacity - 1, the highest count reached without a flush, and the
    // number of draw calls stays at the one from above.
    clip({at(10, 10, 5), at(20, 10, 5), at(10, 20, 5)}, false);
    EXPECT_EQ(device->countCalls("drawPrimitive"), 1u) << "capacity - 4 still leaves room";
    EXPECT_EQ(batch.count, batch.capacity - 1);
}

TEST_F(ClipperTest, ABatchWithoutBufferAfterAFailedFlushTakesNothing)
{
    device->settings().failVertexBufferLock = 2;    // the lock after the overflow flush
    batch.count = batch.capacity - 3;
    clip({at(10, 10, 5), at(20, 10, 5), at(10, 20, 5)}, true);
    EXPECT_EQ(batch.writePointer, nullptr);
    EXPECT_EQ(batch.count, 0);
    // With no buffer to write to, a further triangle has to be dropped without moving the count,
    // or the count would claim vertices that were never stored.
    clip({at(10, 10, 5), at(20, 10, 5), at(10, 20, 5)}, false);
    EXPECT_EQ(batch.count, 0);
}

TEST_F(ClipperTest, FogFactorsGoToSpecularAlphaAndOptionallyToDiffuseAlpha)
{
    struct Case {
        const char* what;
        double fogDistance;
        double depth;
        uint8_t fogToAlpha;
        bool textured;
        uint32_t specular;
        uint32_t diffuseAlpha;
    };
    // A marker put into the vertices beforehand, so a specular value that was not written can be
    // told from one written as 0.
    constexpr uint32_t untouched = 0xDEADBEEF;
    const Case cases[] = {
        {"half way into the fog", 100, 50, 0, false, 128u << 24, 0},
        {"beyond the fog distance", 100, 300, 0, false, 0, 0},
        {"fog to alpha adds the factor", 100, 50, 1, true, 128u << 24, 128},
        {"fog to alpha adds nothing beyond the fog", 100, 300, 1, true, 0, 0},
        {"fog to alpha is for textured triangles only", 100, 50, 1, false, 128u << 24, 0},
        {"no fog leaves specular unwritten", 0, 50, 1, true, untouched, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        batch.count = 0;
        // With the batch rewound, the next triangle lands on just these three vertices.
        for (int i = 0; i < 3; ++i)
            batch.writePointer[i].specular = untouched;
        // Both fields keep their values from one case to the next, so each case sets them,
        // including the zero that turns fog off.
        state.fogDistance = c.fogDistance;
        state.fogToAlpha = c.fogToAlpha;
        const std::vector<BatchVertex> out = clip({at(10, 10, c.depth), at(20, 10, c.depth), at(10, 20, c.depth)},
                                                  c.textured);
        ASSERT_EQ(out.size(), 3u);
        for (const BatchVertex& v : out) {
            EXPECT_EQ(v.specular, c.specular);
            // No alpha override is set here, so the alpha starts at 0 and the value seen is the
            // fog factor alone: 128 at half the fog distance, 0 beyond it.
            EXPECT_EQ(v.diffuse >> 24, c.diffuseAlpha);
        }
    }
}

TEST_F(ClipperTest, DiffuseIsTheColourTimesTheFactorsWithTheAlphaOverride)
{
    struct Case {
        const char* what;
        int32_t alphaOverride;
        bool textured;
        int32_t surfaceColor;
        // Each channel is multiplied by its factor and truncated: 0x8040FF gives 128 * 1 = 0x80,
        // 64 * 0.5 = 0x20 and 255 * 0.25 = 63.75, which becomes 0x3F. The override counts
        // transparency, so the alpha is 255 minus it: 55 gives 200, or 0xC8.
        uint32_t diffuse;
    };
    // Factors (1, 0.5, 0.25).
    const Case cases[] = {
        {"override 0 is opaque", 0, false, 0x8040FF, 0xFF80203Fu},
        {"override 255 is transparent", 255, false, 0x8040FF, 0x0080203Fu},
        {"no override leaves alpha 0", -1, false, 0x8040FF, 0x0080203Fu},
        {"override 55 gives alpha 200", 55, false, 0x8040FF, 0xC880203Fu},
        {"a textured triangle of the white the setup leaves uses 255 for every channel", 0, true, 0xFFFFFF,
         0xFFFF7F3Fu},
        {"a textured triangle whose texture multiplies the colour", 0, true, 0x8040FF, 0xFF80203Fu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        batch.count = 0;
        state.surfaceColor = c.surfaceColor;
        state.alphaOverride = c.alphaOverride;
        Triangle triangle{at(10, 10, 1000), at(20, 10, 1000), at(10, 20, 1000)};
        // The first factor keeps the 1 that at() gives it.
        for (Corner& corner : triangle) {
            corner.color[1] = 0.5;
            corner.color[2] = 0.25;
        }
        const std::vector<BatchVertex> out = clip(triangle, c.textured);
        ASSERT_EQ(out.size(), 3u);
        for (const BatchVertex& v : out)
            EXPECT_EQ(v.diffuse, c.diffuse);
    }
}

TEST_F(ClipperTest, BadCornerValuesNeverCrashOrOverrunTheBatch)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Depths of zero, below zero, infinite or not a number, and positions that are infinite or so
    // large that their difference overflows a double, as 1e308 minus -1e308 does.
    const Triangle cases[] = {
        {at(-10, 10, 0), at(10, 10, 2), at(10, 30, 2)},
        {at(-10, 10, -3), at(10, 10, 2), at(10, 30, -1)},
        {at(-10, 10, nan), at(10, 10, 2), at(10, 30, 2)},
        {at(-10, 10, inf), at(10, 10, 2), at(700, 30, 2)},
        {at(nan, 10, 2), at(10, -10, 2), at(10, 30, 2)},
        {at(-inf, 10, 2), at(10, 10, 2), at(10, 30, 2)},
        {at(-inf, -inf, 2), at(inf, 10, 2), at(10, inf, 2)},
        {at(1e308, -1e308, 2), at(-1e308, 1e308, 1e-300), at(10, 30, 1e300)},
    };
    // Fog is on so that the odd depths also pass through the fog factor and its conversion to an
    // integer. Fog to alpha affects the textured variant alone, one reason to run both.
    state.fogDistance = 100;
    state.fogToAlpha = 1;
    for (const Triangle& triangle : cases) {
        for (const bool textured : {false, true}) {
            batch.count = 0;
            const std::vector<BatchVertex> out = clip(triangle, textured);
            // No particular picture is expected for such input. What must hold is that the batch
            // stays within its capacity and receives whole triangles.
            EXPECT_LE(batch.count, batch.capacity);
            EXPECT_EQ(out.size() % 3, 0u);
        }
    }
}

// An outlined object far beyond the fog distance, with a corner in front of it: the fog factor's
// product leaves the int32 range and is held there, as the triangle clipper holds it (a plain
// cast would be undefined), so the far end takes no fog colour and the near one its factor.
TEST_F(ClipperTest, OutlineEdgesFarBeyondTheFogHoldTheirFogFactorInRange)
{
    struct Case {
        const char* what;
        double nearDepth;
        double farDepth;
        uint32_t nearSpecular;
    };
    const Case cases[] = {
        {"far beyond the fog", 50, 1e12, 128u << 24},
        {"at the end of the double range", 50, 1e300, 128u << 24},
        {"an infinite depth", 50, std::numeric_limits<double>::infinity(), 128u << 24},
    };
    state.fogDistance = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        batch.count = 0;
        // All corners lie inside the target, so the edge is not cut and the depths reach the
        // vertices as given. The third corner fills its slot but is no part of the edge.
        const Corner corners[3] = {at(10, 10, c.nearDepth), at(200, 100, c.farDepth), at(10, 20, c.nearDepth)};
        for (int i = 0; i < 3; ++i) {
            state.point[i] = corners[i].point;
            state.color[i] = corners[i].color;
            state.texcoord[i] = corners[i].texcoord;
        }
        drawEdge(state, 0, 1);
        // An edge adds two vertices, its ends in slot order, so the near corner is at index 0 and
        // the far one at index 1.
        ASSERT_EQ(batch.count, 2);
        EXPECT_EQ(batch.writePointer[0].specular, c.nearSpecular);
        EXPECT_EQ(batch.writePointer[1].specular, 0u);
    }
}

}  // namespace
