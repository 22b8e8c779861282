// The player's command line: the text after the program name, scanned as "%s %d %d %d %s %d";
// and the same bytes cut at each zero byte into arguments, read as options before those fields
// and as the web page's options, which the page makes from its address.

#include "app/CommandLine.h"
#include "app/PageOptions.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Settings settings = parseCommandLine(text);
    (void)settings;

    std::vector<std::string> arguments(1);
    for (const char c : text) {
        if (c == '\0')
            arguments.emplace_back();
        else
            arguments.back() += c;
    }
    Settings read;
    std::string error;
    parsePlayerArguments(arguments, read, &error);

    arguments.erase(arguments.begin());
    PageOptions page;
    if (!parsePageOptions(arguments, &page, &error) && error.empty())
        std::abort();   // a refusal always says why
    return 0;
}
