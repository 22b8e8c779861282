// The capture tool's speed at 1024 x 768, 60 frames per second, over ticks 1240 to 1340 of the
// show (300 frames), with the default settings: drawing alone (frames drawn and read back, nothing
// written), an H.264 video, and every frame as a PNG file. The last benchmark sets the two rates
// beside the drawing rate. The show's made content is needed (SARVELIN_SHOW_DIR, made by
// sarvelin-showmaker); without it the benchmarks say so and skip.
//
//   SDL_VIDEODRIVER=offscreen SARVELIN_SHOW_DIR=build/show sarvelin-bench-capture

#include "tools/capture/Capture.h"
#include "tools/capture/CaptureOptions.h"

#include <benchmark/benchmark.h>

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

BENCHMARK(drawOnly)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(video)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pngFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ratios)->Iterations(1);

}  // namespace
