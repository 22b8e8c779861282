#pragma once
// Ctrl+C (SIGINT) and SIGTERM ask a program to stop. Once caught, either signal only raises a flag:
// the window reads it as a request to quit, so a show or a preview ends the way it ends at Escape,
// releasing what it made, at its next pass of the message loop.

namespace sys {

// Installs the handlers; a signal arriving before this ends the process as the system does.
void catchStopSignals();

// True once SIGINT or SIGTERM has arrived since catchStopSignals.
bool stopRequested();

}  // namespace sys
