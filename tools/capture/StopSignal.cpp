/*
 * Keeps the last noted signal in one flag shared by the whole process, which received() polls; the
 * object's lifetime decides when the noting handlers are in place.
 */
#include "tools/capture/StopSignal.h"

namespace {

volatile std::sig_atomic_t signalReceived = 0;

void noteSignal(int signal)
{
    signalReceived = signal;
}

}  // namespace

StopSignal::StopSignal()
{
    // Cleared before the handlers go in, so that a signal arriving straight after them is not
    // wiped out.
    signalReceived = 0;
    struct sigaction noting = {};
    noting.sa_handler = noteSignal;
    sigemptyset(&noting.sa_mask);
    // Once noted, the next signal of the kind has its default effect again.
    noting.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &noting, &previousInterrupt_);
    sigaction(SIGTERM, &noting, &previousTerminate_);
}

StopSignal::~StopSignal()
{
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    sigaction(SIGTERM, &previousTerminate_, nullptr);
    signalReceived = 0;
}

int StopSignal::received()
{
    return signalReceived;
}

std::string signalName(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "signal " + std::to_string(signal);
}

int stoppedStatus(int signal)
{
    return 128 + signal;
}
