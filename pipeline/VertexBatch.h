#pragma once
// A vertex batch: one device vertex buffer of pre-transformed, pre-lit vertices in screen pixels
// that stays locked while writers fill it and is handed to the device in one draw call when the
// caller flushes it (at the end of each object group, layer or effect, or before it overflows).
//
// Writers append themselves: before adding n vertices as one primitive they test
// count >= capacity - n, and if so flush with their own primitive type and set count to 0. Every
// caller sets count to 0 right after every flush; the flush itself leaves count alone.

#include "platform/gfx/Device.h"

#include <cstdint>

// The device vertex: format 0x1C4, 32 bytes.
struct BatchVertex {
    float x, y;         // screen pixels, (0, 0) the top-left
    float z;            // depth-buffer value
    float rhw;          // 1 for flat geometry, 1 / depth for perspective-textured geometry
    uint32_t diffuse;   // 0xAARRGGBB
    uint32_t specular;  // alpha byte: fog factor, 255 = no fog
    float u, v;
};
static_assert(sizeof(BatchVertex) == 32, "the device reads 32-byte vertices");

class VertexBatch {
public:
    static constexpr int32_t standardCapacity = 12000;

    // Makes the buffer (capacity x 32 bytes), locks it, and sets the batch vertex format on the
    // device. False, without further steps, when creating or locking fails.
    bool create(gfx::Device* device);

    // Draw count / 3 triangles, count / 2 lines or count points. An empty batch makes no device
    // call at all. False when the buffer cannot be locked again afterwards.
    bool flushTriangles(gfx::Device* device);
    bool flushLines(gfx::Device* device);
    bool flushPoints(gfx::Device* device);

    // Unlocks and releases the buffer.
    void release();

    gfx::VertexBuffer* vertexBuffer = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    BatchVertex* writePointer = nullptr;

private:
    bool flush(gfx::Device* device, gfx::PrimitiveType type, uint32_t primitiveCount);
};
