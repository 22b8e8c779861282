// What the preview's timeline strip adds to a frame at 1024 x 768, on the headless OpenGL device:
// the built-in show's events, a waveform of every column, a beat grid, a loop range, bookmarks
// and the playhead, laid out, drawn over the back buffer with what it covers copied aside, and
// put back after.
//
//   BM_StripFrame    a frame of play: the kept chart copied in, the playhead drawn, what the
//                    strip covered put back; waited for on the device
//   BM_StripRedraw   the same when the whole chart is drawn anew, as while zooming or panning
//   BM_StripLayout   the layout of the whole chart alone, on the processor
//   BM_WaitOnly      waiting for an idle device, which the first two also pay twice
//
// The strip's own cost is BM_StripFrame (or BM_StripRedraw) less twice BM_WaitOnly.

#include "app/DeviceSetup.h"
#include "bench/DeviceWait.h"
#include "chart/ChartLayout.h"
#include "chart/ShowTimeline.h"
#include "chart/Waveform.h"
#include "platform/gfx/gl/GlAdapter.h"
#include "timeline/BuiltinScript.h"
#include "tools/preview/TimelineStrip.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int32_t Width = 1024;
constexpr int32_t Height = 768;

struct StripBench {
    Graphics graphics;
    ShowTimeline timeline = readShowTimeline(builtinScript);
    Waveform waveform;
    ChartMarks marks;
    bool ready = false;

    StripBench()
    {
        Settings settings;
        settings.width = Width;
        settings.height = Height;
        settings.windowed = false;
        ready = !gfx::failed(createGraphics(graphics, gfx::createGlAdapter(), nullptr, settings, nullptr));
        // A loud, changing sound over the whole show, so that every column has a bar.
        waveform.peaks.resize(static_cast<size_t>(timeline.endTick) * Waveform::binsPerTick);
        for (size_t bin = 0; bin < waveform.peaks.size(); ++bin)
            waveform.peaks[bin] = static_cast<uint16_t>(16000.0 + 15000.0 * std::sin(static_cast<double>(bin) * 0.01));
        marks.hasLoop = true;
        marks.loopStart = timeline.endTick * 0.3;
        marks.loopEnd = timeline.endTick * 0.4;
        marks.looping = true;
        marks.bookmarks = {{200, "intro"}, {1200, "drop"}, {2400, "break"}};
        marks.beatsPerMinute = 125.0;
    }
    ~StripBench() { releaseGraphics(graphics); }

    void finish() { waitForDrawing(graphics.device); }
};

// Frames of play; with redraw, every frame's range moves as while panning.
void stripFrames(benchmark::State& state, bool redraw)
{
    StripBench bench;
    TimelineStrip strip;
    if (!bench.ready || !strip.create(bench.graphics.device, Width, Height)) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    strip.showWhole(bench.timeline.endTick);
    strip.zoom(Width / 2, 1, bench.timeline.endTick);
    int64_t frame = 0;
    for (auto _ : state) {
        bench.marks.playhead = static_cast<double>(frame++ % bench.timeline.endTick);
        if (redraw)
            strip.pan(frame % 2 ? 1 : -1, bench.timeline.endTick);
        strip.draw(bench.timeline, &bench.waveform, bench.marks);
        bench.finish();
        strip.restore();
        bench.finish();
    }
}

void BM_StripFrame(benchmark::State& state)
{
    stripFrames(state, false);
}
BENCHMARK(BM_StripFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StripRedraw(benchmark::State& state)
{
    stripFrames(state, true);
}
BENCHMARK(BM_StripRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StripLayout(benchmark::State& state)
{
    StripBench bench;
    const ChartGeometry geometry = chartGeometry(Height - 200, Width, 16, 8.0f);
    const ChartView view = geometry.wholeView(bench.timeline.endTick);
    for (auto _ : state)
        benchmark::DoNotOptimize(layoutChart(bench.timeline, &bench.waveform, geometry, view, bench.marks));
}
BENCHMARK(BM_StripLayout)->Unit(benchmark::kMillisecond);

void BM_WaitOnly(benchmark::State& state)
{
    StripBench bench;
    if (!bench.ready) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    for (auto _ : state)
        bench.finish();
}
BENCHMARK(BM_WaitOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
