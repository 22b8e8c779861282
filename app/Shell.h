#pragma once
// The program's start-up, loop and shutdown: reads the command line, reads the show's script,
// opens the window, creates the device, loads the show and plays it until Escape, the window's
// close, a stop signal or the script's exit tick.

#include "app/CommandLine.h"
#include "platform/window/Window.h"

// Returns the process's exit status: 0 after Escape, closing the window, SIGINT or SIGTERM, and
// also when no window or device could be made (a line on stderr says why); 1, after one line, for
// a wrong option or a show folder or script that cannot be read. A failed load ends the process with status
// 1 after one line naming the script line, the command and the reason; the script's exit tick
// ends it with status 1 from inside. A timeline cut at its line limit is told in one line, and
// the show plays on.
int runShow(int argc, const char* const* argv);

// The window title: the class name "sarvelin" with a blank before every letter.
const char* windowTitle();

// The show's window: the title, client area width x height at (100, 100), shown once the device
// exists (never a hidden window), full screen unless the settings ask for a window.
win::WindowSettings showWindowSettings(const Settings& settings);
