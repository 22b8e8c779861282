// sarvelin-soak: runs the preview or the capture for a long time in one process and fails when
// the process grows: resident memory by more than 5 % after warm-up, or any open file or GL
// object more. Run in the show's folder (its data/ made by sarvelin-showmaker), headless or not.
//
//   sarvelin-soak preview [--seeks N] [--reloads N] [--size WxH]
//       the built-in show in the preview, driven by an actions file of N random seeks with steps,
//       pauses and N reloads (2 000 and 100 by default); read after each tenth of the file
//   sarvelin-soak capture [--runs N] [--fps N] [--size WxH]
//       the whole built-in show captured N times (2 by default), drawn and read back, nothing
//       written; read after each run
//
// Each reading is printed; the last is compared with the one that ends the warm-up (the first
// three tenths of the preview's file, the capture's first run).

#include "tools/capture/Capture.h"
#include "tools/preview/Actions.h"
#include "tools/preview/Preview.h"
#include "tools/soak/ProcessGauge.h"
#include "tools/soak/SoakActions.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double allowedMemoryGrowth = 0.05;
// The preview's warm-up: the first rounds of the file. A reload holds two shows for a moment, so
// the heap reaches its working size only after a few of them.
constexpr int previewWarmUpRounds = 3;

struct SoakOptions {
    std::string mode;
    int seeks = 2000;
    int reloads = 100;
    int runs = 2;
    int fps = 20;
    int width = 320;
    int height = 240;
};

int fail(const std::string& why)
{
    std::fprintf(stderr, "sarvelin-soak: %s\n", why.c_str());
    return 1;
}

bool readCount(const std::string& text, int least, int& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    return problem == std::errc() && stop == end && value >= least;
}

bool readSize(const std::string& text, int& width, int& height)
{
    const size_t x = text.find('x');
    return x != std::string::npos && readCount(text.substr(0, x), 16, width) &&
           readCount(text.substr(x + 1), 16, height);
}

bool parseOptions(const std::vector<std::string>& arguments, SoakOptions& options, std::string* error)
{
    if (arguments.empty() || (arguments[0] != "preview" && arguments[0] != "capture")) {
        *error = "say what to soak: preview or capture";
        return false;
    }
    options.mode = arguments[0];
    for (size_t i = 1; i < arguments.size(); i += 2) {
        const std::string& name = arguments[i];
        const std::string value = i + 1 < arguments.size() ? arguments[i + 1] : "";
        const bool ok = name == "--seeks"     ? readCount(value, 1, options.seeks)
                        : name == "--reloads" ? readCount(value, 0, options.reloads)
                        : name == "--runs"    ? readCount(value, 2, options.runs)
                        : name == "--fps"     ? readCount(value, 1, options.fps)
                        : name == "--size"    ? readSize(value, options.width, options.height)
                                              : false;
        if (!ok) {
            *error = "bad option " + name + " " + value;
            return false;
        }
    }
    return true;
}

// Prints the reading under its label and keeps it.
void note(std::vector<GaugeReading>& readings, const std::string& label)
{
    readings.push_back(readGauge());
    std::printf("soak: %s: %s\n", label.c_str(), describe(readings.back()).c_str());
    std::fflush(stdout);
}

// Compares the last reading with the one that ends the warm-up.
int verdict(const std::vector<GaugeReading>& readings, size_t warm, const std::string& what)
{
    const std::string growth = gaugeGrowth(readings[warm], readings.back(), allowedMemoryGrowth);
    if (!growth.empty())
        return fail(what + ": " + growth);
    std::printf("soak: %s: no growth after warm-up\n", what.c_str());
    return 0;
}

int soakPreview(const SoakOptions& soak)
{
    SoakPlan plan;
    plan.seeks = soak.seeks;
    plan.reloads = soak.reloads;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("sarvelin-soak-" + std::to_string(getpid()) + ".txt");
    std::ofstream(file) << soakActions(plan);
    std::vector<Action> actions;
    std::string error;
    const bool read = readActions(file.string(), actions, &error);
    std::filesystem::remove(file);
    if (!read)
        return fail(error);

    PreviewOptions options;
    options.width = soak.width;
    options.height = soak.height;
    std::unique_ptr<Preview> preview = Preview::open(options, &error);
    if (!preview || !preview->start(&error))
        return fail("the preview cannot start: " + error);
    std::vector<GaugeReading> readings;
    // Each round of the file ends with a quit, where run hands back.
    for (int round = 1; round <= plan.rounds; ++round) {
        preview->run(actions);
        note(readings, "preview round " + std::to_string(round) + " of " + std::to_string(plan.rounds) +
                           (round == previewWarmUpRounds ? " (warm-up done)" : ""));
    }
    return verdict(readings, previewWarmUpRounds - 1, "the preview after " + std::to_string(plan.seeks) + " seeks and " +
                                 std::to_string(plan.reloads) + " reloads");
}

// Counts the frames a capture hands over.
class FrameCounter final : public FrameSink {
public:
    bool start(const CaptureRange&, std::string*) override { return true; }
    bool take(int64_t, double, const FrameImage&, const int16_t*, int, std::string*) override
    {
        ++frames;
        return true;
    }
    bool finish(std::string*) override { return true; }

    int64_t frames = 0;
};

int soakCapture(const SoakOptions& soak)
{
    CaptureOptions options;
    options.width = soak.width;
    options.height = soak.height;
    options.fps = soak.fps;
    options.progress = false;
    std::vector<GaugeReading> readings;
    for (int run = 1; run <= soak.runs; ++run) {
        FrameCounter counter;
        if (runCapture(options, {&counter}) != 0)
            return fail("capture run " + std::to_string(run) + " failed");
        note(readings, "capture run " + std::to_string(run) + " of " + std::to_string(soak.runs) + ", " +
                           std::to_string(counter.frames) + " frames" + (run == 1 ? " (warm-up)" : ""));
    }
    return verdict(readings, 0, "the capture after " + std::to_string(soak.runs) + " runs of the whole show");
}

}  // namespace

int main(int argc, char** argv)
{
    SoakOptions options;
    std::string error;
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, &error))
        return fail(error);
    return options.mode == "preview" ? soakPreview(options) : soakCapture(options);
}
