/*
 * Gives device tests a ready Direct3D-style device on top of OpenGL, plus helpers to draw vertex
 * lists, fill textures and read pixels back. Each test starts with an adapter, a device and one
 * vertex buffer that is already bound as the stream; a test may build them again with other
 * options. Vertices go through that shared buffer on each draw, and results come back by locking
 * the current render target. The count of reported GL errors is taken before the device is made
 * and compared after it is dropped, so a test also fails when GL complains about a call.
 */
#pragma once
// A headless OpenGL device for pixel tests: a small back buffer, vertices drawn from a buffer of
// the batch layout, and pixels read back through the render target's lockRect.

#include "platform/gfx/Device.h"
#include "platform/gfx/gl/GlAdapter.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace gfx::test {

// The 32-byte pre-transformed vertex of the batches.
struct Vertex {
    // The defaults give a vertex that passes a depth test against a cleared depth of 1, and rhw 1
    // means no perspective.
    float x = 0, y = 0, z = 0.5f, rhw = 1;
    uint32_t diffuse = 0xFFFFFFFF;
    uint32_t specular = 0xFF000000;
    float u = 0, v = 0;
};
// Four floats, two colours and two texture coordinates make 16 + 8 + 8 bytes. Vertices are copied
// raw into the buffer and sizeof(Vertex) is its stride, so padding or a new member would shift
// what the device reads.
static_assert(sizeof(Vertex) == 32);

inline Vertex vertex(float x, float y, uint32_t diffuse = 0xFFFFFFFF, float z = 0.5f)
{
    Vertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.diffuse = diffuse;
    return v;
}

inline Vertex textured(float x, float y, float u, float v, uint32_t diffuse = 0xFFFFFFFF)
{
    Vertex made = vertex(x, y, diffuse);
    made.u = u;
    made.v = v;
    return made;
}

// Owns the adapter, the device and the vertex buffer as counted references. A test that releases
// one of them itself must set the member to null, or the teardown releases it a second time.
class GlDeviceTest : public ::testing::Test {
protected:
    static constexpr uint32_t Width = 64;
    static constexpr uint32_t Height = 48;

    void SetUp() override
    {
        // Every GL call the device makes must be a valid one.
        setenv("SARVELIN_GL_DEBUG", "1", 0);
        // The counter is shared by the whole process, so the test compares with its starting value
        // instead of with zero.
        errorsBefore_ = GlContext::reportedErrors();
        ASSERT_TRUE(makeDevice());
    }
    void TearDown() override
    {
        // The device goes before the comparison so that errors raised while it is being destroyed
        // count too.
        dropDevice();
        EXPECT_EQ(GlContext::reportedErrors(), errorsBefore_) << "GL reported errors (see stderr)";
    }

    // Can be called again in the middle of a test: the old objects are dropped first, and pointers
    // to them held by the test are then stale. On failure it returns false and leaves what was
    // already made in the members, for dropDevice to release.
    bool makeDevice(const GlOptions& options = {}, Format backBuffer = Format::X8R8G8B8,
                    Format depth = Format::D24S8, uint32_t width = Width, uint32_t height = Height)
    {
        dropDevice();
        adapter_ = createGlAdapter(options);
        if (!adapter_)
            return false;
        PresentParameters parameters;
        parameters.backBufferWidth = width;
        parameters.backBufferHeight = height;
        parameters.backBufferFormat = backBuffer;
        parameters.windowed = false;
        parameters.depthStencilFormat = depth;
        if (failed(adapter_->createDevice(window_, parameters, &device_)))
            return false;
        // The buffer holds 1024 vertices, or 32768 bytes. A list passed to draw must fit in it.
        if (failed(device_->createVertexBuffer(1024 * sizeof(Vertex), UsageNone, FvfBatchVertex, Pool::Default,
                                               &buffer_)))
            return false;
        device_->setVertexShader(FvfBatchVertex);
        device_->setStreamSource(0, buffer_, sizeof(Vertex));
        device_->setRenderState(RenderState::CullMode, CullNone);
        return true;
    }

    // The null checks let this run after a creation that stopped half-way, and clearing the
    // members lets it run twice in a row.
    void dropDevice()
    {
        if (buffer_)
            buffer_->release();
        if (device_)
            device_->release();
        if (adapter_)
            adapter_->release();
        buffer_ = nullptr;
        device_ = nullptr;
        adapter_ = nullptr;
    }

    // Overwrites the shared buffer from its start, so the vertices of an earlier draw are gone. A
    // failed lock returns Fail without drawing.
    Result draw(PrimitiveType type, const std::vector<Vertex>& vertices)
    {
        void* memory = nullptr;
        if (failed(buffer_->lock(0, 0, &memory, 0)))
            return Fail;
        std::memcpy(memory, vertices.data(), vertices.size() * sizeof(Vertex));
        buffer_->unlock();
        // The device counts primitives, not vertices: six vertices are two triangles or three
        // lines, while a point list keeps its count. Strips and fans are not converted here.
        uint32_t count = static_cast<uint32_t>(vertices.size());
        if (type == PrimitiveType::TriangleList)
            count /= 3;
        else if (type == PrimitiveType::LineList)
            count /= 2;
        return device_->drawPrimitive(type, 0, count);
    }

    // Two triangles covering (left, top)-(right, bottom) in screen pixels.
    static std::vector<Vertex> quad(float left, float top, float right, float bottom, uint32_t diffuse,
                                    float z = 0.5f)
    {
        return {vertex(left, top, diffuse, z),     vertex(right, top, diffuse, z),
                vertex(right, bottom, diffuse, z), vertex(left, top, diffuse, z),
                vertex(right, bottom, diffuse, z), vertex(left, bottom, diffuse, z)};
    }

    // A quad textured (0, 0) to (1, 1) corner to corner.
    static std::vector<Vertex> texturedQuad(float left, float top, float right, float bottom,
                                            uint32_t diffuse = 0xFFFFFFFF, float u1 = 1, float v1 = 1)
    {
        return {textured(left, top, 0, 0, diffuse),     textured(right, top, u1, 0, diffuse),
                textured(right, bottom, u1, v1, diffuse), textured(left, top, 0, 0, diffuse),
                textured(right, bottom, u1, v1, diffuse), textured(left, bottom, 0, v1, diffuse)};
    }

    // Every pixel of the current render target as stored (32-bit formats with their top byte as
    // read back, 16-bit formats widened).
    std::vector<uint32_t> pixels()
    {
        // The device hands out the target with a reference for the caller, which is given back at
        // the end.
        Surface* target = nullptr;
        device_->renderTarget(&target);
        const SurfaceDesc desc = target->desc();
        std::vector<uint32_t> out(size_t(desc.width) * desc.height);
        LockedRect locked;
        // If the lock fails the image keeps its full size and stays all zero, so callers can still
        // index it.
        if (!failed(target->lockRect(&locked, nullptr, LockReadOnly))) {
            const int bpp = bytesPerPixel(desc.format);
            for (uint32_t y = 0; y < desc.height; ++y)
                for (uint32_t x = 0; x < desc.width; ++x) {
                    // Rows are found by the pitch the lock reports, which need not equal width
                    // times bytes per pixel.
                    const uint8_t* p = static_cast<const uint8_t*>(locked.bits) + size_t(y) * locked.pitch + x * bpp;
                    uint32_t value = 0;
                    // A 16-bit pixel fills just two bytes, so the value has to start at zero for
                    // the rest to be defined.
                    std::memcpy(&value, p, bpp);
                    out[size_t(y) * desc.width + x] = value;
                }
            target->unlockRect();
        }
        target->release();
        return out;
    }

    // One pixel as 0x00RRGGBB (32-bit targets).
    uint32_t pixel(uint32_t x, uint32_t y)
    {
        Surface* target = nullptr;
        device_->renderTarget(&target);
        const uint32_t width = target->desc().width;
        target->release();
        // Reads back the whole target for a single pixel. Tests that look at many pixels call
        // pixels() once and index the result.
        return pixels()[size_t(y) * width + x] & 0xFFFFFF;
    }

    // The caller owns the returned reference. With more than one level, level 0 alone is filled
    // here and the others are left to fillLevel. A failed creation is recorded as a test failure
    // and gives null.
    Texture* makeTexture(uint32_t width, uint32_t height, Format format, const std::vector<uint32_t>& texels,
                         uint32_t levels = 1, Pool pool = Pool::Managed)
    {
        Texture* texture = nullptr;
        EXPECT_FALSE(failed(device_->createTexture(width, height, levels, UsageNone, format, pool, &texture)));
        if (!texture)
            return nullptr;
        fillLevel(texture, 0, format, texels);
        return texture;
    }

    // A list of one texel fills the whole level with it; otherwise the list must hold width times
    // height values of that level, row by row from the top.
    static void fillLevel(Texture* texture, uint32_t level, Format format, const std::vector<uint32_t>& texels)
    {
        SurfaceDesc desc;
        texture->levelDesc(level, &desc);
        LockedRect locked;
        ASSERT_FALSE(failed(texture->lockRect(level, &locked, nullptr, 0)));
        const int bpp = bytesPerPixel(format);
        for (uint32_t y = 0; y < desc.height; ++y)
            for (uint32_t x = 0; x < desc.width; ++x) {
                const uint32_t value = texels.size() == 1 ? texels[0] : texels[size_t(y) * desc.width + x];
                // Copies the low bytes of the value, so texels for a 16-bit format are given
                // already packed in the low half.
                std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch + x * bpp, &value, bpp);
            }
        texture->unlockRect(level);
    }

    int errorsBefore_ = 0;
    win::Window* window_ = nullptr;   // the device's window; null: one of its own, hidden
    Adapter* adapter_ = nullptr;
    Device* device_ = nullptr;
    VertexBuffer* buffer_ = nullptr;
};

}  // namespace gfx::test
