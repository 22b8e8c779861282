/*
 * The signal handler and the polling side share one atomic flag, which is raised and never lowered
 * here.
 */
#include "platform/system/StopSignals.h"

#include <atomic>
#include <csignal>

namespace sys {

namespace {

// Lock-free, so that the handler may write it.
std::atomic<bool> stopSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void noteStopSignal(int)
{
    stopSignalled.store(true);
}

}  // namespace

void catchStopSignals()
{
    // Zeroed flags leave SA_RESTART off, so a blocking system call may return with EINTR when a
    // signal arrives.
    struct sigaction action = {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stopRequested()
{
    return stopSignalled.load();
}

}  // namespace sys
