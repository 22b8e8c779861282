#pragma once
// Starting SDL's video subsystem without a word from the libraries when nothing is wrong. Asked
// for no driver, SDL tries each one it was built with in turn; its Wayland driver connects
// through libwayland, which prints "error: XDG_RUNTIME_DIR is invalid or not set" whenever no
// session is there, as on a server or in a container, even though SDL then goes on to a driver
// that works. Where no Wayland session can be reached, the Wayland driver is left out of the
// list; a driver named in SDL_VIDEODRIVER is always used as it is.

namespace win {

// SDL_InitSubSystem(SDL_INIT_VIDEO) with the drivers chosen as above; counted by SDL as usual
// (each start is ended by SDL_QuitSubSystem). False with SDL's reason in SDL_GetError().
bool startVideo();

}  // namespace win
