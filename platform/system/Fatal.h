#pragma once
// Ending the show on a failure. A failure that ends the show prints one line on stderr, naming
// what failed and why, and ends the process with status 1 at once (nothing is released).

#include <string_view>

namespace sys {

[[noreturn]] void endShow(std::string_view reason);

// The exit at the script's last tick: also status 1, with no line of its own; runs the hook set
// by setExitTickHook first.
[[noreturn]] void endShowAtExitTick();
// What the exit tick runs before the process ends (null: nothing).
void setExitTickHook(void (*hook)());

// Status 1 without a line of its own: for failures whose line has already been printed by the
// part that failed.
[[noreturn]] void endShowAfterReportedFailure();

}  // namespace sys
