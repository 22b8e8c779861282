#pragma once
// sarvelin-check: reads a show the way the player would, without opening a window, and lists
// every problem it finds (Findings.h) with a summary line. Both passes run over the script; every
// file they name is looked for and read (pictures decoded, keymaps parsed, scenes and objects read),
// nothing is loaded onto a device.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct CheckOptions {
    std::string scriptFile;     // empty: the built-in script
    std::string folder;         // the show's folder (holding data\...); empty: the current folder
                                // (the script's path opens from inside it)
    bool help = false;
    bool version = false;

    // The chart of the whole show, written as PNG or SVG when a file is given.
    std::string timelineFile;
    int32_t timelineWidth = 1600;
};

// False, with the reason in *error, for an unknown option, a missing value, or a show folder
// that cannot be read or holds no show.txt.
bool parseCheckOptions(const std::vector<std::string>& arguments, CheckOptions& options, std::string* error);
const char* checkHelpText();

// Checks the show and prints the findings and the summary on out. Returns the exit status: 1
// when there is an error (or the script or folder cannot be read, said on stderr), 0 otherwise.
int runCheck(const CheckOptions& options, std::FILE* out);
