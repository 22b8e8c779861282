#include "platform/window/VideoStart.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace win {

namespace {

// A Wayland display is named relative to XDG_RUNTIME_DIR unless WAYLAND_DISPLAY is a full path.
bool waylandReachable()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return (runtime && *runtime) || (display && display[0] == '/');
}

// Every driver SDL was built with, in SDL's own order, but Wayland.
std::string driversButWayland()
{
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name != "wayland")
            drivers += (drivers.empty() ? "" : ",") + name;
    }
    return drivers;
}

}  // namespace

bool startVideo()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !SDL_GetHint(SDL_HINT_VIDEODRIVER) && !waylandReachable())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driversButWayland().c_str());
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace win
