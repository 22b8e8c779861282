// How long a seek takes, wherever it lands, at 640 x 480: in the preview's process after loading
// (seek, then the frame drawn and read back), to a tick every 100 through the whole show; and as
// capture runs of one frame from a tick every 1000 (--from T --to T+1, a process each), set
// against a run from tick 0 of the same size. Each reports the median, the slowest and the tick
// of the slowest.
//
// The built-in show is taken from SARVELIN_SHOW_DIR and the tour from SARVELIN_TOUR_DIR (its
// script tour.txt); each benchmark skips without its folder.
//
//   SARVELIN_SHOW_DIR=build/show SARVELIN_TOUR_DIR=build/tour sarvelin-bench-seek

#include "platform/audio/Audio.h"
#include "timeline/Demo.h"
#include "tools/preview/Preview.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Show {
    const char* variable;
    const char* script;   // empty: the built-in show
};

constexpr Show builtIn{"SARVELIN_SHOW_DIR", ""};
constexpr Show tour{"SARVELIN_TOUR_DIR", "tour.txt"};

// The working folder the benchmarks start in: each benchmark works in its show's folder.
const std::filesystem::path startingFolder = std::filesystem::current_path();

// The folder the variable names, from the starting folder; empty when it is not set or not there.
std::filesystem::path showFolder(const Show& show)
{
    const char* folder = std::getenv(show.variable);
    if (folder == nullptr || !std::filesystem::is_directory(startingFolder / folder))
        return {};
    return startingFolder / folder;
}

// Works in the show's folder from now on; false, skipping the benchmark, without it.
bool enterShowFolder(benchmark::State& state, const Show& show)
{
    const std::filesystem::path folder = showFolder(show);
    if (folder.empty()) {
        state.SkipWithError((std::string("set ") + show.variable + " to the show's folder").c_str());
        return false;
    }
    std::filesystem::current_path(folder);
    return true;
}

// Median and slowest of the timings, as the benchmark's counters.
void report(benchmark::State& state, std::vector<std::pair<double, int>> timings, const char* what)
{
    if (timings.empty())
        return;
    std::sort(timings.begin(), timings.end());
    state.counters[std::string(what) + "_median_s"] = timings[timings.size() / 2].first;
    state.counters[std::string(what) + "_slowest_s"] = timings.back().first;
    state.counters[std::string(what) + "_slowest_tick"] = timings.back().second;
}

void seeksInProcess(benchmark::State& state, const Show& show)
{
    if (!enterShowFolder(state, show))
        return;
    audio::setManualOutput(true);   // the music is cued, not heard
    PreviewOptions options;
    options.scriptFile = show.script;
    options.width = Width;
    options.height = Height;
    std::string error;
    std::unique_ptr<Preview> preview = Preview::open(options, &error);
    if (!preview || !preview->start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int end = preview->demo().exitTick;
    std::vector<std::pair<double, int>> timings;
    for (auto _ : state) {
        timings.clear();
        for (int tick = 0; tick < end; tick += 100) {
            const Clock::time_point start = Clock::now();
            preview->seek(tick);
            FrameImage frame;
            preview->readFrame(frame);
            timings.emplace_back(secondsSince(start), tick);
        }
    }
    report(state, timings, "seek");
    preview.reset();
    audio::setManualOutput(false);
}

// The capture tool beside the benchmarks in the build tree.
std::filesystem::path captureTool()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "tools/capture/sarvelin-capture";
}

// Seconds a capture of one frame from the tick takes, start to exit; negative when it fails.
double captureRun(const Show& show, int tick, const std::filesystem::path& frames)
{
    std::filesystem::remove_all(frames);
    std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + captureTool().string() +
                          "' --size " + std::to_string(Width) + "x" + std::to_string(Height) + " --from " +
                          std::to_string(tick) + " --to " + std::to_string(tick + 1) + " --frames '" +
                          frames.string() + "'";
    if (*show.script)
        command += std::string(" --script ") + show.script;
    command += " >/dev/null 2>&1";
    const Clock::time_point start = Clock::now();
    const int status = std::system(command.c_str());
    return status == 0 ? secondsSince(start) : -1.0;
}

void capturesFrom(benchmark::State& state, const Show& show)
{
    if (!enterShowFolder(state, show))
        return;
    const std::filesystem::path frames = std::filesystem::temp_directory_path() / "sarvelin-bench-seek-frames";
    // The show's end, from a preview that loads it.
    int end = 0;
    {
        PreviewOptions options;
        options.scriptFile = show.script;
        options.width = 64;
        options.height = 48;
        std::string error;
        std::unique_ptr<Preview> preview = Preview::open(options, &error);
        if (!preview || !preview->start(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        end = preview->demo().exitTick;
    }
    std::vector<std::pair<double, int>> timings;
    double fromStart = 0.0;
    for (auto _ : state) {
        timings.clear();
        fromStart = captureRun(show, 0, frames);
        for (int tick = 1000; tick < end; tick += 1000)
            timings.emplace_back(captureRun(show, tick, frames), tick);
    }
    std::filesystem::remove_all(frames);
    if (fromStart < 0.0 || std::any_of(timings.begin(), timings.end(), [](const auto& t) { return t.first < 0.0; })) {
        state.SkipWithError("a capture run failed");
        return;
    }
    state.counters["from_0_s"] = fromStart;
    report(state, timings, "from");
    std::sort(timings.begin(), timings.end());
    state.counters["from_slowest_beyond_0_s"] = timings.empty() ? 0.0 : timings.back().first - fromStart;
}

}  // namespace

BENCHMARK_CAPTURE(seeksInProcess, show, builtIn)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(seeksInProcess, tour, tour)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(capturesFrom, show, builtIn)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(capturesFrom, tour, tour)->Iterations(1)->Unit(benchmark::kSecond);
