// Outline edges: dropping short edges, clipping to [0, W - 1] x [0, H - 1], colours and fog.

#include "pipeline/EdgeClipper.h"
#include "platform/gfx/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both ends in target pixels, each with its depth, in the order in which draw() copies them into
// slots 0 and 1.
struct Edge {
    double x1, y1, z1;
    double x2, y2, z2;
};

// Ties a ClipState to storage that the fixture owns. The state's point and color slots refer to
// the points and colors arrays, so a test changes the arrays and draws again without linking
// anything anew. Finished vertices are read from the batch before it is flushed.
class EdgeClipperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = gfx::RecordingDevice::create(640, 480);
        batch.capacity = VertexBatch::standardCapacity;
        ASSERT_TRUE(batch.create(device));
        // Comes before the assignments below, so that the test's own values are the ones that
        // stand.
        initClipState(state);
        state.targetWidth = 640;
        state.targetHeight = 480;
        state.device = device;
        state.batch = &batch;
        state.surfaceColor = 0xFFFFFF;
        // An edge needs two slots; the third is for drawTriangleEdges.
        for (int i = 0; i < 3; ++i) {
            state.point[i] = points[i];
            state.color[i] = colors[i];
        }
    }
    void TearDown() override
    {
        // The batch was created on the device, so it goes first.
        batch.release();
        device->release();
    }

    // Overwrites slots 0 and 1 and draws the edge between them. The batch count is left alone, so
    // a test that draws several cases sets it back to 0 before each.
    void draw(const Edge& edge)
    {
        const double a[3] = {edge.x1, edge.y1, edge.z1};
        const double b[3] = {edge.x2, edge.y2, edge.z2};
        for (int i = 0; i < 3; ++i) {
            points[0][i] = a[i];
            points[1][i] = b[i];
        }
        drawEdge(state, 0, 1);
    }

    gfx::RecordingDevice* device = nullptr;
    VertexBatch batch;
    ClipState state;
    double points[3][3] = {};
    // White corners by default, so that the diffuse colour equals the surface colour unless a test
    // changes one of the two.
    double colors[3][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
};

TEST_F(EdgeClipperTest, EdgesTooShortOrWhollyOutsideDrawNothing)
{
    struct Case {
        const char* name;
        Edge edge;
        int vertices;
    };
    // The length test looks at each axis by itself: 0.5 pixels on both axes draws nothing, while
    // 0.6 on one axis is enough even with 0 on the other. An edge that is drawn adds two vertices.
    // The outside cases start right past the last pixel, at x = 640 and y = 480, where 639 and 479
    // still count as inside.
    const std::vector<Case> cases = {
        {"half a pixel on both axes", {10, 10, 5, 10.5, 10.5, 5}, 0},
        {"0.6 pixels in x alone", {0, 10, 5, 0.6, 10, 5}, 2},
        {"0.6 pixels in y alone", {10, 0, 5, 10, 0.6, 5}, 2},
        {"wholly above", {10, -5, 5, 300, -1, 5}, 0},
        {"wholly below", {10, 480, 5, 300, 500, 5}, 0},
        {"wholly right", {640, 10, 5, 700, 300, 5}, 0},
        {"wholly left", {-1, 10, 5, -50, 300, 5}, 0},
        {"inside up to W - 1 and H - 1", {0, 0, 5, 639, 479, 5}, 2},
    };
    for (const Case& c : cases) {
        batch.count = 0;
        draw(c.edge);
        EXPECT_EQ(batch.count, c.vertices) << c.name;
    }
}

TEST_F(EdgeClipperTest, ClippedEndsLandOnTheBoundaryWithInterpolatedValues)
{
    colors[0][0] = 0.0;    // end 1 black, end 2 white
    colors[0][1] = 0.0;
    colors[0][2] = 0.0;
    // x runs from -10 to 10, so the edge meets x = 0 exactly halfway, and y stays at 5.
    draw({-10, 5, 1, 10, 5, 3});
    ASSERT_EQ(batch.count, 2);
    const BatchVertex& clipped = batch.writePointer[0];
    const BatchVertex& kept = batch.writePointer[1];
    EXPECT_FLOAT_EQ(clipped.x, 0.0f);
    EXPECT_FLOAT_EQ(clipped.y, 5.0f);
    EXPECT_FLOAT_EQ(kept.x, 10.0f);
    // Colour halfway (0.5 x 255 = 127); depth through its reciprocal: 1/z = (1 + 1/3) / 2, z = 1.5.
    EXPECT_EQ(clipped.diffuse, 0x7F7F7Fu);
    // Stored depth is 1 - 2 / (z + 2), about 0.4286 for z = 1.5. Interpolating z itself would give
    // z = 2 and a stored 0.5, so this line tells the two ways apart.
    EXPECT_FLOAT_EQ(clipped.z, static_cast<float>(1.0 - 2.0 / (1.5 + 2.0)));
    EXPECT_EQ(kept.diffuse, 0xFFFFFFu);
}

TEST_F(EdgeClipperTest, EachSideClipsToItsLastPixel)
{
    struct Case {
        const char* name;
        Edge edge;
        float x1, y1, x2, y2;
    };
    // A clipped end moves along the edge and the order of the ends is kept: from y = 100 to 1000
    // the second end stops at 479. In the corner case both x and y are outside at the first end,
    // and both cuts meet at (0, 0).
    const std::vector<Case> cases = {
        {"through the top", {100, -100, 5, 100, 100, 5}, 100, 0, 100, 100},
        {"through the bottom", {100, 100, 5, 100, 1000, 5}, 100, 100, 100, 479},
        {"through the right", {600, 10, 5, 700, 10, 5}, 600, 10, 639, 10},
        {"through both sides", {-100, 10, 5, 1000, 10, 5}, 0, 10, 639, 10},
        {"through a corner", {-10, -10, 5, 10, 10, 5}, 0, 0, 10, 10},
    };
    for (const Case& c : cases) {
        batch.count = 0;
        draw(c.edge);
        ASSERT_EQ(batch.count, 2) << c.name;
        EXPECT_FLOAT_EQ(batch.writePointer[0].x, c.x1) << c.name;
        EXPECT_FLOAT_EQ(batch.writePointer[0].y, c.y1) << c.name;
        EXPECT_FLOAT_EQ(batch.writePointer[1].x, c.x2) << c.name;
        EXPECT_FLOAT_EQ(batch.writePointer[1].y, c.y2) << c.name;
    }
}

TEST_F(EdgeClipperTest, SurfaceColourTimesLitColourWithAlphaZero)
{
    struct Case {
        int32_t surface;
        double r, g, b;
        uint32_t diffuse;
    };
    // Each channel is the surface byte times the lit value, cut to a whole number: 0xFF x 0.5 =
    // 127.5 becomes 0x7F, and 0x80 x 0.5 = 64 becomes 0x40.
    const std::vector<Case> cases = {
        {0x000000, 1.0, 1.0, 1.0, 0x000000},
        {0xFFFFFF, 1.0, 0.5, 0.0, 0xFF7F00},
        {0x80FF40, 0.5, 1.0, 1.0, 0x40FF40},
    };
    for (const Case& c : cases) {
        batch.count = 0;
        state.surfaceColor = c.surface;
        for (int i = 0; i < 2; ++i) {
            colors[i][0] = c.r;
            colors[i][1] = c.g;
            colors[i][2] = c.b;
        }
        draw({10, 10, 5, 100, 10, 5});
        ASSERT_EQ(batch.count, 2);
        EXPECT_EQ(batch.writePointer[0].diffuse, c.diffuse) << std::hex << c.surface;
        EXPECT_FLOAT_EQ(batch.writePointer[0].rhw, 1.0f);
    }
}

TEST_F(EdgeClipperTest, FogFactorGoesIntoTheSpecularAlpha)
{
    state.fogDistance = 100.0;
    // Depth 50 is half the fog distance and gives 128; depth 200 lies beyond it and gives 0, not a
    // negative factor. The lower three specular bytes stay 0.
    draw({10, 10, 50, 100, 10, 200});
    ASSERT_EQ(batch.count, 2);
    EXPECT_EQ(batch.writePointer[0].specular, 128u << 24);
    EXPECT_EQ(batch.writePointer[1].specular, 0u);
}

TEST_F(EdgeClipperTest, NearlyFullBatchIsFlushedAsLinesFirst)
{
    // Two free places would just hold the edge, yet the flush is expected before it is added.
    batch.count = batch.capacity - 2;
    device->clearLog();
    draw({10, 10, 5, 100, 10, 5});
    ASSERT_EQ(device->draws().size(), 1u);
    EXPECT_EQ(device->draws()[0].type, gfx::PrimitiveType::LineList);
    EXPECT_EQ(device->draws()[0].primitiveCount, static_cast<uint32_t>((batch.capacity - 2) / 2));
    // Only the new edge is left, written from the start of the batch again.
    EXPECT_EQ(batch.count, 2);
    EXPECT_FLOAT_EQ(batch.writePointer[0].x, 10.0f);
}

TEST_F(EdgeClipperTest, TriangleEdgesAreTheThreeSlotPairsInOrder)
{
    // The slots now refer to this local array, which outlives the draw call below.
    const double corners[3][3] = {{10, 10, 5}, {100, 10, 5}, {10, 100, 5}};
    for (int i = 0; i < 3; ++i)
        state.point[i] = corners[i];
    drawTriangleEdges(state);
    ASSERT_EQ(batch.count, 6);
    // Slot pairs 0-1, 0-2 and 1-2, two vertices for each.
    const float expected[6][2] = {{10, 10}, {100, 10}, {10, 10}, {10, 100}, {100, 10}, {10, 100}};
    for (int v = 0; v < 6; ++v) {
        EXPECT_FLOAT_EQ(batch.writePointer[v].x, expected[v][0]) << v;
        EXPECT_FLOAT_EQ(batch.writePointer[v].y, expected[v][1]) << v;
    }
}

}  // namespace
