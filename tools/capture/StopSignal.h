#pragma once
// Stopping a capture from outside: while a StopSignal is alive, SIGINT (Ctrl+C) and SIGTERM (what
// kill, systemd, Slurm and Kubernetes send first) no longer end the process; they are noted, and
// the capture asks after every frame whether one came, stops drawing and finishes the files it is
// writing. The capture makes one once its files are begun: while it loads, the signals end it at
// once, as nothing is written yet. A second signal of the same kind ends the process as usual, for a capture that does not
// stop soon enough. The handlers in place before are put back when the StopSignal goes.

#include <csignal>
#include <string>

class StopSignal {
public:
    StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;
    ~StopSignal();

    // The signal that came (SIGINT or SIGTERM), or 0.
    static int received();

private:
    struct sigaction previousInterrupt_ = {};
    struct sigaction previousTerminate_ = {};
};

// "SIGINT" or "SIGTERM".
std::string signalName(int signal);

// The exit status of a program that stopped on the signal, as the shell gives one that the signal
// ended: 128 + its number (130 for SIGINT, 143 for SIGTERM).
int stoppedStatus(int signal);
