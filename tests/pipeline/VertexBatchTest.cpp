/*
 * Checks how a vertex batch drives the device, by comparing the recorded calls and draws with the
 * expected ones. Between flushes the batch keeps its buffer locked: the writer stores vertices
 * through writePointer and advances count, and a flush unlocks the buffer, draws count vertices
 * and locks it again. The capacity must be set before create, the caller must reset count after a
 * flush, and the batch is released before the device.
 */
#include "pipeline/VertexBatch.h"
#include "platform/gfx/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class VertexBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = gfx::RecordingDevice::create();
        batch.capacity = VertexBatch::standardCapacity;
        ASSERT_TRUE(batch.create(device));
        // Removes the calls made by create from the log. The lock counter behind
        // failVertexBufferLock is not reset by this, so the lock made in create still counts as
        // the first.
        device->clearLog();
    }
    void TearDown() override
    {
        // Also runs after a test that has released the batch itself, so a second release must do
        // no harm.
        batch.release();
        device->release();
    }

    // Appends one triangle the way every triangle writer does: overflow test, then three vertices.
    void writeTriangle(float marker)
    {
        // With 12000 vertices the limit is 11997. At that count three slots are still free, yet
        // the batch is flushed, so the buffer is never filled to its end.
        if (batch.count >= batch.capacity - 3) {
            batch.flushTriangles(device);
            // The flush does not touch count. Without the reset the next vertices would be written
            // behind those already drawn.
            batch.count = 0;
        }
        // The marker goes into x, where the tests find it in the recorded draws; y numbers the
        // corners from 0 to 2.
        for (int i = 0; i < 3; ++i)
            batch.writePointer[batch.count + i] = BatchVertex{marker, float(i), 0.5f, 1.0f, 0, 0, 0, 0};
        batch.count += 3;
    }

    gfx::RecordingDevice* device = nullptr;
    VertexBatch batch;
};

TEST(VertexBatchCreate, MakesALockedBufferOfCapacityVerticesAndSetsTheFormat)
{
    gfx::RecordingDevice* device = gfx::RecordingDevice::create();
    VertexBatch batch;
    batch.capacity = 100;
    ASSERT_TRUE(batch.create(device));
    EXPECT_EQ(device->callNames(), (Names{"createVertexBuffer", "lock", "setVertexShader"}));
    const gfx::RecordedCall& created = device->calls()[0];
    // 100 vertices of 32 bytes each.
    EXPECT_EQ(created.args[0], 3200);      // length
    EXPECT_EQ(created.args[1], 0);         // usage
    EXPECT_EQ(created.args[2], 0x1C4);     // format
    EXPECT_EQ(created.args[3], double(static_cast<uint32_t>(gfx::Pool::Default)));
    // The logged lock arguments are the buffer id, then offset, size and flags, all 0.
    EXPECT_EQ(device->calls()[1].args, (std::vector<double>{double(gfx::recordingId(batch.vertexBuffer)), 0, 0, 0}));
    EXPECT_EQ(device->vertexShader(), 0x1C4u);
    EXPECT_NE(batch.writePointer, nullptr);
    EXPECT_EQ(batch.count, 0);
    batch.release();
    // The buffer is still locked after create, so release has to unlock it before letting it go.
    EXPECT_EQ(device->calls().back().name, "unlock");
    EXPECT_EQ(batch.vertexBuffer, nullptr);
    device->release();
}

TEST(VertexBatchCreate, FailsWithoutFurtherStepsWhenTheBufferOrItsLockFails)
{
    struct Case {
        const char* what;
        // Handed over when the device is created, so that the failure is in force from the first
        // call.
        gfx::RecordingSettings settings;
        Names calls;
    };
    gfx::RecordingSettings noBuffer;
    noBuffer.failCreateVertexBuffer = true;
    gfx::RecordingSettings noLock;
    noLock.failVertexBufferLock = 1;
    const Case cases[] = {
        {"creating the buffer fails", noBuffer, {"createVertexBuffer"}},
        {"locking the buffer fails", noLock, {"createVertexBuffer", "lock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::RecordingDevice* device = gfx::RecordingDevice::create(640, 480, gfx::Format::X8R8G8B8,
                                                                    gfx::Format::D24S8, c.settings);
        VertexBatch batch;
        batch.capacity = 12000;
        EXPECT_FALSE(batch.create(device));
        // The exact list shows that create stops at the failing step: setVertexShader appears in
        // neither case.
        EXPECT_EQ(device->callNames(), c.calls);
        EXPECT_EQ(batch.writePointer, nullptr);
        batch.release();    // safe after a failed create
        device->release();
    }
}

TEST_F(VertexBatchTest, FlushingAnEmptyBatchMakesNoDeviceCall)
{
    // With count at 0 there is nothing to draw. That is a success, and the buffer simply stays
    // locked for writing.
    EXPECT_TRUE(batch.flushTriangles(device));
    EXPECT_TRUE(batch.flushLines(device));
    EXPECT_TRUE(batch.flushPoints(device));
    EXPECT_TRUE(device->calls().empty());
}

TEST_F(VertexBatchTest, FlushUnlocksDrawsUnbindsAndLocksAgainInThatOrder)
{
    writeTriangle(1);
    writeTriangle(2);
    ASSERT_TRUE(batch.flushTriangles(device));
    // The buffer is unlocked before the draw, since a locked one cannot be drawn, and unbound
    // before it is locked again.
    EXPECT_EQ(device->callNames(), (Names{"setStreamSource", "unlock", "drawPrimitive", "setStreamSource", "lock"}));
    const double buffer = gfx::recordingId(batch.vertexBuffer);
    const auto& calls = device->calls();
    EXPECT_EQ(calls[0].args, (std::vector<double>{0, buffer, 32}));
    EXPECT_EQ(calls[2].args, (std::vector<double>{4, 0, 2}));    // triangle list, start 0, two triangles
    // A null buffer is logged as id 0; the stride of 32 is passed all the same.
    EXPECT_EQ(calls[3].args, (std::vector<double>{0, 0, 32}));
    EXPECT_EQ(calls[4].args, (std::vector<double>{buffer, 0, 0, 0}));
    for (const gfx::RecordedCall& call : calls)
        EXPECT_EQ(call.result, gfx::Ok) << call.name;
    ASSERT_EQ(device->draws().size(), 1u);
    ASSERT_EQ(device->draws()[0].vertices.size(), 6u);
    // Index 3 is the first corner of the second triangle, so it carries marker 2.
    EXPECT_EQ(device->draws()[0].vertices[3].x, 2.0f);
    EXPECT_EQ(batch.count, 6) << "the flush leaves count to the caller";
}

TEST_F(VertexBatchTest, PrimitiveCountsFollowThePrimitiveType)
{
    struct Case {
        const char* what;
        // Pointer to the flush method under test, so that one loop covers all three.
        bool (VertexBatch::*flush)(gfx::Device*);
        int32_t count;
        double type;
        double primitives;
    };
    // Seven vertices do not divide evenly: 7 / 3 gives 2 triangles with one vertex left over, 7 /
    // 2 gives 3 lines with one left over, and as points all 7 are drawn.
    const Case cases[] = {
        {"triangles: count / 3", &VertexBatch::flushTriangles, 7, 4, 2},
        {"lines: count / 2", &VertexBatch::flushLines, 7, 2, 3},
        {"points: count", &VertexBatch::flushPoints, 7, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->clearLog();
        // Sets the count without writing vertices, because only the draw arguments are compared.
        batch.count = c.count;
        ASSERT_TRUE((batch.*c.flush)(device));
        batch.count = 0;
        const auto draws = device->findCalls("drawPrimitive");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0]->args, (std::vector<double>{c.type, 0, c.primitives}));
    }
}

TEST_F(VertexBatchTest, FourThousandTrianglesDrawAs3999ThenOne)
{
    int flushedAt = -1;
    for (int i = 0; i < 4000; ++i) {
        // Repeats the overflow test of writeTriangle just before the call, as the count is already
        // reset when that returns. Only the first overflow is kept.
        if (flushedAt < 0 && batch.count >= batch.capacity - 3)
            flushedAt = batch.count;
        writeTriangle(float(i));
    }
    // Draws the remainder. Triangle 3999, counted from 0, met a count of 3999 * 3 = 11997, caused
    // the flush and was then written alone.
    batch.flushTriangles(device);
    batch.count = 0;
    EXPECT_EQ(flushedAt, 11997);
    const auto draws = device->findCalls("drawPrimitive");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->args[2], 3999);
    EXPECT_EQ(draws[1]->args[2], 1);
    // After the overflow flush the last triangle went to the start of the buffer.
    ASSERT_EQ(device->draws()[1].vertices.size(), 3u);
    EXPECT_EQ(device->draws()[1].vertices[0].x, 3999.0f);
}

TEST_F(VertexBatchTest, AFlushedBatchMayBeFlushedAsAnotherTypeLater)
{
    // Six vertices make three lines, whatever the buffer contains.
    batch.count = 6;
    batch.flushLines(device);
    batch.count = 0;
    // Starts at vertex 0 again, so the second draw must show marker 7 and nothing of the line
    // batch.
    writeTriangle(7);
    batch.flushTriangles(device);
    batch.count = 0;
    ASSERT_EQ(device->draws().size(), 2u);
    EXPECT_EQ(device->draws()[0].type, gfx::PrimitiveType::LineList);
    EXPECT_EQ(device->draws()[0].primitiveCount, 3u);
    EXPECT_EQ(device->draws()[1].type, gfx::PrimitiveType::TriangleList);
    EXPECT_EQ(device->draws()[1].vertices[0].x, 7.0f);
}

TEST_F(VertexBatchTest, AFailedRelockReportsFalseAndLeavesNoWritePointer)
{
    device->settings().failVertexBufferLock = 2;    // the lock after the first flush (create made lock 1)
    writeTriangle(1);
    EXPECT_FALSE(batch.flushTriangles(device));
    // A null pointer marks the buffer as not locked.
    EXPECT_EQ(batch.writePointer, nullptr);
    batch.count = 0;
    EXPECT_EQ(device->draws().size(), 1u) << "the vertices written before still reach the device";
    batch.release();    // the buffer is not locked: release must not unlock it
    // The one unlock comes from the flush, before its draw; release added none.
    EXPECT_EQ(device->countCalls("unlock"), 1u);
}

}  // namespace
