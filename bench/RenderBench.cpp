// What one frame of a heavy scene costs: 100 000 triangles spread over the five object groups,
// four lights, fog and two lens flares.
//
//   BM_FrameOnProcessor   motion, transform, lighting, near cuts, clipping and batching, with a
//                         recording device that keeps no vertices: the processor's share alone.
//   BM_FrameOnDevice      the whole frame on the headless OpenGL device at 1024 x 768.
//   BM_RasteriseRecorded  the same frame's vertex stream, recorded once, drawn straight from
//                         prepared buffers with the recorded states: the rasteriser alone.
// The ratio of the last two is what the system's own pipeline adds on top of rasterising. The
// device figures are in real time: the headless rasteriser works on threads of its own. Both run
// with the device handing drawing over to GL every batch (handOver:12000, the default) and only
// at the end of the frame (handOver:0). The first benchmark of a process runs slower than the
// rest; for ratios on a shared machine interleave repetitions:
//
//   sarvelin-bench-render --benchmark_filter='Device|Recorded' --benchmark_repetitions=7
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//
// (one command line).

#include "bench/DeviceWait.h"
#include "pipeline/SceneRenderer.h"
#include "pipeline/VertexBatch.h"
#include "platform/gfx/gl/GlAdapter.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Builds one synthetic scene and times it in three ways that share their set-up. HeavyScene fills
// a Scene for whichever device it is given, and GlBench opens the OpenGL device with the states
// that both device benchmarks start from. BM_FrameOnProcessor and BM_FrameOnDevice run
// renderSceneFrame on that scene in their loops, while BM_RasteriseRecorded runs it once on a
// recording device and then replays the draws from buffers of its own. The scene and the buffers
// hold resources of their device, so in each benchmark they are given up before it.
constexpr int32_t Width = 1024;
constexpr int32_t Height = 768;
// Each grid has 101 x 101 = 10 201 points; the five grids together make the 100 000 triangles.
constexpr int GridQuads = 100;    // 100 x 100 quads = 20 000 triangles per group

// Owns the scene and what it draws with. The scene points to the batches, and the objects, lights
// and flares to scene.camera, all inside this struct, so it must stay where it was built and not
// be copied or moved. It has to be destroyed before the device it was given.
struct HeavyScene {
    VertexBatch primary;
    VertexBatch lines;
    Scene scene;
    Picture flarePicture;
    gfx::Surface* probe = nullptr;
    gfx::Texture* flareTexture = nullptr;
    // Counted up by addGrid; the flares are not included.
    int32_t triangles = 0;

    explicit HeavyScene(gfx::Device* device)
    {
        primary.capacity = VertexBatch::standardCapacity;
        lines.capacity = VertexBatch::standardCapacity;
        primary.create(device);
        lines.create(device);
        scene.device = device;
        scene.primaryBatch = &primary;
        scene.lineBatch = &lines;
        scene.viewportWidth = Width;
        scene.viewportHeight = Height;
        scene.zoomFactor = 3.23;
        scene.lastFrame = 100;
        scene.fogDistance = 6000;
        scene.fogColor = 0x203040;
        scene.ambientColor[0] = scene.ambientColor[1] = scene.ambientColor[2] = 0.2;
        // One pixel in the format of the back buffers that both kinds of device are created with
        // here.
        device->createImageSurface(1, 1, gfx::Format::X8R8G8B8, &probe);
        device->createTexture(64, 64, 1, gfx::UsageNone, gfx::Format::X8R8G8B8, gfx::Pool::Managed, &flareTexture);
        flarePicture.texture = flareTexture;
        scene.probeSurface = probe;

        struct GroupSpec {
            bool smoothing, outline;
            double transparency, depth;
        };
        // Each row differs from the others in smoothing, outline or transparency. The depths
        // differ too, so no two grids coincide, and the two transparent ones, at 1500 and 1800,
        // lie in front of the opaque ones at 2000 to 3000.
        const GroupSpec groups[] = {
            {false, false, 0.0, 2500}, {true, false, 0.0, 3000}, {false, true, 0.0, 2000},
            {false, false, 0.5, 1500}, {false, true, 0.5, 1800},
        };
        for (const GroupSpec& g : groups)
            addGrid(g.smoothing, g.outline, g.transparency, g.depth);

        const double lightPositions[4][3] = {{-2000, 1000, 0}, {2000, 1000, 500}, {0, -1500, 1000}, {0, 0, -500}};
        for (const auto& p : lightPositions) {
            auto light = std::make_unique<SceneLight>();
            for (int axis = 0; axis < 3; ++axis)
                light->position[axis] = p[axis];
            light->color[0] = light->color[1] = light->color[2] = 0.6;
            // Two lights get a range of 3000, those at z 500 and 1000, and the two at z 0 and -500
            // get 0.
            light->range = p[2] > 0 ? 3000 : 0;
            light->camera = &scene.camera;
            scene.lights.append(std::move(light));
        }
        for (const double x : {-600.0, 600.0}) {
            // Both flares share the one picture, which the struct holds for them.
            auto flare = std::make_unique<LensFlare>(300, &flarePicture);
            flare->camera = &scene.camera;
            flare->device = device;
            flare->position[0] = x;
            flare->position[2] = 1200;
            scene.appendObject(std::move(flare));
        }
    }
    // The body runs before the members are destroyed, so the batches are still whole when they
    // release their buffers. The probe and the texture are null if their creation failed.
    ~HeavyScene()
    {
        primary.release();
        lines.release();
        if (probe != nullptr)
            probe->release();
        if (flareTexture != nullptr)
            flareTexture->release();
    }

    // A wavy grid facing the camera, a little wider than the screen, moving over three keys.
    void addGrid(bool smoothing, bool outline, double transparency, double depth)
    {
        auto object = std::make_unique<SceneObject>();
        object->camera = &scene.camera;
        const int side = GridQuads + 1;
        object->allocatePoints(side * side);
        const double size = depth * 1.1;    // a little wider than the screen at focal length 1024
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column) {
                // Three doubles a point, row after row: the first point of row 1 is point 101 and
                // starts at double 303.
                double* p = &object->points[3 * static_cast<size_t>(row * side + column)];
                // The fraction runs from -0.5 to 0.5, which centres the grid on the axis. At a
                // depth of 2500 the size is 2750, so x runs from -1375 to 1375 and y, at three
                // quarters of that for the 4:3 screen, from -1031.25 to 1031.25.
                p[0] = (column / double(GridQuads) - 0.5) * size;
                p[1] = (row / double(GridQuads) - 0.5) * size * 0.75;
                // The depth steps through 0, 40 and 80 along rows and columns, so the triangles do
                // not all lie in one plane.
                p[2] = 40.0 * ((row + column) % 3);
            }
        for (int row = 0; row < GridQuads; ++row)
            for (int column = 0; column < GridQuads; ++column) {
                // The corners of a quad: the first has bl 0, br 1, tl 101 and tr 102, and becomes
                // the triangles 0, 101, 102 and 0, 102, 1, both wound the same way.
                const int32_t bl = row * side + column, br = bl + 1, tl = bl + side, tr = tl + 1;
                ScenePolygon polygon;
                polygon.color = 0xC0A080;
                polygon.point0 = bl, polygon.point1 = tl, polygon.point2 = tr;
                object->polygons.push_back(polygon);
                // The vector took a copy of the first triangle, so the variable can be used again;
                // point0 and the colour carry over.
                polygon.point1 = tr, polygon.point2 = br;
                object->polygons.push_back(polygon);
            }
        // The count is a field beside the vector and does not follow push_back, so it is set once
        // all the triangles are in.
        object->polygonCount = static_cast<int32_t>(object->polygons.size());
        triangles += object->polygonCount;
        // These are set before appendObject, which is given no group number and has only the
        // object to go by.
        object->smoothing = smoothing;
        object->outline = outline;
        object->transparency = transparency;

        object->keyCount = 3;
        object->keys = MotionKeys(new MotionKey[3]);
        // The keys stand at frames 0, 50 and 100, the last being the scene's lastFrame, with x at
        // -0.5, 0 and 0.5 and the heading at -2, 0 and 2. The depth is divided by 100 for the key,
        // so 2500 becomes 25.
        for (int k = 0; k < 3; ++k) {
            MotionKey& key = object->keys[k];
            key.x = (k - 1) * 0.5;
            key.z = depth / 100;
            key.heading = (k - 1) * 2.0;
            key.frame = k * 50;
        }
        scene.appendObject(std::move(object));
    }
};

// Seconds per 1000 triangles of the scene (shown with an SI prefix: 12.3u is 12.3 microseconds).
void reportPerTriangle(benchmark::State& state, int32_t triangles)
{
    // The library multiplies the value by the iterations and divides by the time; the invert flag
    // turns that into time per unit. For 100 000 triangles the value is 100, so a frame of 20 ms
    // shows as 0.020 / 100 s, or 200u.
    state.counters["per1000tri"] = benchmark::Counter(
        triangles / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FrameOnProcessor(benchmark::State& state)
{
    gfx::RecordingSettings settings;
    // Without this the time would include copying each draw's vertices into the log.
    settings.copyVertices = false;
    gfx::RecordingDevice* device =
        gfx::RecordingDevice::create(Width, Height, gfx::Format::X8R8G8B8, gfx::Format::D24S8, settings);
    {
        // The inner block destroys the scene before the device is released below.
        HeavyScene heavy(device);
        double frame = 0;
        for (auto _ : state) {
            renderSceneFrame(heavy.scene, frame);
            // Half a frame a step, so every second iteration falls between whole frames; the 201st
            // stands at frame 100, the last key.
            frame += 0.5;
            // Emptied every time, or the log would grow with the number of iterations and weigh on
            // the later ones.
            device->clearLog();
        }
        reportPerTriangle(state, heavy.triangles);
    }
    device->release();
}
BENCHMARK(BM_FrameOnProcessor)->Unit(benchmark::kMillisecond);

// Holds the adapter and the device for one benchmark. When open fails half-way it leaves what it
// has made in the fields, and the destructor releases it, so a caller can simply return.
struct GlBench {
    gfx::Adapter* adapter = nullptr;
    gfx::Device* device = nullptr;

    bool open(uint32_t handOverVertices)
    {
        gfx::GlOptions options;
        options.handOverVertices = handOverVertices;
        adapter = gfx::createGlAdapter(options);
        if (adapter == nullptr)
            return false;
        gfx::PresentParameters parameters;
        parameters.backBufferWidth = Width;
        parameters.backBufferHeight = Height;
        parameters.backBufferFormat = gfx::Format::X8R8G8B8;
        parameters.depthStencilFormat = gfx::Format::D24S8;
        if (gfx::failed(adapter->createDevice(nullptr, parameters, &device)))
            return false;
        // Colour is the texture times the vertex colour, and alpha comes from the vertex alone.
        // The culling and the stage states are not among those that BM_RasteriseRecorded takes
        // from the recording, so there they stay as set here.
        device->setRenderState(gfx::RenderState::CullMode, gfx::CullNone);
        device->setRenderState(gfx::RenderState::ZEnable, 1);
        device->setTextureStageState(0, gfx::StageState::ColorOp, gfx::OpModulate);
        device->setTextureStageState(0, gfx::StageState::ColorArg1, gfx::ArgTexture);
        device->setTextureStageState(0, gfx::StageState::ColorArg2, gfx::ArgDiffuse);
        device->setTextureStageState(0, gfx::StageState::AlphaArg1, gfx::ArgDiffuse);
        device->setTextureStageState(0, gfx::StageState::AlphaOp, gfx::OpSelectArg1);
        return true;
    }
    ~GlBench()
    {
        // The device goes before the adapter that created it.
        if (device != nullptr)
            device->release();
        if (adapter != nullptr)
            adapter->release();
    }
    void finish() { waitForDrawing(device); }
};

void BM_FrameOnDevice(benchmark::State& state)
{
    // Declared before the scene, so it is destroyed after it and the device is still there when
    // HeavyScene releases its resources.
    GlBench gl;
    if (!gl.open(static_cast<uint32_t>(state.range(0)))) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    HeavyScene heavy(gl.device);
    for (auto _ : state) {
        gl.device->beginScene();
        // The same frame in each iteration, and the one that BM_RasteriseRecorded records, so both
        // benchmarks draw the same picture. Frame 25 lies half-way between the first two keys.
        renderSceneFrame(heavy.scene, 25.0);
        gl.device->endScene();
        gl.finish();
    }
    reportPerTriangle(state, heavy.triangles);
}
BENCHMARK(BM_FrameOnDevice)->ArgName("handOver")->Arg(12000)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// One recorded draw, ready to be drawn again from its own buffer.
struct PreparedDraw {
    // A plain pointer with no destructor behind it: the struct is copied into a vector, and the
    // benchmark releases each buffer once at its end.
    gfx::VertexBuffer* buffer = nullptr;
    gfx::RecordedDraw draw;
};

void BM_RasteriseRecorded(benchmark::State& state)
{
    // Record the frame's vertex stream once.
    std::vector<gfx::RecordedDraw> recorded;
    {
        // Created with the default settings rather than copyVertices = false, because the replay
        // needs the vertices themselves.
        gfx::RecordingDevice* recorder =
            gfx::RecordingDevice::create(Width, Height, gfx::Format::X8R8G8B8, gfx::Format::D24S8);
        {
            HeavyScene heavy(recorder);
            renderSceneFrame(heavy.scene, 25.0);
            // A copy, so the draws outlive the recorder, which is released just below.
            recorded = recorder->draws();
        }
        recorder->release();
    }

    GlBench gl;
    if (!gl.open(static_cast<uint32_t>(state.range(0)))) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    gfx::Texture* texture = nullptr;
    // Takes the place of the recorded textures, in the size and format of the scene's flare
    // texture.
    gl.device->createTexture(64, 64, 1, gfx::UsageNone, gfx::Format::X8R8G8B8, gfx::Pool::Managed, &texture);
    std::vector<PreparedDraw> prepared;
    size_t triangles = 0;
    for (const gfx::RecordedDraw& draw : recorded) {
        PreparedDraw p;
        p.draw = draw;
        const auto bytes = static_cast<uint32_t>(draw.vertices.size() * sizeof(BatchVertex));
        // A draw without vertices, or one whose buffer cannot be made, is left out of the replay,
        // and so out of both counters below.
        if (bytes == 0 || gfx::failed(gl.device->createVertexBuffer(bytes, gfx::UsageNone, gfx::FvfBatchVertex,
                                                                    gfx::Pool::Default, &p.buffer)))
            continue;
        void* memory = nullptr;
        p.buffer->lock(0, 0, &memory, 0);
        auto* out = static_cast<BatchVertex*>(memory);
        for (size_t i = 0; i < draw.vertices.size(); ++i) {
            const gfx::RecordedVertex& v = draw.vertices[i];
            // Copied field by field, as the recorded vertex is a type of its own and the device
            // reads the layout of BatchVertex.
            out[i] = BatchVertex{v.x, v.y, v.z, v.rhw, v.diffuse, v.specular, v.u, v.v};
        }
        p.buffer->unlock();
        // Lines and points are replayed but not counted. The count is of triangles as they reached
        // the device, after cuts and clipping, so it need not equal the scene's 100 000.
        if (draw.type == gfx::PrimitiveType::TriangleList)
            triangles += draw.primitiveCount;
        prepared.push_back(p);
    }
    gl.device->setVertexShader(gfx::FvfBatchVertex);

    // The states taken over from each recorded draw. They are set for every draw even where
    // nothing changes, and that cost is part of the figure.
    const gfx::RenderState copied[] = {gfx::RenderState::ZEnable,   gfx::RenderState::ZWriteEnable,
                                       gfx::RenderState::AlphaBlendEnable, gfx::RenderState::SrcBlend,
                                       gfx::RenderState::DestBlend, gfx::RenderState::FogEnable,
                                       gfx::RenderState::FogColor};
    for (auto _ : state) {
        gl.device->beginScene();
        // The replay list holds draws only, so the clear is issued here, in the scene's fog colour
        // and with the farthest depth.
        gl.device->clear(gfx::ClearTarget | gfx::ClearZBuffer, 0x203040, 1.0f, 0);
        for (const PreparedDraw& p : prepared) {
            for (const gfx::RenderState s : copied)
                gl.device->setRenderState(s, p.draw.renderState(s));
            // A texture of the recording device means nothing to this one; all that is kept is
            // whether the draw had a texture.
            gl.device->setTexture(0, p.draw.textures[0] != 0 ? texture : nullptr);
            // Each draw has its own buffer and starts at vertex 0 of it, so the stream changes
            // with every draw.
            gl.device->setStreamSource(0, p.buffer, sizeof(BatchVertex));
            gl.device->drawPrimitive(p.draw.type, 0, p.draw.primitiveCount);
        }
        gl.device->setStreamSource(0, nullptr, sizeof(BatchVertex));
        gl.device->endScene();
        gl.finish();
    }
    state.counters["draws"] = static_cast<double>(prepared.size());
    state.counters["drawnTriangles"] = static_cast<double>(triangles);
    // Done by hand while gl still holds the device, since its destructor releases only the device
    // and the adapter.
    for (PreparedDraw& p : prepared)
        p.buffer->release();
    gl.device->setTexture(0, nullptr);
    if (texture != nullptr)
        texture->release();
}
// The arguments match those of BM_FrameOnDevice, so each row has a partner with the same handOver
// for the ratio.
BENCHMARK(BM_RasteriseRecorded)->ArgName("handOver")->Arg(12000)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
