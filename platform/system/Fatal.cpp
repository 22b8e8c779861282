/*
 * Reports and ends failures through _Exit, which runs no destructors or atexit handlers, so
 * streams are flushed by hand first.
 */
#include "platform/system/Fatal.h"

#include <cstdio>
#include <cstdlib>

namespace sys {

void endShow(std::string_view reason)
{
    // The view need not be zero-terminated, so its length goes in as the precision.
    std::fprintf(stderr, "sarvelin: %.*s\n", static_cast<int>(reason.size()), reason.data());
    std::fflush(stderr);
    std::_Exit(1);
}

namespace {
void (*exitTickHook)() = nullptr;
}  // namespace

void setExitTickHook(void (*hook)())
{
    exitTickHook = hook;
}

void endShowAtExitTick()
{
    if (exitTickHook != nullptr)
        exitTickHook();
    endShowAfterReportedFailure();
}

void endShowAfterReportedFailure()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace sys
