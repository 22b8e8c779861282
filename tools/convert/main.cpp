// sarvelin-convert: models and scenes of today's tools into the LightWave 5 files the player reads.

#include "app/options/Version.h"
#include "tools/convert/Convert.h"
#include "tools/convert/Isolated.h"

#include <cstdio>
#include <string>
#include <vector>

// Exits with 1 when the arguments cannot be parsed and with 0 after the help or version text;
// otherwise the status is the one runIsolated returns.
int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    ConvertOptions options;
    std::string error;
    if (!parseConvertOptions(arguments, options, error)) {
        std::fprintf(stderr, "sarvelin-convert: %s\n", error.c_str());
        return 1;
    }
    if (options.help || options.version) {
        // The cast gives both branches the type void, as the conditional operator needs here.
        options.help ? (void)std::fputs(convertHelpText(), stdout) : printVersion("sarvelin-convert");
        return 0;
    }
    return runIsolated([&options] { return runConvert(options, stderr); }, "sarvelin-convert: " + options.input,
                       stderr);
}
