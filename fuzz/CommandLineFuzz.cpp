// The player's command line: the text after the program name, scanned as "%s %d %d %d %s %d".

#include "app/CommandLine.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Settings settings = parseCommandLine(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)settings;
    return 0;
}
