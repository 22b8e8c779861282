#pragma once
// The preview's command line: what to play (the built-in show, a script file or one LightWave
// scene), the window, where to start, whether to reload on changes, and an actions file that
// drives it without a keyboard.

#include <cstdint>
#include <string>
#include <vector>

struct PreviewOptions {
    std::string scriptFile;         // empty: the built-in show; opens from inside showFolder
    std::string showFolder;         // the show's folder (app/options/ShowChoice.h); empty: none
    std::string sceneFile;          // a .lws played on its own
    int32_t width = 1024;
    int32_t height = 768;
    int32_t from = 0;               // the tick shown first
    bool fullScreen = false;
    bool watch = false;             // reload when a file the show names changes
    std::string actionsFile;
    bool help = false;
    bool version = false;

    // The timeline strip.
    bool timeline = false;          // shown from the start
    double beatsPerMinute = 0.0;    // 0: no beat grid
    double beatOffset = 0.0;        // the tick of a first beat
};

// Reads the arguments after the program name. False with *error saying what is wrong.
bool parsePreviewOptions(const std::vector<std::string>& arguments, PreviewOptions& options, std::string* error);

// The text of --help, with the keys.
const char* previewHelpText();
