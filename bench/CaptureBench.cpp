// The capture tool's speed at 1024 x 768, 60 frames per second, over ticks 1240 to 1340 of the
// show (300 frames), with the default settings: drawing alone (frames drawn and read back, nothing
// written), an H.264 video, and every frame as a PNG file. The last benchmark sets the two rates
// beside the drawing rate. The show's made content is needed (SARVELIN_SHOW_DIR, made by
// sarvelin-showmaker); without it the benchmarks say so and skip.
//
// The parts benchmarks capture the same frames as N = 1, 2 and 4 parts (--part I/N), one part
// after another, each timed whole as a machine of a farm spends it (loading, the frames before its
// own, its frames), then join them: the slowest part plus the join is what N machines would take.
//
//   SDL_VIDEODRIVER=offscreen SARVELIN_SHOW_DIR=build/show sarvelin-bench-capture

#include "tools/capture/Capture.h"
#include "tools/capture/CaptureOptions.h"
#include "tools/join/JoinedVideo.h"
#include "tools/join/PartSet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int From = 1240;
constexpr int To = 1340;

// Times the frames from the first to the last output finished, leaving out the loading.
class Stopwatch final : public FrameSink {
public:
    bool start(const CaptureRange& range, std::string*) override
    {
        frames = range.frames;
        begun = Clock::now();
        return true;
    }
    bool take(int64_t, double, const FrameImage&, const int16_t*, int, std::string*) override { return true; }
    // The capture finishes its own outputs before the extra sinks.
    bool finish(std::string*) override
    {
        seconds = std::chrono::duration<double>(Clock::now() - begun).count();
        return true;
    }

    using Clock = std::chrono::steady_clock;
    int64_t frames = 0;
    Clock::time_point begun;
    double seconds = 0.0;
};

// Frames per second of each kind of capture, kept for the ratios.
struct Rates {
    double draw = 0.0;
    double video = 0.0;
    double png = 0.0;
};

Rates& rates()
{
    static Rates measured;
    return measured;
}

// The show's folder, or empty with the reason.
std::string showFolder(std::string* why)
{
    const char* folder = std::getenv("SARVELIN_SHOW_DIR");
    if (folder == nullptr || *folder == '\0') {
        *why = "set SARVELIN_SHOW_DIR to a folder holding the show's data/ (made by sarvelin-showmaker)";
        return {};
    }
    if (!std::filesystem::is_directory(std::filesystem::path(folder) / "data")) {
        *why = std::string("no data/ folder in ") + folder + ": make the show's content first";
        return {};
    }
    return std::filesystem::absolute(folder).string();
}

enum class Output { None, Video, Png };

void captureSection(benchmark::State& state, Output output, double Rates::*rate)
{
    std::string why;
    const std::string folder = showFolder(&why);
    if (folder.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("sarvelin-bench-capture-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    CaptureOptions options;
    options.from = From;
    options.to = To;
    options.progress = false;
    if (output == Output::Video)
        options.videoFile = (scratch / "section.mp4").string();
    if (output == Output::Png)
        options.framesDir = (scratch / "frames").string();

    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    Stopwatch stopwatch;
    int status = 0;
    for (auto _ : state) {
        status = runCapture(options, {&stopwatch});
        state.SetIterationTime(stopwatch.seconds);
    }
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    if (status != 0 || stopwatch.seconds <= 0.0) {
        state.SkipWithError("the capture failed");
        return;
    }
    const double fps = static_cast<double>(stopwatch.frames) / stopwatch.seconds;
    rates().*rate = fps;
    state.counters["fps"] = fps;
    state.counters["frames"] = static_cast<double>(stopwatch.frames);
}

void drawOnly(benchmark::State& state) { captureSection(state, Output::None, &Rates::draw); }
void video(benchmark::State& state) { captureSection(state, Output::Video, &Rates::video); }
void pngFrames(benchmark::State& state) { captureSection(state, Output::Png, &Rates::png); }

// The video and PNG rates as fractions of the drawing rate, measured in this same run.
void ratios(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rates());
    const Rates& measured = rates();
    if (measured.draw <= 0.0 || measured.video <= 0.0 || measured.png <= 0.0) {
        state.SkipWithError("the three captures above did not all run");
        return;
    }
    state.counters["draw_fps"] = measured.draw;
    state.counters["video_fps"] = measured.video;
    state.counters["png_fps"] = measured.png;
    state.counters["video_ratio"] = measured.video / measured.draw;
    state.counters["png_ratio"] = measured.png / measured.draw;
}

double secondsSince(std::chrono::steady_clock::time_point begun)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
}

// The whole capture as one part, for the speed-up of the others.
double& onePartSeconds()
{
    static double seconds = 0.0;
    return seconds;
}

void parts(benchmark::State& state)
{
    std::string why;
    const std::string folder = showFolder(&why);
    if (folder.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const auto count = static_cast<int32_t>(state.range(0));
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("sarvelin-bench-parts-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    CaptureOptions options;
    options.from = From;
    options.to = To;
    options.progress = false;
    options.videoFile = (scratch / "parts.mp4").string();

    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    double slowest = 0.0;
    double join = 0.0;
    bool ok = true;
    for (auto _ : state) {
        std::vector<std::string> manifests;
        for (int32_t i = 1; i <= count && ok; ++i) {
            options.part = {i, count, false};
            const auto begun = std::chrono::steady_clock::now();
            ok = runCapture(options) == 0;
            slowest = std::max(slowest, secondsSince(begun));
            manifests.push_back(partFileName(options.videoFile, i, count, ".manifest"));
        }
        const auto begun = std::chrono::steady_clock::now();
        std::vector<GivenPart> given;
        ok = ok && readPartSet(manifests, &given, &why) &&
             joinParts(given, (scratch / "joined.mp4").string(), {}, &why);
        join = secondsSince(begun);
        state.SetIterationTime(slowest + join);
    }
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    if (!ok) {
        state.SkipWithError(("the parts or their join failed: " + why).c_str());
        return;
    }
    if (count == 1)
        onePartSeconds() = slowest;
    const double frames = 3.0 * (To - From);    // at the default 60 frames a second
    state.counters["slowest_part_s"] = slowest;
    state.counters["part_ms_per_frame"] = 1000.0 * slowest / (frames / count);
    state.counters["join_s"] = join;
    state.counters["join_ms_per_frame"] = 1000.0 * join / frames;
    if (onePartSeconds() > 0.0)
        state.counters["speedup"] = onePartSeconds() / (slowest + join);
}

BENCHMARK(drawOnly)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(video)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pngFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ratios)->Iterations(1);
BENCHMARK(parts)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
