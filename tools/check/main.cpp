// sarvelin-check: lists every problem of a show without playing it.

#include "app/options/Version.h"
#include "tools/check/Checker.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Ctrl+C or SIGTERM end the check at once: it writes no file, so nothing is left half done, and
// one line says that the findings, if any were printed, are not the whole story.
extern "C" void stopChecking(int)
{
    static const char line[] = "sarvelin-check: interrupted: the check did not finish\n";
    const ssize_t ignored = write(STDERR_FILENO, line, sizeof line - 1);
    (void)ignored;
    _exit(1);
}

void catchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = stopChecking;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    catchStopSignals();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CheckOptions options;
    std::string error;
    if (!parseCheckOptions(arguments, options, &error)) {
        std::fprintf(stderr, "sarvelin-check: %s\n", error.c_str());
        return 1;
    }
    if (options.help || options.version) {
        options.help ? (void)std::fputs(checkHelpText(), stdout) : printVersion("sarvelin-check");
        return 0;
    }
    return runCheck(options, stdout);
}
