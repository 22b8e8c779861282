#include "app/Shell.h"

#include "app/CommandLine.h"
#include "app/DeviceSetup.h"
#include "app/MainLoop.h"
#include "platform/gfx/gl/GlAdapter.h"
#include "platform/window/Window.h"

#include <cstdio>
#include <string>

const char* windowTitle()
{
    return " s a r v e l i n";
}

namespace {

void reportNoShow(const std::string& why)
{
    std::fprintf(stderr, "sarvelin: no show: %s\n", why.c_str());
}

// Until the show is connected, a frame is a cleared screen.
void drawClearedFrame(gfx::Device* device)
{
    device->beginScene();
    device->clear(gfx::ClearTarget | gfx::ClearZBuffer, 0xFF000000u, 1.0f, 0);
    device->endScene();
}

}  // namespace

int runShow(int argc, const char* const* argv)
{
    const Settings settings = parseCommandLine(commandLineText(argc, argv));

    win::WindowSettings windowSettings;
    windowSettings.title = windowTitle();
    windowSettings.x = 100;
    windowSettings.y = 100;
    windowSettings.width = settings.width;
    windowSettings.height = settings.height;
    windowSettings.windowed = settings.windowed;
    windowSettings.hidden = true;   // shown once the device exists

    std::string why;
    std::unique_ptr<win::Window> window = win::Window::create(windowSettings, &why);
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

    DemoClock clock;
    FrameCallbacks callbacks;
    callbacks.sequence = [&](double) { drawClearedFrame(graphics.device); };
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
