// The show in a web page: the browser's entry point, beside the desktop's Main.cpp. The page
// (page/) starts it with its options as arguments (PageOptions.h) and hears back through the
// functions it puts on Module: sarvelinProblem (one sentence, after which nothing runs),
// sarvelinLoaded, sarvelinFrame (every frame's tick), sarvelinStill (the held frame's pixels),
// sarvelinEnded (the script's exit tick) and sarvelinReport (the benchmark's lines).
//
// The loop is the desktop's: every present hands the frame to the browser and waits for the next
// animation frame (platform/gfx/gl/web), so the browser stays responsive, while loading too: its
// progress figure is shown as each command is carried out. The browser's own keys are left alone:
// Escape leaves full screen, and the show ends only at its exit tick.

#include "app/CommandLine.h"
#include "app/DeviceSetup.h"
#include "app/FrameStats.h"
#include "app/MainLoop.h"
#include "app/PageOptions.h"
#include "app/Shell.h"
#include "platform/gfx/gl/GlAdapter.h"
#include "platform/system/Clock.h"
#include "platform/system/Fatal.h"
#include "timeline/BuiltinScript.h"
#include "timeline/Demo.h"
#include "timeline/Events.h"
#include "timeline/FrameDrawing.h"
#include "timeline/LoadCommands.h"
#include "timeline/LoadingPass.h"
#include "timeline/PlaybackState.h"
#include "timeline/ScriptFile.h"
#include "timeline/ScriptProblem.h"
#include "timeline/Seek.h"

#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// clang-format off
EM_JS(void, tellPage, (const char* what, const char* text), {
    const hook = Module['sarvelin' + UTF8ToString(what)];
    if (hook)
        hook(UTF8ToString(text));
});

EM_JS(void, tellFrame, (double tick), {
    if (Module.sarvelinFrame)
        Module.sarvelinFrame(tick);
});

EM_JS(void, tellStill, (const uint8_t* rgba, int width, int height, int tick), {
    if (Module.sarvelinStill)
        Module.sarvelinStill(HEAPU8.slice(rgba, rgba + width * height * 4), width, height, tick);
});
// clang-format on

// Seeks and still frames land where a capture at its usual rate lands.
constexpr int32_t SeekFramesPerSecond = 60;

int reportProblem(const std::string& why)
{
    std::fprintf(stderr, "sarvelin: %s\n", why.c_str());
    tellPage("Problem", why.c_str());
    return 1;
}

std::vector<int32_t> sceneStarts(Demo& demo)
{
    std::vector<int32_t> starts;
    for (ListItem* item = demo.playScenes.head; item; item = item->next)
        starts.push_back(static_cast<PlaySceneEvent*>(item)->start);
    return starts;
}

// The back buffer as RGBA bytes, top row first; empty when it cannot be read.
std::vector<uint8_t> backBufferPixels(gfx::Device* device)
{
    std::vector<uint8_t> rgba;
    gfx::Surface* backBuffer = nullptr;
    if (gfx::failed(device->renderTarget(&backBuffer)))
        return rgba;
    const gfx::SurfaceDesc desc = backBuffer->desc();
    gfx::Surface* image = nullptr;
    gfx::LockedRect locked;
    if (gfx::bytesPerPixel(desc.format) == 4 &&
        !gfx::failed(device->createImageSurface(desc.width, desc.height, desc.format, &image)) &&
        !gfx::failed(device->renderTargetData(backBuffer, image)) &&
        !gfx::failed(image->lockRect(&locked, nullptr, gfx::LockReadOnly))) {
        rgba.resize(size_t(desc.width) * desc.height * 4);
        for (uint32_t y = 0; y < desc.height; ++y) {
            const auto* row = static_cast<const uint8_t*>(locked.bits) + size_t(y) * locked.pitch;
            uint8_t* out = rgba.data() + size_t(y) * desc.width * 4;
            for (uint32_t x = 0; x < desc.width; ++x, row += 4, out += 4) {
                out[0] = row[2];
                out[1] = row[1];
                out[2] = row[0];
                out[3] = 255;
            }
        }
        image->unlockRect();
    }
    if (image)
        image->release();
    backBuffer->release();
    return rgba;
}

std::unique_ptr<FrameStats>& benchmarkStats()
{
    static std::unique_ptr<FrameStats> stats;
    return stats;
}

void endAtExitTick()
{
    if (benchmarkStats()) {
        const std::string report = benchmarkStats()->report();
        std::fputs(report.c_str(), stdout);
        tellPage("Report", report.c_str());
    }
    tellPage("Ended", "");
}

}  // namespace

int main(int argc, char** argv)
{
    PageOptions options;
    std::string why;
    if (!parsePageOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &why))
        return reportProblem("the page's address: " + why);

    std::string script(builtinScript);
    std::string scriptName(builtinScriptName);
    if (!options.scriptFile.empty()) {
        if (!readScriptFile(options.scriptFile, &script, &why))
            return reportProblem("cannot read the script " + options.scriptFile + ": " + why);
        scriptName = options.scriptFile;
    }

    Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.windowed = true;
    std::unique_ptr<win::Window> window = win::Window::create(showWindowSettings(settings), &why);
    if (!window)
        return reportProblem("no canvas to draw on: " + why);
    Graphics graphics;
    if (gfx::failed(createGraphics(graphics, gfx::createGlAdapter(), window.get(), settings, &why)))
        return reportProblem("no WebGL 2 device: " + why);
    window->show();

    // The one show, never destroyed: what the script loaded ends with the page.
    Demo& demo = *new Demo;
    lendGraphics(graphics, settings.width, settings.height, window.get(), demo);
    ShowLoadCommands commands;
    LoadReport report;
    if (!runLoadingDriver(demo, commands, script, report))
        return reportProblem(describeScriptProblem(report.failure, scriptName));
    if (report.lineLimit)
        std::fprintf(stderr, "sarvelin: %s\n", describeScriptProblem(*report.lineLimit, scriptName).c_str());
    tellPage("Loaded", "");

    const std::optional<int32_t> start = options.still ? options.still : options.from;
    if (start) {
        const std::string outside = tickOutsideShow(*start, demo.exitTick);
        if (!outside.empty())
            return reportProblem(outside);
        if (!seekShow(demo, PlaybackState(demo), *start, SeekFramesPerSecond, &why))
            return reportProblem(why);
        sys::setSystemMillisecondsNow(static_cast<uint32_t>(*start) * 50);
    }
    if (options.still) {
        playShowFrame(demo, *options.still);
        graphics.device->present();
        const std::vector<uint8_t> rgba = backBufferPixels(graphics.device);
        if (rgba.empty())
            return reportProblem("the frame cannot be read back from the device");
        tellStill(rgba.data(), settings.width, settings.height, *options.still);
        return 0;
    }

    sys::setExitTickHook(endAtExitTick);
    DemoClock clock;
    FrameCallbacks callbacks;
    callbacks.sequence = [&](double ticks) {
        tellFrame(ticks);
        playShowFrame(demo, ticks);
    };
    callbacks.present = [&] { graphics.device->present(); };
    if (options.benchmark) {
        // A frame lasts from its start to the next one's, the wait for the browser included: the
        // browser draws on its own time, and this is the rate at which frames reach the page.
        benchmarkStats() = std::make_unique<FrameStats>(sceneStarts(demo));
        auto last = std::make_shared<std::optional<std::pair<double, std::chrono::steady_clock::time_point>>>();
        callbacks.sequence = [&demo, last](double ticks) {
            const auto now = std::chrono::steady_clock::now();
            if (*last)
                benchmarkStats()->record((*last)->first, std::chrono::duration<double>(now - (*last)->second).count());
            *last = std::make_pair(ticks - demo.timeShift, now);
            tellFrame(ticks);
            playShowFrame(demo, ticks);
        };
    }
    // Window messages are read and dropped: the page handles its keys itself.
    const auto quitRequested = [&] {
        win::Message message;
        while (window->peekMessage(&message)) {
        }
        return false;
    };
    runMessageLoop(clock, start.value_or(0), quitRequested, callbacks);
    return 0;
}
