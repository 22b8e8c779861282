// LWO2 objects: reading one of half a million triangles with a UV map, and the same grid of
// 130 000 triangles read as LWO2 (UV-mapped) and as LWOB (planar-projected), for the cost of each
// format a triangle.

#include "lightwave/Lwo2Writer.h"
#include "lightwave/LwobWriter.h"
#include "scene/ObjectReader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A wavy grid of side x side points, two triangles a cell, textured by UV map or planar projection.
lightwave::Object grid(int side, bool uvMapped)
{
    lightwave::Object object;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            object.points.push_back({x * 0.1, y * 0.1, std::sin(x * 0.1) * std::cos(y * 0.1)});
    lightwave::Surface surface;
    surface.name = "Grid";
    surface.smoothing = true;
    surface.texture.image = "missing.png";
    surface.texture.projection = uvMapped ? lightwave::Projection::Uv : lightwave::Projection::Planar;
    surface.texture.size = {side * 0.1, side * 0.1, 1.0};
    object.surfaces = {surface};
    const auto uv = [side](int x, int y) {
        return lightwave::Uv{static_cast<float>(x) / static_cast<float>(side - 1),
                             static_cast<float>(y) / static_cast<float>(side - 1)};
    };
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            const auto at = [side](int px, int py) { return static_cast<uint32_t>(py * side + px); };
            lightwave::Polygon first{{at(x, y), at(x, y + 1), at(x + 1, y + 1)}, 0, {}};
            lightwave::Polygon second{{at(x, y), at(x + 1, y + 1), at(x + 1, y)}, 0, {}};
            if (uvMapped) {
                first.uvs = {uv(x, y), uv(x, y + 1), uv(x + 1, y + 1)};
                second.uvs = {uv(x, y), uv(x + 1, y + 1), uv(x + 1, y)};
            }
            object.polygons.push_back(first);
            object.polygons.push_back(second);
        }
    return object;
}

std::string writeObjectFile(const std::string& name, const std::string& bytes)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void readEachTime(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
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
    readEachTime(state, writeObjectFile("sarvelin-bench-large.lwo", lightwave::writeLwo2(grid(501, true))));
}

void BM_ReadGridAsLwo2(benchmark::State& state)
{
    readEachTime(state, writeObjectFile("sarvelin-bench-grid2.lwo", lightwave::writeLwo2(grid(256, true))));
}

void BM_ReadGridAsLwob(benchmark::State& state)
{
    readEachTime(state, writeObjectFile("sarvelin-bench-gridb.lwo", lightwave::writeLwob(grid(256, false))));
}

}  // namespace

BENCHMARK(BM_ReadLwo2HalfAMillionTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGridAsLwo2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGridAsLwob)->Unit(benchmark::kMillisecond);
