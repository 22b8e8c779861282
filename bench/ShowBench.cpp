// The show's frame rate at 1024 x 768 on the OpenGL device, section by section: the show is loaded
// from a content folder (SARVELIN_SHOW_DIR, made by sarvelin-showmaker; the benchmarks skip
// without it), then each section's ticks are played frame by frame as the player does (one
// sequencer frame, then present) and the frames' rates are reported: median, lowest and mean,
// and the tick of the slowest frame.
//
//   SARVELIN_SHOW_DIR=build/show sarvelin-bench-show

#include "app/DeviceSetup.h"
#include "platform/audio/Audio.h"
#include "platform/gfx/gl/GlAdapter.h"
#include "platform/window/Window.h"
#include "timeline/Demo.h"
#include "timeline/FrameDrawing.h"
#include "timeline/BuiltinScript.h"
#include "timeline/LoadCommands.h"
#include "timeline/LoadingPass.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int MaxFrames = 400;  // long sections are played with a larger step

// The loaded show, kept for the whole run as in the player.
struct LoadedShow {
    std::unique_ptr<win::Window> window;
    Graphics graphics;
    Demo demo;
    bool ok = false;
    std::string why;
};

LoadedShow& loadedShow()
{
    static LoadedShow* show = [] {
        auto* loaded = new LoadedShow;
        const char* folder = std::getenv("SARVELIN_SHOW_DIR");
        if (folder == nullptr || *folder == '\0') {
            loaded->why = "set SARVELIN_SHOW_DIR to a folder holding the show's data/";
            return loaded;
        }
        std::error_code error;
        std::filesystem::current_path(folder, error);
        if (error) {
            loaded->why = std::string("cannot work in ") + folder;
            return loaded;
        }
        audio::setManualOutput(true);   // the music is not played: only drawing is measured
        win::WindowSettings windowSettings;
        windowSettings.title = "sarvelin bench";
        windowSettings.width = Width;
        windowSettings.height = Height;
        windowSettings.windowed = true;
        loaded->window = win::Window::create(windowSettings, &loaded->why);
        if (!loaded->window)
            return loaded;
        Settings settings;
        settings.width = Width;
        settings.height = Height;
        settings.windowed = true;
        if (gfx::failed(createGraphics(loaded->graphics, gfx::createGlAdapter(), loaded->window.get(), settings,
                                       &loaded->why)))
            return loaded;
        Demo& demo = loaded->demo;
        demo.device = loaded->graphics.device;
        demo.screenWidth = Width;
        demo.screenHeight = Height;
        demo.primaryBatch = &loaded->graphics.primaryBatch;
        demo.lineBatch = &loaded->graphics.lineBatch;
        demo.window = loaded->window.get();
        demo.depthFormat = loaded->graphics.depthFormat;
        LoadReport report;
        loaded->ok = loadShow(demo, report);
        if (!loaded->ok)
            loaded->why = describeScriptProblem(report.failure, builtinScriptName);
        return loaded;
    }();
    return *show;
}

// Arguments: the section's first tick and its length in ticks.
void showSection(benchmark::State& state)
{
    LoadedShow& show = loadedShow();
    if (!show.ok) {
        state.SkipWithError(show.why.c_str());
        return;
    }
    const double from = static_cast<double>(state.range(0));
    const double length = static_cast<double>(state.range(1));
    const double step = std::max(1.0, length / MaxFrames);
    std::vector<double> seconds;   // each frame's time
    double slowestTick = from;
    for (auto _ : state) {
        seconds.clear();
        double slowest = 0.0;
        for (double tick = from; tick < from + length; tick += step) {
            const auto start = std::chrono::steady_clock::now();
            playShowFrame(show.demo, tick);
            show.graphics.device->present();
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (seconds.back() > slowest) {
                slowest = seconds.back();
                slowestTick = tick;
            }
        }
    }
    if (seconds.empty())
        return;
    double total = 0.0;
    for (double s : seconds)
        total += s;
    std::sort(seconds.begin(), seconds.end());
    state.counters["fps_median"] = 1.0 / seconds[seconds.size() / 2];
    state.counters["fps_lowest"] = 1.0 / seconds.back();
    state.counters["fps_mean"] = static_cast<double>(seconds.size()) / total;
    state.counters["frames"] = static_cast<double>(seconds.size());
    state.counters["slowest_tick"] = slowestTick;
}

// The show's sections: the opening, sections 1 to 10 and the closing.
BENCHMARK(showSection)
    ->ArgNames({"from", "ticks"})
    ->Args({0, 1240})
    ->Args({1240, 640})
    ->Args({1880, 640})
    ->Args({2520, 640})
    ->Args({3160, 640})
    ->Args({3800, 5850})
    ->Args({9650, 640})
    ->Args({10290, 640})
    ->Args({10930, 640})
    ->Args({11570, 640})
    ->Args({12210, 640})
    ->Args({12850, 1240})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
