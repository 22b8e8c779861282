// Vertex buffers held by GL: what locks keep, hand out and refuse, and that draws read the right
// buffer from the right vertex on.

#include "GlDeviceFixture.h"

namespace gfx::test {
namespace {

// Diffuse colours are 0xAARRGGBB; the tests compare pixels without the alpha, so Red reads back as
// 0xFF0000.
constexpr uint32_t Red = 0xFFFF0000;
constexpr uint32_t Green = 0xFF00FF00;
constexpr uint32_t Blue = 0xFF0000FF;

constexpr uint32_t Stride = sizeof(Vertex);

// Adds buffers of its own to the base fixture's device_ and buffer_. Tests that draw from buffer_
// without setStreamSource count on the base fixture having bound it.
class VertexBuffers : public GlDeviceTest {
protected:
    void TearDown() override
    {
        // Released ahead of the base fixture's TearDown, so the buffers go before what they were
        // made from.
        for (VertexBuffer* buffer : made_)
            buffer->release();
        GlDeviceTest::TearDown();
    }

    // A buffer of the batch layout, released by the fixture.
    VertexBuffer* makeBuffer(uint32_t usage, uint32_t vertices = 64)
    {
        VertexBuffer* buffer = nullptr;
        // EXPECT and not ASSERT, because ASSERT's bare return does not compile in a function that
        // returns a value. A failed creation comes back as null and stays out of made_, which
        // TearDown releases without a null check.
        EXPECT_EQ(device_->createVertexBuffer(vertices * Stride, usage, FvfBatchVertex, Pool::Default, &buffer), Ok);
        if (buffer)
            made_.push_back(buffer);
        return buffer;
    }

    // Writes vertices from a vertex on through one lock of just their bytes.
    static Result write(VertexBuffer* buffer, const std::vector<Vertex>& vertices, uint32_t firstVertex = 0,
                        uint32_t flags = LockNone)
    {
        void* memory = nullptr;
        const auto bytes = static_cast<uint32_t>(vertices.size() * Stride);
        // A refused lock returns below with nothing to unlock. An empty vector would ask for size
        // 0, which locks to the end of the buffer, and copy nothing.
        const Result locked = buffer->lock(firstVertex * Stride, bytes, &memory, flags);
        if (failed(locked))
            return locked;
        std::memcpy(memory, vertices.data(), bytes);
        return buffer->unlock();
    }

    // The left and right halves of the back buffer as two quads (vertices 0-5 and 6-11).
    static std::vector<Vertex> leftQuad(uint32_t diffuse) { return quad(0, 0, Width / 2, Height, diffuse); }
    static std::vector<Vertex> rightQuad(uint32_t diffuse) { return quad(Width / 2, 0, Width, Height, diffuse); }
    static std::vector<Vertex> halves(uint32_t left, uint32_t right)
    {
        // Left comes first, which is why the tests can draw or lock the right quad from vertex 6.
        std::vector<Vertex> both = leftQuad(left);
        const std::vector<Vertex> second = rightQuad(right);
        both.insert(both.end(), second.begin(), second.end());
        return both;
    }

    // Depth is cleared with the colour, so what an earlier draw left there cannot hide a later
    // one.
    void clearBlack() { device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0); }
    uint32_t left() { return pixel(Width / 4, Height / 2); }
    uint32_t right() { return pixel(Width * 3 / 4, Height / 2); }

    std::vector<VertexBuffer*> made_;
};

// Draws a filled buffer, locks and unlocks it without writing, draws again and expects the same
// image. Discard on a dynamic buffer is absent from the table because it may lose the contents; on
// a buffer that is not dynamic the flag must change nothing.
TEST_F(VertexBuffers, ContentsOutliveALockThatWritesNothing)
{
    // Only a discarding lock of a dynamic buffer may hand out fresh memory.
    const struct {
        const char* name;
        uint32_t usage;
        uint32_t flags;
    } cases[] = {
        {"plain", UsageNone, LockNone},
        {"write-only", UsageWriteOnly, LockNone},
        {"dynamic", UsageDynamic, LockNone},
        {"write-only dynamic", UsageWriteOnly | UsageDynamic, LockNone},
        {"discard on a buffer that is not dynamic", UsageNone, LockDiscard},
        {"read-only lock of a write-only buffer", UsageWriteOnly, LockReadOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VertexBuffer* buffer = makeBuffer(c.usage);
        // Filled through a plain lock whatever the case, so the flags under test act on the second
        // lock alone.
        ASSERT_EQ(write(buffer, halves(Red, Green)), Ok);
        device_->setStreamSource(0, buffer, Stride);
        clearBlack();
        ASSERT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 4), Ok);
        const std::vector<uint32_t> drawn = pixels();
        EXPECT_EQ(left(), 0xFF0000u);
        EXPECT_EQ(right(), 0x00FF00u);

        void* memory = nullptr;
        ASSERT_EQ(buffer->lock(0, 0, &memory, c.flags), Ok);
        ASSERT_EQ(buffer->unlock(), Ok);
        clearBlack();
        ASSERT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 4), Ok);
        EXPECT_EQ(pixels(), drawn);
    }
}

TEST_F(VertexBuffers, ALockAtAnOffsetWritesThereAndKeepsTheRest)
{
    ASSERT_EQ(write(buffer_, halves(Red, Green)), Ok);
    // Size 0: from the offset to the end of the buffer.
    void* memory = nullptr;
    ASSERT_EQ(buffer_->lock(6 * Stride, 0, &memory, LockNone), Ok);
    const std::vector<Vertex> blue = rightQuad(Blue);
    // The pointer is already at vertex 6, so the copy adds no offset; vertices 0 to 5 must stay
    // red.
    std::memcpy(memory, blue.data(), blue.size() * Stride);
    ASSERT_EQ(buffer_->unlock(), Ok);
    clearBlack();
    ASSERT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 4), Ok);
    EXPECT_EQ(left(), 0xFF0000u);
    EXPECT_EQ(right(), 0x0000FFu);
}

// The range check has to survive overflow: in the last case 0xFFFFFFFF + 2 wraps to 1 in 32 bits
// and would pass a plain offset + size <= length. An offset equal to the length is the last one
// allowed, with size 0, and still gives a pointer.
TEST_F(VertexBuffers, LocksStayWithinTheBuffer)
{
    const uint32_t length = buffer_->length();
    const struct {
        uint32_t offset;
        uint32_t size;
        Result expected;
    } cases[] = {
        {0, 0, Ok},
        {0, length, Ok},
        {length - Stride, Stride, Ok},
        {length, 0, Ok},
        {length + 1, 0, InvalidCall},
        {0, length + 1, InvalidCall},
        {Stride, length, InvalidCall},
        {length, 1, InvalidCall},
        {0xFFFFFFFFu, 2, InvalidCall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", size " << c.size);
        void* memory = nullptr;
        ASSERT_EQ(buffer_->lock(c.offset, c.size, &memory, LockNone), c.expected);
        // Accepted locks are undone at once, so the next case starts unlocked and the unlock at
        // the end has nothing to find.
        if (c.expected == Ok) {
            ASSERT_NE(memory, nullptr);
            ASSERT_EQ(buffer_->unlock(), Ok);
        }
    }
    EXPECT_EQ(buffer_->lock(0, 0, nullptr, LockNone), InvalidCall);
    EXPECT_EQ(buffer_->unlock(), InvalidCall) << "a refused lock leaves nothing to unlock";
}

// Both fills write vertices 0 to 5 with no clear between them. GL may carry out a draw after the
// call returns, so the red half survives only if the second fill does not overwrite memory the
// first draw has yet to read.
TEST_F(VertexBuffers, ADiscardingLockOfADynamicBufferDrawsWhatIsWritten)
{
    // As the font atlas fills its buffer: every fill discards, every fill is drawn at once.
    VertexBuffer* buffer = makeBuffer(UsageWriteOnly | UsageDynamic);
    device_->setStreamSource(0, buffer, Stride);
    clearBlack();
    ASSERT_EQ(write(buffer, leftQuad(Red), 0, LockDiscard), Ok);
    ASSERT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 2), Ok);
    ASSERT_EQ(write(buffer, rightQuad(Green), 0, LockDiscard), Ok);
    ASSERT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 2), Ok);
    EXPECT_EQ(left(), 0xFF0000u) << "the first draw keeps what it drew from the discarded memory";
    EXPECT_EQ(right(), 0x00FF00u);

    clearBlack();
    ASSERT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 2), Ok);
    EXPECT_EQ(left(), 0u);
    EXPECT_EQ(right(), 0x00FF00u) << "the last fill stays for draws without a lock";
}

// The count is in primitives: start 6 with 2 triangles reads vertices 6 to 11. Start 12 reads the
// lone point, which sits in the left half but away from its middle, so left() stays black while
// pixel (5, 5) turns blue.
TEST_F(VertexBuffers, DrawsStartAtTheirFirstVertex)
{
    std::vector<Vertex> vertices = halves(Red, Green);
    vertices.push_back(vertex(5, 5, Blue));   // vertex 12
    ASSERT_EQ(write(buffer_, vertices), Ok);
    const struct {
        const char* name;
        PrimitiveType type;
        uint32_t startVertex;
        uint32_t count;
        uint32_t left, right, point;
    } cases[] = {
        {"left quad", PrimitiveType::TriangleList, 0, 2, 0xFF0000, 0, 0xFF0000},
        {"right quad", PrimitiveType::TriangleList, 6, 2, 0, 0x00FF00, 0},
        {"both quads", PrimitiveType::TriangleList, 0, 4, 0xFF0000, 0x00FF00, 0xFF0000},
        {"the point", PrimitiveType::PointList, 12, 1, 0, 0, 0x0000FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearBlack();
        ASSERT_EQ(device_->drawPrimitive(c.type, c.startVertex, c.count), Ok);
        EXPECT_EQ(left(), c.left);
        EXPECT_EQ(right(), c.right);
        EXPECT_EQ(pixel(5, 5), c.point);
    }
}

// GL's vertex attributes remember the buffer they were set from, so an equal layout is no reason
// to keep them: a change of buffer must set them again, or the draw reads the other quad.
TEST_F(VertexBuffers, BuffersOfOneLayoutDrawnInTurnEachDrawTheirOwn)
{
    VertexBuffer* second = makeBuffer(UsageNone);
    ASSERT_EQ(write(buffer_, leftQuad(Red)), Ok);
    ASSERT_EQ(write(second, rightQuad(Green)), Ok);
    // The second round returns to buffers already drawn from, where a remembered setup could be
    // stale.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        device_->setStreamSource(0, buffer_, Stride);
        clearBlack();
        ASSERT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 2), Ok);
        EXPECT_EQ(left(), 0xFF0000u);
        EXPECT_EQ(right(), 0u);
        device_->setStreamSource(0, second, Stride);
        clearBlack();
        ASSERT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 2), Ok);
        EXPECT_EQ(left(), 0u);
        EXPECT_EQ(right(), 0x00FF00u);
    }
}

TEST_F(VertexBuffers, ABufferMadeAfterAnotherIsGoneDrawsItsOwnVertices)
{
    // GL may hand the gone buffer's name to the next one, while the vertex array still holds the
    // gone buffer's memory.
    VertexBuffer* first = nullptr;
    // Not made through makeBuffer, since the test releases it itself and TearDown would release it
    // a second time.
    ASSERT_EQ(device_->createVertexBuffer(64 * Stride, UsageNone, FvfBatchVertex, Pool::Default, &first), Ok);
    ASSERT_EQ(write(first, leftQuad(Red)), Ok);
    device_->setStreamSource(0, first, Stride);
    clearBlack();
    ASSERT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 2), Ok);
    device_->setStreamSource(0, nullptr, Stride);
    // The test needs the buffer really gone, so the stream is unbound first and the count must
    // reach zero.
    EXPECT_EQ(first->release(), 0u);

    VertexBuffer* next = makeBuffer(UsageNone);
    ASSERT_EQ(write(next, rightQuad(Green)), Ok);
    device_->setStreamSource(0, next, Stride);
    clearBlack();
    ASSERT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 2), Ok);
    EXPECT_EQ(left(), 0u);
    EXPECT_EQ(right(), 0x00FF00u);
}

// Locks are counted: two locks need two unlocks, and a draw is refused while the count is above
// zero, even after the inner unlock.
TEST_F(VertexBuffers, ALockedBufferIsNotDrawnFrom)
{
    ASSERT_EQ(write(buffer_, leftQuad(Red)), Ok);
    clearBlack();
    void* outer = nullptr;
    void* inner = nullptr;
    ASSERT_EQ(buffer_->lock(0, 0, &outer, LockNone), Ok);
    EXPECT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 2), InvalidCall);
    ASSERT_EQ(buffer_->lock(0, 0, &inner, LockNone), Ok);
    ASSERT_EQ(buffer_->unlock(), Ok);
    EXPECT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 2), InvalidCall) << "still locked once";
    ASSERT_EQ(buffer_->unlock(), Ok);
    // Looks at the whole target, so marks left outside the two usual points are caught too. The
    // mask drops the alpha byte.
    for (uint32_t value : pixels())
        ASSERT_EQ(value & 0xFFFFFF, 0u) << "nothing drawn";
    EXPECT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 2), Ok);
    EXPECT_EQ(left(), 0xFF0000u);
}

// The outer lock writes the red quad, the inner one the green, and both must be drawn. The
// discarding case is the strict one: were the nested lock to discard again, red would be lost.
TEST_F(VertexBuffers, NestedLocksShareOneMemory)
{
    const struct {
        const char* name;
        uint32_t usage;
        uint32_t flags;
    } cases[] = {
        {"plain", UsageNone, LockNone},
        {"dynamic, discarding", UsageWriteOnly | UsageDynamic, LockDiscard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VertexBuffer* buffer = makeBuffer(c.usage);
        void* outer = nullptr;
        void* inner = nullptr;
        ASSERT_EQ(buffer->lock(0, 0, &outer, c.flags), Ok);
        const std::vector<Vertex> red = leftQuad(Red);
        std::memcpy(outer, red.data(), red.size() * Stride);
        // A nested lock maps nothing again: what the outer lock wrote stays.
        ASSERT_EQ(buffer->lock(6 * Stride, 6 * Stride, &inner, c.flags), Ok);
        // Offsets count from the start of the buffer, so the inner pointer lies 6 vertices into
        // the outer lock's memory.
        EXPECT_EQ(inner, static_cast<uint8_t*>(outer) + 6 * Stride);
        const std::vector<Vertex> green = rightQuad(Green);
        std::memcpy(inner, green.data(), green.size() * Stride);
        ASSERT_EQ(buffer->unlock(), Ok);
        ASSERT_EQ(buffer->unlock(), Ok);
        // Two locks were matched by two unlocks, so a third finds none open.
        EXPECT_EQ(buffer->unlock(), InvalidCall);
        device_->setStreamSource(0, buffer, Stride);
        clearBlack();
        ASSERT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 4), Ok);
        EXPECT_EQ(left(), 0xFF0000u);
        EXPECT_EQ(right(), 0x00FF00u);
    }
}

}  // namespace
}  // namespace gfx::test
