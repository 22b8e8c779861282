#include "app/Shell.h"

#include "app/CommandLine.h"
#include "app/DeviceSetup.h"
#include "app/MainLoop.h"
#include "platform/gfx/gl/GlAdapter.h"
#include "platform/system/Fatal.h"
#include "platform/window/Window.h"
#include "timeline/BuiltinScript.h"
#include "timeline/Demo.h"
#include "timeline/FrameDrawing.h"
#include "timeline/LoadCommands.h"
#include "timeline/LoadingPass.h"

#include <cstdio>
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
    const auto quitRequested = [&] {
        win::Message message;
        while (window->peekMessage(&message)) {
            if (message == win::Message::Quit)
                return true;
        }
        return false;
    };
    runMessageLoop(clock, settings.startOffset, quitRequested, callbacks);

    releaseGraphics(graphics);
    return 0;
}
