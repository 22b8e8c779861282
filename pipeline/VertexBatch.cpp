#include "pipeline/VertexBatch.h"

namespace {

constexpr uint32_t vertexSize = sizeof(BatchVertex);

// Locks the whole buffer into the write pointer; the pointer is null when the lock fails.
bool lockWhole(VertexBatch& batch)
{
    void* data = nullptr;
    const gfx::Result result = batch.vertexBuffer->lock(0, 0, &data, gfx::LockNone);
    if (gfx::failed(result) || !data) {
        batch.writePointer = nullptr;
        return false;
    }
    batch.writePointer = static_cast<BatchVertex*>(data);
    return true;
}

}  // namespace

bool VertexBatch::create(gfx::Device* device)
{
    if (capacity <= 0)
        return false;
    const uint32_t length = static_cast<uint32_t>(capacity) * vertexSize;
    if (gfx::failed(device->createVertexBuffer(length, gfx::UsageNone, gfx::FvfBatchVertex, gfx::Pool::Default,
                                               &vertexBuffer)) ||
        !vertexBuffer) {
        vertexBuffer = nullptr;
        return false;
    }
    if (!lockWhole(*this))
        return false;
    device->setVertexShader(gfx::FvfBatchVertex);
    return true;
}

bool VertexBatch::flushTriangles(gfx::Device* device)
{
    return flush(device, gfx::PrimitiveType::TriangleList, static_cast<uint32_t>(count / 3));
}

bool VertexBatch::flushLines(gfx::Device* device)
{
    return flush(device, gfx::PrimitiveType::LineList, static_cast<uint32_t>(count / 2));
}

bool VertexBatch::flushPoints(gfx::Device* device)
{
    return flush(device, gfx::PrimitiveType::PointList, static_cast<uint32_t>(count));
}

// Hands the vertices written so far to the device in one draw, then locks the buffer again for
// the next writers. Count is left for the caller to reset.
bool VertexBatch::flush(gfx::Device* device, gfx::PrimitiveType type, uint32_t primitiveCount)
{
    if (count == 0)
        return true;
    if (!vertexBuffer)
        return false;
    device->setStreamSource(0, vertexBuffer, vertexSize);
    vertexBuffer->unlock();
    // A count below one whole primitive leaves nothing to draw.
    if (primitiveCount > 0)
        device->drawPrimitive(type, 0, primitiveCount);
    device->setStreamSource(0, nullptr, vertexSize);
    return lockWhole(*this);
}

void VertexBatch::release()
{
    if (!vertexBuffer)
        return;
    if (writePointer)
        vertexBuffer->unlock();
    vertexBuffer->release();
    vertexBuffer = nullptr;
    writePointer = nullptr;
}
