// sarvelin-check: lists every problem of a show without playing it.

#include "tools/check/Checker.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CheckOptions options;
    std::string error;
    if (!parseCheckOptions(arguments, options, &error)) {
        std::fprintf(stderr, "sarvelin-check: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(checkHelpText(), stdout);
        return 0;
    }
    return runCheck(options, stdout);
}
