// sarvelin-font: a bitmap font and its keymap for the player, from a TrueType or OpenType font.

#include "app/options/Version.h"
#include "tools/font/FontSheet.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    FontSheetOptions options;
    std::string error;
    if (!parseFontOptions(arguments, options, error)) {
        std::fprintf(stderr, "sarvelin-font: %s\n", error.c_str());
        return 1;
    }
    if (options.help || options.version) {
        options.help ? (void)std::fputs(fontHelpText(), stdout) : printVersion("sarvelin-font");
        return 0;
    }
    return runFont(options, stderr);
}
