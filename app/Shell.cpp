#include "app/Shell.h"

#include "app/CommandLine.h"
#include "app/DeviceSetup.h"
#include "app/FrameStats.h"
#include "app/MainLoop.h"
#include "platform/gfx/gl/GlAdapter.h"
#include "platform/system/Fatal.h"
#include "platform/window/Window.h"
#include "timeline/BuiltinScript.h"
#include "timeline/Demo.h"
#include "timeline/Events.h"
#include "timeline/FrameDrawing.h"
#include "timeline/LoadCommands.h"
#include "timeline/LoadingPass.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

const char* windowTitle()
{
    return " s a r v e l i n";
}

win::WindowSettings showWindowSettings(const Settings& settings)
{
    win::WindowSettings window;
    window.title = windowTitle();
    window.x = 100;
    window.y = 100;
    window.width = settings.width;
    window.height = settings.height;
    window.windowed = settings.windowed;
    return window;
}

namespace {

// The one show object. It is never destroyed: what the script loaded ends with the process.
Demo& theDemo()
{
    static Demo* demo = new Demo;
    return *demo;
}

void reportNoShow(const std::string& why)
{
    std::fprintf(stderr, "sarvelin: no show: %s\n", why.c_str());
}

// A line about the script that does not stop the show.
void reportNotice(const std::string& notice)
{
    std::fprintf(stderr, "sarvelin: %s\n", notice.c_str());
    std::fflush(stderr);
}

// The frame statistics of this run, when asked for; printed when the show ends.
std::unique_ptr<FrameStats>& frameStats()
{
    static std::unique_ptr<FrameStats> stats;
    return stats;
}

void printFrameStats()
{
    if (frameStats())
        std::fputs(frameStats()->report().c_str(), stdout);
}

std::vector<int32_t> sceneStarts(Demo& demo)
{
    std::vector<int32_t> starts;
    for (ListItem* item = demo.playScenes.head; item; item = item->next)
        starts.push_back(static_cast<PlaySceneEvent*>(item)->start);
    return starts;
}

}  // namespace

int runShow(int argc, const char* const* argv)
{
    Demo& demo = theDemo();
    const Settings settings = parseCommandLine(commandLineText(argc, argv));

    std::string why;
    std::unique_ptr<win::Window> window = win::Window::create(showWindowSettings(settings), &why);
    if (!window) {
        reportNoShow(why);
        return 0;
    }

    Graphics graphics;
    if (gfx::failed(createGraphics(graphics, gfx::createGlAdapter(), window.get(), settings, &why))) {
        reportNoShow(why);
        releaseGraphics(graphics);
        return 0;
    }
    window->show();

    lendGraphics(graphics, settings.width, settings.height, window.get(), demo);
    LoadReport report;
    if (!loadShow(demo, report))
        sys::endShow(describeScriptProblem(report.failure, builtinScriptName));
    if (report.lineLimit)
        reportNotice(describeScriptProblem(*report.lineLimit, builtinScriptName));

    DemoClock clock;
    FrameCallbacks callbacks;
    callbacks.sequence = [&](double ticks) { playShowFrame(demo, ticks); };
    callbacks.present = [&] { graphics.device->present(); };
    if (frameStatsWanted()) {
        frameStats() = std::make_unique<FrameStats>(sceneStarts(demo));
        sys::setExitTickHook(printFrameStats);
        // The frame is timed from the sequencer's start to the end of present.
        auto frameStart = std::make_shared<std::chrono::steady_clock::time_point>();
        auto frameTick = std::make_shared<double>(0.0);
        callbacks.sequence = [&demo, frameStart, frameTick](double ticks) {
            *frameStart = std::chrono::steady_clock::now();
            *frameTick = ticks - demo.timeShift;
            playShowFrame(demo, ticks);
        };
        callbacks.present = [&graphics, frameStart, frameTick] {
            graphics.device->present();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - *frameStart;
            frameStats()->record(*frameTick, took.count());
        };
    }
    const auto quitRequested = [&] {
        win::Message message;
        while (window->peekMessage(&message)) {
            if (message == win::Message::Quit)
                return true;
        }
        return false;
    };
    runMessageLoop(clock, settings.startOffset, quitRequested, callbacks);
    printFrameStats();

    releaseGraphics(graphics);
    return 0;
}
