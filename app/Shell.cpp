#include "app/Shell.h"

#include "app/CommandLine.h"
#include "app/DeviceSetup.h"
#include "app/FrameStats.h"
#include "app/MainLoop.h"
#include "app/options/Version.h"
#include "platform/gfx/gl/GlAdapter.h"
#include "platform/system/Fatal.h"
#include "platform/system/StopSignals.h"
#include "platform/window/Window.h"
#include "timeline/BuiltinScript.h"
#include "timeline/Demo.h"
#include "timeline/Events.h"
#include "timeline/FrameDrawing.h"
#include "timeline/LoadCommands.h"
#include "timeline/LoadingPass.h"
#include "timeline/ScriptFile.h"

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

// Enters the show's folder and reads its script (the built-in one when it has none), before
// anything opens, so that a show that cannot be read says so at once.
bool openShow(const ShowChoice& show, std::string& script, std::string& scriptName, std::string* why)
{
    script = builtinScript;
    scriptName = builtinScriptName;
    if (!enterShowFolder(show, why))
        return false;
    if (show.scriptFile.empty())
        return true;
    scriptName = namedFromStart(show, show.scriptFile);
    std::string problem;
    if (readScriptFile(show.scriptFile, &script, &problem))
        return true;
    *why = "cannot read the script " + scriptName + ": " + problem;
    return false;
}

}  // namespace

int runShow(int argc, const char* const* argv)
{
    Demo& demo = theDemo();
    Settings settings;
    std::string why;
    if (!parsePlayerArguments(std::vector<std::string>(argv + 1, argv + argc), settings, &why)) {
        std::fprintf(stderr, "sarvelin: %s\n", why.c_str());
        return 1;
    }
    if (settings.help || settings.version) {
        settings.help ? (void)std::fputs(playerHelpText(), stdout) : printVersion("sarvelin");
        return 0;
    }
    // The show's text lives as long as the show.
    static std::string script;
    std::string scriptName;
    if (!openShow(settings.show, script, scriptName, &why)) {
        std::fprintf(stderr, "sarvelin: %s\n", why.c_str());
        return 1;
    }
    sys::catchStopSignals();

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
    if (!loadShow(demo, script, report))
        sys::endShow(describeScriptProblem(report.failure, scriptName));
    if (report.lineLimit)
        reportNotice(describeScriptProblem(*report.lineLimit, scriptName));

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
        win::KeyPress key;
        while (window->peekMessage(&message, &key)) {
            if (message == win::Message::Quit)
                return true;
            // The show plays on through the switch: the device shows the same back buffer scaled.
            if (message == win::Message::Key && key.key == win::Key::FullScreen)
                window->setFullScreen(window->windowed());
        }
        return false;
    };
    runMessageLoop(clock, settings.startOffset, quitRequested, callbacks);
    printFrameStats();

    releaseGraphics(graphics);
    return 0;
}
