// Triangles per second through the screen-space clipper into a vertex batch. The device is the
// recording one with vertex copying off, so a flush costs a handful of log entries and the figures
// are the clipper's own.

#include "pipeline/ClipState.h"
#include "platform/gfx/recording/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int width = 1024;
constexpr int height = 768;

struct Corner {
    double point[3];
    double color[3];
    double texcoord[2];
};

struct Triangle {
    Corner corner[3];
};

enum class Placement { Inside, CrossingTwoSides };

// A fixed set of triangles: wholly inside the target, or with one corner beyond its top-left
// (cut at the left and then the top side).
std::vector<Triangle> makeTriangles(Placement placement)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> x(20, width - 80), y(20, height - 80), size(10, 60), depth(1, 500);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Triangle> triangles(4096);
    for (Triangle& t : triangles) {
        double cx = x(random), cy = y(random);
        const double s = size(random);
        if (placement == Placement::CrossingTwoSides) {
            cx = s * 0.5;
            cy = s * 0.5;
        }
        const double corners[3][2] = {{cx - s, cy - s}, {cx + s, cy}, {cx, cy + s}};
        for (int i = 0; i < 3; ++i)
            t.corner[i] = Corner{{corners[i][0], corners[i][1], depth(random)},
                                 {unit(random), unit(random), unit(random)},
                                 {unit(random), unit(random)}};
    }
    return triangles;
}

void clipTriangles(benchmark::State& run, Placement placement, bool textured)
{
    gfx::RecordingSettings settings;
    settings.copyVertices = false;
    gfx::RecordingDevice* device = gfx::RecordingDevice::create(width, height, gfx::Format::X8R8G8B8,
                                                                gfx::Format::D24S8, settings);
    VertexBatch batch;
    batch.capacity = VertexBatch::standardCapacity;
    if (!batch.create(device)) {
        run.SkipWithError("no vertex batch");
        device->release();
        return;
    }
    ClipState state;
    initClipState(state);
    state.targetWidth = width;
    state.targetHeight = height;
    state.fogDistance = 1000;
    state.device = device;
    state.batch = &batch;

    const std::vector<Triangle> triangles = makeTriangles(placement);
    size_t next = 0;
    for (auto _ : run) {
        const Triangle& t = triangles[next];
        next = (next + 1) % triangles.size();
        for (int i = 0; i < 3; ++i) {
            state.point[i] = t.corner[i].point;
            state.color[i] = t.corner[i].color;
            state.texcoord[i] = t.corner[i].texcoord;
        }
        textured ? clipTexturedTriangle(state) : clipTriangle(state);
    }
    run.SetItemsProcessed(static_cast<int64_t>(run.iterations()));
    batch.release();
    device->release();
}

void insideUntextured(benchmark::State& run) { clipTriangles(run, Placement::Inside, false); }
void insideTextured(benchmark::State& run) { clipTriangles(run, Placement::Inside, true); }
void crossingTwoSidesUntextured(benchmark::State& run) { clipTriangles(run, Placement::CrossingTwoSides, false); }
void crossingTwoSidesTextured(benchmark::State& run) { clipTriangles(run, Placement::CrossingTwoSides, true); }

}  // namespace

BENCHMARK(insideUntextured);
BENCHMARK(insideTextured);
BENCHMARK(crossingTwoSidesUntextured);
BENCHMARK(crossingTwoSidesTextured);
