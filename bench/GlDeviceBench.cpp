// What the OpenGL device costs per call on the machine at hand: a full batch of triangles, drawn
// again as it stands and filled and drawn as the batches submit it, a full-screen textured quad,
// and the one-pixel read-back round trip of the lens-flare probe.

#include "bench/DeviceWait.h"
#include "platform/gfx/gl/GlAdapter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

struct Vertex {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};

constexpr uint32_t Width = 640;
constexpr uint32_t Height = 480;
constexpr uint32_t BatchVertices = 12000;

struct Bench {
    gfx::Adapter* adapter = nullptr;
    gfx::Device* device = nullptr;
    gfx::VertexBuffer* buffer = nullptr;

    bool open()
    {
        adapter = gfx::createGlAdapter();
        if (!adapter)
            return false;
        gfx::PresentParameters parameters;
        parameters.backBufferWidth = Width;
        parameters.backBufferHeight = Height;
        parameters.backBufferFormat = gfx::Format::X8R8G8B8;
        parameters.depthStencilFormat = gfx::Format::D24S8;
        if (gfx::failed(adapter->createDevice(nullptr, parameters, &device)) ||
            gfx::failed(device->createVertexBuffer(BatchVertices * sizeof(Vertex), 0, gfx::FvfBatchVertex,
                                                   gfx::Pool::Default, &buffer)))
            return false;
        device->setVertexShader(gfx::FvfBatchVertex);
        device->setStreamSource(0, buffer, sizeof(Vertex));
        device->setRenderState(gfx::RenderState::CullMode, gfx::CullNone);
        return true;
    }
    void fill(const std::vector<Vertex>& vertices)
    {
        void* memory = nullptr;
        buffer->lock(0, 0, &memory, 0);
        std::memcpy(memory, vertices.data(), vertices.size() * sizeof(Vertex));
        buffer->unlock();
    }
    void finish() { waitForDrawing(device); }
    ~Bench()
    {
        if (buffer)
            buffer->release();
        if (device)
            device->release();
        if (adapter)
            adapter->release();
    }
};

// 4000 small triangles scattered over the screen, as a scene group fills one batch.
std::vector<Vertex> scatteredTriangles()
{
    std::vector<Vertex> vertices(BatchVertices);
    for (uint32_t i = 0; i < BatchVertices; ++i) {
        const float x = float((i / 3 * 37) % Width);
        const float y = float((i / 3 * 53) % Height);
        const float dx = (i % 3 == 1) ? 12.0f : 0.0f;
        const float dy = (i % 3 == 2) ? 12.0f : 0.0f;
        vertices[i] = {x + dx, y + dy, 0.5f, 1.0f, 0xFF8080FFu, 0xFF000000u, 0, 0};
    }
    return vertices;
}

// The same batch drawn again and again from a buffer filled once.
void fullBatchOfTriangles(benchmark::State& state)
{
    Bench bench;
    if (!bench.open()) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    bench.fill(scatteredTriangles());
    for (auto _ : state) {
        bench.device->drawPrimitive(gfx::PrimitiveType::TriangleList, 0, BatchVertices / 3);
        bench.finish();
    }
    state.SetItemsProcessed(state.iterations() * (BatchVertices / 3));
}
BENCHMARK(fullBatchOfTriangles)->Unit(benchmark::kMillisecond);

// The batch submitted as the vertex batches do it: the buffer stays locked while the vertices
// are written; the flush unlocks, draws the whole batch and locks again.
void batchFilledAndDrawn(benchmark::State& state)
{
    Bench bench;
    if (!bench.open()) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    const std::vector<Vertex> vertices = scatteredTriangles();
    void* memory = nullptr;
    bench.buffer->lock(0, 0, &memory, gfx::LockNone);
    for (auto _ : state) {
        std::memcpy(memory, vertices.data(), vertices.size() * sizeof(Vertex));
        bench.device->setStreamSource(0, bench.buffer, sizeof(Vertex));
        bench.buffer->unlock();
        bench.device->drawPrimitive(gfx::PrimitiveType::TriangleList, 0, BatchVertices / 3);
        bench.device->setStreamSource(0, nullptr, sizeof(Vertex));
        bench.buffer->lock(0, 0, &memory, gfx::LockNone);
        bench.finish();
    }
    bench.buffer->unlock();
    state.SetItemsProcessed(state.iterations() * (BatchVertices / 3));
}
BENCHMARK(batchFilledAndDrawn)->Unit(benchmark::kMillisecond);

// A screen-sized textured, blended quad: a picture layer or the cross-fade.
void fullScreenTexturedQuad(benchmark::State& state)
{
    Bench bench;
    if (!bench.open()) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    gfx::Texture* texture = nullptr;
    bench.device->createTexture(1024, 512, 1, 0, gfx::Format::X8R8G8B8, gfx::Pool::Managed, &texture);
    bench.device->setTexture(0, texture);
    bench.device->setTextureStageState(0, gfx::StageState::MinFilter, gfx::FilterLinear);
    bench.device->setTextureStageState(0, gfx::StageState::MagFilter, gfx::FilterLinear);
    bench.device->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    bench.device->setRenderState(gfx::RenderState::SrcBlend, gfx::BlendSrcAlpha);
    bench.device->setRenderState(gfx::RenderState::DestBlend, gfx::BlendInvSrcAlpha);
    const float w = float(Width);
    const float h = float(Height);
    bench.fill({{0, 0, 0.5f, 1, 0x80FFFFFF, 0, 0, 0}, {w, 0, 0.5f, 1, 0x80FFFFFF, 0, 1, 0},
                {w, h, 0.5f, 1, 0x80FFFFFF, 0, 1, 1}, {0, 0, 0.5f, 1, 0x80FFFFFF, 0, 0, 0},
                {w, h, 0.5f, 1, 0x80FFFFFF, 0, 1, 1}, {0, h, 0.5f, 1, 0x80FFFFFF, 0, 0, 1}});
    for (auto _ : state) {
        bench.device->drawPrimitive(gfx::PrimitiveType::TriangleList, 0, 2);
        bench.finish();
    }
    bench.device->setTexture(0, nullptr);
    texture->release();
}
BENCHMARK(fullScreenTexturedQuad)->Unit(benchmark::kMillisecond);

// The lens-flare probe: copy a pixel out, draw a point, copy it out again and put it back.
void probeRoundTrip(benchmark::State& state)
{
    Bench bench;
    if (!bench.open()) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    gfx::Surface* probe = nullptr;
    bench.device->createImageSurface(1, 1, gfx::Format::X8R8G8B8, &probe);
    gfx::Surface* target = nullptr;
    bench.device->renderTarget(&target);
    bench.fill({{100, 100, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0}});
    const gfx::Rect pixel = {100, 100, 101, 101};
    const gfx::Rect first = {0, 0, 1, 1};
    const gfx::Point origin = {0, 0};
    const gfx::Point back = {100, 100};
    for (auto _ : state) {
        bench.device->copyRects(target, &pixel, 1, probe, &origin);
        bench.device->drawPrimitive(gfx::PrimitiveType::PointList, 0, 1);
        bench.device->copyRects(target, &pixel, 1, probe, &origin);
        bench.device->copyRects(probe, &first, 1, target, &back);
    }
    target->release();
    probe->release();
}
BENCHMARK(probeRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
