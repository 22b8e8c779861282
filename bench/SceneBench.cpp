// Scene speed: reading a large LightWave object with a planar texture map, and carrying its
// points through the per-frame transform and projection.

#include "pipeline/Transform.h"
#include "platform/system/Path.h"
#include "scene/ObjectReader.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Kept below 65536, because a polygon names each of its points with a 16-bit number.
constexpr int pointCount = 60000;
constexpr int polygonCount = 100000;
constexpr int gridWidth = 180;  // polygons use the first 180 x 180 points

// Appends the low 16 bits of the value, high byte first, which is the byte order of IFF files:
// 0x1234 becomes 0x12, 0x34. Higher bits are dropped.
void put16(std::string& out, int value)
{
    out += static_cast<char>(value >> 8 & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void put32(std::string& out, uint32_t value)
{
    put16(out, static_cast<int>(value >> 16));
    put16(out, static_cast<int>(value & 0xFFFF));
}

// The tag must be four characters, since its length is written nowhere. No pad byte is added, so
// the body must have an even length, as IFF aligns chunks to two bytes.
void putChunk(std::string& out, const char* tag, const std::string& body)
{
    out += tag;
    put32(out, static_cast<uint32_t>(body.size()));
    out += body;
}

// Like putChunk, but with a 16-bit size, so a body must stay under 65536 bytes.
void putSubchunk(std::string& out, const char* tag, const std::string& body)
{
    out += tag;
    put16(out, static_cast<int>(body.size()));
    out += body;
}

// A wavy grid of points and triangles over it, with a planar colour texture along z.
std::string largeObject()
{
    std::string points;
    for (int i = 0; i < pointCount; ++i) {
        const float x = static_cast<float>(i % gridWidth) * 0.1f;
        const float y = static_cast<float>(i / gridWidth) * 0.1f;
        // The float's bits are written as an integer so that they come out high byte first: 1.0f
        // is 0x3F800000.
        put32(points, std::bit_cast<uint32_t>(x));
        put32(points, std::bit_cast<uint32_t>(y));
        put32(points, std::bit_cast<uint32_t>(std::sin(x) * std::cos(y)));
    }
    std::string polygons;
    for (int i = 0; i < polygonCount; ++i) {
        // Two successive triangles share a cell of the 179 x 179 cells. The 100000 triangles ask
        // for 50000 cells, more than the 32041 there are, so the numbering wraps and the first
        // 17959 cells are covered twice.
        const int cell = (i / 2) % ((gridWidth - 1) * (gridWidth - 1));
        // A row has 179 cells but 180 points, hence the two widths: cell 179 is the first of the
        // second row and its corner is point 180. The last cell's far corner is point 32399, still
        // inside the grid.
        const int corner = cell / (gridWidth - 1) * gridWidth + cell % (gridWidth - 1);
        put16(polygons, 3);
        if (i % 2 == 0) {
            // Both triangles of a cell run the same way round, so they face the same side: cell 0
            // gives 0, 1, 180 and then 1, 181, 180.
            put16(polygons, corner);
            put16(polygons, corner + 1);
            put16(polygons, corner + gridWidth);
        } else {
            put16(polygons, corner + 1);
            put16(polygons, corner + gridWidth + 1);
            put16(polygons, corner + gridWidth);
        }
        // Surfaces are numbered from 1 in the order of SRFS, so this is "Ground".
        put16(polygons, 1);
    }
    // The length is given because a plain literal would end at its first zero. Six letters, the
    // closing zero and one more zero make an even 8 bytes.
    std::string surface("Ground\0\0", 8);
    putSubchunk(surface, "COLR", std::string("\x80\x90\xA0\0", 4));
    putSubchunk(surface, "FLAG", std::string("\0\0", 2));
    putSubchunk(surface, "CTEX", std::string("Planar Image Map\0\0", 18));
    std::string flags, size;
    put16(flags, 4);
    for (int axis = 0; axis < 3; ++axis)
        put32(size, std::bit_cast<uint32_t>(18.0f));
    putSubchunk(surface, "TFLG", flags);
    putSubchunk(surface, "TSIZ", size);
    putSubchunk(surface, "TIMG", std::string("Images\\Ground.jpg\0", 18));

    std::string body = "LWOB";
    putChunk(body, "PNTS", points);
    putChunk(body, "SRFS", std::string("Ground\0\0", 8));
    putChunk(body, "POLS", polygons);
    putChunk(body, "SURF", surface);
    std::string file = "FORM";
    // The FORM size counts "LWOB" and the chunks after it, but not its own eight bytes.
    put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

void BM_ReadLargeObject(benchmark::State& state)
{
    const std::string bytes = largeObject();
    const std::string path =
        (std::filesystem::temp_directory_path() / "sarvelin-bench-large.lwo").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    // The texture counts as loaded already, so that the planar map runs as at a real load.
    Picture ground;
    std::snprintf(ground.filePath, sizeof ground.filePath, "%s",
                  sys::resolvePath("Images\\Ground.jpg").c_str());
    PictureRegistry registry;
    appendPicture(registry, &ground);

    for (auto _ : state) {
        // A new object for each pass, so that nothing read earlier is reused; making and
        // destroying it is part of the measured time.
        SceneObject object;
        object.pictureRegistry = &registry;
        if (!readObject(object, path.c_str())) {
            state.SkipWithError("the object was refused");
            // Leaves the loop rather than the function, so the temporary file is still removed
            // below.
            break;
        }
        benchmark::DoNotOptimize(object.polygons.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadLargeObject)->Unit(benchmark::kMillisecond);

void BM_TransformAndProject(benchmark::State& state)
{
    SceneCamera camera;
    camera.focalLength = 1024 / (3.23 / 3.2);
    camera.position[2] = -3000;
    camera.rotation[1] = 10;
    SceneObject object;
    object.camera = &camera;
    object.viewportWidth = 1024;
    object.viewportHeight = 768;
    // Must come before the loop, which writes straight into the points.
    object.allocatePoints(pointCount);
    for (int i = 0; i < pointCount; ++i) {
        // Three coordinates lie together for each point: point 181 has x 10 and y 10, at indexes
        // 543 and 544.
        object.points[i * 3] = (i % gridWidth) * 10.0;
        object.points[i * 3 + 1] = (i / gridWidth) * 10.0;
        object.points[i * 3 + 2] = std::sin(i * 0.01) * 100.0;
    }
    object.rotation[2] = 15;
    for (auto _ : state) {
        // The transform is brought up to date before the points use it, and the projection comes
        // last. The rotation stays the same, so each pass repeats the same work.
        object.updateTransform();
        object.transformPoints();
        benchmark::DoNotOptimize(object.projectPoints());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pointCount);
}
BENCHMARK(BM_TransformAndProject);

}  // namespace
