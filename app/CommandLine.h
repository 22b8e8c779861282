#pragma once
// The show's settings, read from its command line: "%s %d %d %d %s %d", an ignored word, width,
// height, bit depth, mode word and start offset in ticks. Scanning stops at the first field that
// does not match; that field and every one after it keep their defaults.

#include <cstdint>
#include <string>
#include <string_view>

struct Settings {
    std::string ignoredWord;
    int32_t width = 1024;
    int32_t height = 768;
    int32_t bitDepth = 32;       // 32 selects 32-bit colour in full screen, anything else 16-bit
    bool windowed = false;       // only when the mode word is "window", in any letter case
    int32_t startOffset = 0;     // ticks added to the demo clock
};

Settings parseCommandLine(std::string_view text);

// The text after the program name: the arguments joined by blanks.
std::string commandLineText(int argc, const char* const* argv);
