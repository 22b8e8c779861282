// LWO2 objects: reading one of half a million triangles with a UV map, and the same grid of
// 130 000 triangles read as LWO2 (UV-mapped) and as LWOB (planar-projected), for the cost of each
// format a triangle; and that grid drawn, textured, on the headless OpenGL device at 1024 x 768
// from each format (the figures are in real time: the rasteriser works on threads of its own).

#include "bench/DeviceWait.h"
#include "lightwave/Lwo2Writer.h"
#include "lightwave/LwobWriter.h"
#include "pipeline/SceneRenderer.h"
#include "pipeline/VertexBatch.h"
#include "platform/gfx/gl/GlAdapter.h"
#include "platform/image/PngWriter.h"
#include "scene/ObjectReader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A wavy grid of side x side points, two triangles a cell, textured by UV map or planar projection.
lightwave::Object grid(int side, bool uvMapped)
{
    // The points go in row by row, so point (x, y) has the number y * side + x, which the polygons
    // below rely on. A side of 256 gives 65 536 points numbered up to 65 535, the most that the
    // two-byte point numbers of LWOB can hold; a larger grid fits only LWO2.
    lightwave::Object object;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            object.points.push_back({x * 0.1, y * 0.1, std::sin(x * 0.1) * std::cos(y * 0.1)});
    lightwave::Surface surface;
    surface.name = "Grid";
    surface.smoothing = true;
    // Only the path is stored here. BM_DrawGrid writes its checkerboard under the same file name,
    // so the two names have to change together.
    surface.texture.image = (std::filesystem::temp_directory_path() / "sarvelin-bench-grid.png").string();
    surface.texture.projection = uvMapped ? lightwave::Projection::Uv : lightwave::Projection::Planar;
    surface.texture.size = {side * 0.1, side * 0.1, 1.0};
    object.surfaces = {surface};
    // Dividing by side - 1 puts the last point of a row or column exactly at 1: with a side of
    // 256, x = 255 gives 255 / 255. The division is reached only from within a cell, so side is at
    // least 2 there.
    const auto uv = [side](int x, int y) {
        return lightwave::Uv{static_cast<float>(x) / static_cast<float>(side - 1),
                             static_cast<float>(y) / static_cast<float>(side - 1)};
    };
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            const auto at = [side](int px, int py) { return static_cast<uint32_t>(py * side + px); };
            // Both triangles of a cell start at its (x, y) corner and run round in the same
            // direction, so they face the same way. With a side of 256 the first cell gives 0,
            // 256, 257 and 0, 257, 1.
            lightwave::Polygon first{{at(x, y), at(x, y + 1), at(x + 1, y + 1)}, 0, {}};
            lightwave::Polygon second{{at(x, y), at(x + 1, y + 1), at(x + 1, y)}, 0, {}};
            if (uvMapped) {
                // One UV pair a corner, in the order of the point numbers above; changing one list
                // without the other would twist the picture. For the planar projection the lists
                // stay empty.
                first.uvs = {uv(x, y), uv(x, y + 1), uv(x + 1, y + 1)};
                second.uvs = {uv(x, y), uv(x + 1, y + 1), uv(x + 1, y)};
            }
            object.polygons.push_back(first);
            object.polygons.push_back(second);
        }
    return object;
}

// Puts the bytes in the temporary directory and hands back the path; the caller removes the file.
std::string writeObjectFile(const std::string& name, const std::string& bytes)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller opens the path. Binary mode keeps bytes that look like line ends from being
    // translated.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Times readObject on a file that is already written: the caller builds the grid and the file
// while forming the argument, outside the measured loop.
void readEachTime(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        // A new object each time, so a read never finds the polygons of the one before. Its
        // construction and destruction are part of the measured time.
        SceneObject object;
        std::string failure;
        if (!readObject(object, path.c_str(), &failure)) {
            state.SkipWithError(failure.c_str());
            return;
        }
        benchmark::DoNotOptimize(object.polygons.data());
        state.counters["triangles"] = object.polygonCount;
    }
    std::filesystem::remove(path);
}

void BM_ReadLwo2HalfAMillionTriangles(benchmark::State& state)
{
    // 501 points a side make 500 cells, and 500 x 500 x 2 is 500 000 triangles.
    readEachTime(state, writeObjectFile("sarvelin-bench-large.lwo", lightwave::writeLwo2(grid(501, true))));
}

void BM_ReadGridAsLwo2(benchmark::State& state)
{
    // 256 points a side make 255 x 255 x 2 = 130 050 triangles, the same count as in
    // BM_ReadGridAsLwob, so the two times compare directly.
    readEachTime(state, writeObjectFile("sarvelin-bench-grid2.lwo", lightwave::writeLwo2(grid(256, true))));
}

void BM_ReadGridAsLwob(benchmark::State& state)
{
    readEachTime(state, writeObjectFile("sarvelin-bench-gridb.lwo", lightwave::writeLwob(grid(256, false))));
}

// The grid drawn textured from a file of either format, filling the screen, lit by the ambient light.
void BM_DrawGrid(benchmark::State& state)
{
    const bool lwo2 = state.range(0) == 1;
    std::vector<uint8_t> checker(64 * 64 * 3);
    // i / 3 is the pixel, so its three bytes get the same value and the picture is grey. Squares
    // are 8 pixels wide: pixel 8 of row 0 has 1 + 0, odd, and gets 230; pixel 8 of row 8 has 1 +
    // 1, even, and gets 40.
    for (size_t i = 0; i < checker.size(); ++i)
        checker[i] = static_cast<uint8_t>(((i / 3 % 64) / 8 + (i / 3 / 64) / 8) % 2 ? 230 : 40);
    const std::string picture = (std::filesystem::temp_directory_path() / "sarvelin-bench-grid.png").string();
    image::writePngFile(picture, {64, 64, 3, checker.data(), 64 * 3}, nullptr);
    const lightwave::Object grid256 = grid(256, lwo2);
    const std::string path = writeObjectFile("sarvelin-bench-draw.lwo",
                                             lwo2 ? lightwave::writeLwo2(grid256) : lightwave::writeLwob(grid256));

    gfx::Adapter* adapter = gfx::createGlAdapter();
    gfx::Device* device = nullptr;
    gfx::PresentParameters parameters;
    parameters.backBufferWidth = 1024;
    parameters.backBufferHeight = 768;
    parameters.backBufferFormat = gfx::Format::X8R8G8B8;
    parameters.depthStencilFormat = gfx::Format::D24S8;
    if (!adapter || gfx::failed(adapter->createDevice(nullptr, parameters, &device))) {
        state.SkipWithError("no OpenGL device");
        if (adapter)
            adapter->release();
        return;
    }
    device->setRenderState(gfx::RenderState::ZEnable, 1);
    device->setTextureStageState(0, gfx::StageState::ColorOp, gfx::OpModulate);
    device->setTextureStageState(0, gfx::StageState::ColorArg1, gfx::ArgTexture);
    device->setTextureStageState(0, gfx::StageState::ColorArg2, gfx::ArgDiffuse);
    {
        // The inner block ends the life of the scene, the object and the batches before the device
        // is released below. The registry is declared ahead of the scene and so outlives it.
        VertexBatch primary, lines;
        primary.capacity = lines.capacity = VertexBatch::standardCapacity;
        primary.create(device);
        lines.create(device);
        PictureRegistry registry;
        Scene scene;
        scene.device = device;
        scene.primaryBatch = &primary;
        scene.lineBatch = &lines;
        scene.viewportWidth = 1024;
        scene.viewportHeight = 768;
        scene.zoomFactor = 3.23;
        scene.ambientColor[0] = scene.ambientColor[1] = scene.ambientColor[2] = 1.0;
        auto object = std::make_unique<SceneObject>();
        object->camera = &scene.camera;
        object->device = device;
        object->pictureRegistry = &registry;
        std::string failure;
        // The texture is checked as well as the read, since a grid without its picture would still
        // draw and give a figure for untextured triangles. An empty failure text means that the
        // read went well and only the picture is absent.
        if (!readObject(*object, path.c_str(), &failure) || !object->texture || !object->texture->texture) {
            // There is no return here, because the releases after the loop have to run in this
            // case too.
            state.SkipWithError(failure.empty() ? "the picture does not load" : failure.c_str());
        } else {
            // The grid, 25.5 units square, centred 30 units away: a little wider than the screen.
            object->keyCount = 1;
            object->keys = MotionKeys(new MotionKey[1]);
            // The grid's points run from 0 to 25.5 on x and y, so this key moves them to -12.75 to
            // 12.75 across and -9.5 to 16 upwards.
            object->keys[0].x = -12.75;
            object->keys[0].y = -9.5;
            object->keys[0].z = 20.0;
            // Read before the move below, which leaves object null.
            const int32_t triangles = object->polygonCount;
            scene.appendObject(std::move(object));
            for (auto _ : state) {
                device->beginScene();
                renderSceneFrame(scene, 0.0);
                device->endScene();
                waitForDrawing(device);
            }
            state.counters["triangles"] = triangles;
        }
        // The groups are emptied first, while the registry that their objects point to is still
        // filled; then go the pictures, the batches and last the device.
        for (ObjectGroup* group : scene.groups())
            group->truncate(0);
        releasePictures(registry);
        primary.release();
        lines.release();
    }
    device->release();
    adapter->release();
    std::filesystem::remove(path);
    std::filesystem::remove(picture);
}

}  // namespace

// Argument 1 draws the grid from LWO2 and 0 from LWOB, shown as lwo2:1 and lwo2:0 in the results.
BENCHMARK(BM_DrawGrid)->ArgName("lwo2")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLwo2HalfAMillionTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGridAsLwo2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGridAsLwob)->Unit(benchmark::kMillisecond);
