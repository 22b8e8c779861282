#pragma once
// The show's settings, read from its command line: first the options (--show DIR, --script FILE,
// --size WxH, --window, --full-screen, --from TICK, --help, --version; "--" ends them), then the
// fields "%s %d %d %d %s %d": an ignored word, width, height, bit depth, mode word and start
// offset in ticks. Scanning stops at the first field that does not match; that field and every
// one after it keep what the options or the defaults gave them.

#include "app/options/ShowChoice.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Settings {
    std::string ignoredWord;
    int32_t width = 1024;
    int32_t height = 768;
    int32_t bitDepth = 32;       // 32 selects 32-bit colour in full screen, anything else 16-bit
    bool windowed = false;       // only when the mode word is "window", in any letter case
    int32_t startOffset = 0;     // ticks added to the demo clock
    ShowChoice show;             // no script: the built-in show
    bool help = false;
    bool version = false;
};

// The fields alone, from the defaults.
Settings parseCommandLine(std::string_view text);

// Scans the fields over settings: only the fields that match change them.
void scanCommandLineFields(std::string_view text, Settings& settings);

// The options, then the fields, from the arguments after the program name. False, with the
// reason in *error, for an unknown option or a malformed value.
bool parsePlayerArguments(const std::vector<std::string>& arguments, Settings& settings, std::string* error);

// The text of --help.
const char* playerHelpText();

// The text after the program name: the arguments joined by blanks.
std::string commandLineText(int argc, const char* const* argv);
