// Occlusion queries, drawing on a query's answer, and the colour write mask, read back as pixels.

#include "GlDeviceFixture.h"

namespace gfx::test {
namespace {

// Adds a counting helper to the device fixture. The caller owns the query and can use it for one
// count after another.
class GlQueryTest : public GlDeviceTest {
protected:
    // A point at pixel (10, 10) and the given depth, counted by a fresh query; the query's count.
    uint32_t countPoint(Query* query, float z)
    {
        EXPECT_EQ(query->issueBegin(), Ok);
        // A point covers exactly one pixel, so the count is 1 if it passes the depth test and 0 if
        // it does not.
        EXPECT_EQ(draw(PrimitiveType::PointList, {vertex(10, 10, 0xFFFFFFFF, z)}), Ok);
        EXPECT_EQ(query->issueEnd(), Ok);
        // A value that no single point can give, so a result that was never written is noticed.
        uint32_t pixels = 12345;
        // The true asks to wait for the answer, so Pending is not acceptable here.
        EXPECT_EQ(query->result(&pixels, true), Ok);
        return pixels;
    }
};

TEST_F(GlQueryTest, CountsOnlyThePixelsThatPassTheDepthTest)
{
    Query* query = nullptr;
    ASSERT_EQ(device_->createOcclusionQuery(&query), Ok);
    device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
    // An occluder at depth 0.5 over the left half.
    device_->setRenderState(RenderState::ZWriteEnable, 1);
    // The quad takes the default depth of 0.5 and covers x 0 to 31, which includes the point at
    // (10, 10).
    ASSERT_EQ(draw(PrimitiveType::TriangleList, quad(0, 0, 32, 48, 0xFF00FF00)), Ok);
    // Without this the point at 0.25 would write its depth, and the next one at 0.5 would then
    // fail against it instead of meeting the occluder.
    device_->setRenderState(RenderState::ZWriteEnable, 0);
    // The middle case passes because the comparison is less-or-equal.
    const struct {
        const char* name;
        float z;
        uint32_t pixels;
    } cases[] = {{"in front", 0.25f, 1}, {"at the same depth", 0.5f, 1}, {"behind", 0.75f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(countPoint(query, c.z), c.pixels) << c.name;
    device_->setRenderState(RenderState::ZEnable, 0);
    EXPECT_EQ(countPoint(query, 0.75f), 1u) << "without a depth test everything counts";
    query->release();
}

TEST_F(GlQueryTest, AskingBeforeAnyCountOrWhileCountingIsAnInvalidCall)
{
    Query* query = nullptr;
    ASSERT_EQ(device_->createOcclusionQuery(&query), Ok);
    uint32_t pixels = 0;
    // A fresh query has no count to report and no begin to close, so both calls are refused.
    EXPECT_EQ(query->result(&pixels, false), InvalidCall);
    EXPECT_EQ(query->issueEnd(), InvalidCall);
    ASSERT_EQ(query->issueBegin(), Ok);
    EXPECT_EQ(query->issueBegin(), InvalidCall);
    // Even a waiting call is refused while counting: the count cannot finish before the end is
    // issued.
    EXPECT_EQ(query->result(&pixels, true), InvalidCall);
    ASSERT_EQ(query->issueEnd(), Ok);
    // Without waiting, the answer may not be there yet, so Ok and Pending are both right.
    const Result answer = query->result(&pixels, false);
    EXPECT_TRUE(answer == Ok || answer == Pending);
    query->release();
}

TEST_F(GlQueryTest, PredicatedDrawsHappenOnlyWhenTheQueryCountedPixels)
{
    Query* query = nullptr;
    ASSERT_EQ(device_->createOcclusionQuery(&query), Ok);
    // The same query serves both rounds, so the second also shows that a new count replaces the
    // old answer.
    for (const bool hidden : {false, true}) {
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        device_->setRenderState(RenderState::ZWriteEnable, 1);
        ASSERT_EQ(draw(PrimitiveType::TriangleList, quad(0, 0, 32, 48, 0xFF00FF00)), Ok);
        device_->setRenderState(RenderState::ZWriteEnable, 0);
        // The counted point must leave no trace in the picture. The depth test still runs with
        // colour writes off, so it is counted all the same.
        device_->setRenderState(RenderState::ColorWriteEnable, 0);
        ASSERT_EQ(query->issueBegin(), Ok);
        draw(PrimitiveType::PointList, {vertex(10, 10, 0xFFFFFFFF, hidden ? 0.75f : 0.25f)});
        ASSERT_EQ(query->issueEnd(), Ok);
        // Restored before the predicated quad, which would otherwise stay invisible whatever the
        // query said.
        device_->setRenderState(RenderState::ColorWriteEnable, ColorWriteAll);
        EXPECT_EQ(pixel(10, 10), 0x00FF00u) << "the counted point writes no colour";

        ASSERT_EQ(device_->setPredication(query), Ok);
        // With no depth test, the query's answer alone decides whether the red quad appears.
        device_->setRenderState(RenderState::ZEnable, 0);
        draw(PrimitiveType::TriangleList, quad(40, 0, 64, 48, 0xFFFF0000));
        ASSERT_EQ(device_->setPredication(nullptr), Ok);
        EXPECT_EQ(pixel(50, 10), hidden ? 0u : 0xFF0000u) << (hidden ? "hidden" : "seen");
        // Blue differs from both possible earlier results, red and black, so this draw is
        // recognised in either round.
        draw(PrimitiveType::TriangleList, quad(40, 0, 64, 48, 0xFF0000FF));
        EXPECT_EQ(pixel(50, 10), 0x0000FFu) << "after the predication ends everything is drawn";
        // Puts the depth test back for the next round, whose occluder and hidden point depend on
        // it.
        device_->setRenderState(RenderState::ZEnable, 1);
    }
    query->release();
}

TEST_F(GlQueryTest, ColourWriteMaskKeepsTheChannelsItLeavesOut)
{
    device_->clear(ClearTarget | ClearZBuffer, 0xFF102030, 1.0f, 0);
    device_->setRenderState(RenderState::ColorWriteEnable, ColorWriteRed | ColorWriteBlue);
    // White is drawn over 0x102030 with red and blue enabled: those two become 0xFF and green
    // keeps 0x20, which gives 0xFF20FF.
    draw(PrimitiveType::TriangleList, quad(0, 0, 64, 48, 0xFFFFFFFF));
    device_->setRenderState(RenderState::ColorWriteEnable, ColorWriteAll);
    EXPECT_EQ(pixel(5, 5), 0xFF20FFu);
}

TEST_F(GlQueryTest, DeviceMadeWithoutQueriesSaysNotAvailable)
{
    GlOptions options;
    options.occlusionQueries = false;
    ASSERT_TRUE(makeDevice(options));
    // A non-null marker that is never followed, to show that the refused creation sets the result
    // to null.
    Query* query = reinterpret_cast<Query*>(1);
    EXPECT_EQ(device_->createOcclusionQuery(&query), NotAvailable);
    EXPECT_EQ(query, nullptr);
    // Without queries even the call that ends predication is refused, so callers cannot use it as
    // a harmless reset.
    EXPECT_EQ(device_->setPredication(nullptr), NotAvailable);
}

}  // namespace
}  // namespace gfx::test
