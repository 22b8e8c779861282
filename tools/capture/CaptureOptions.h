#pragma once
// The capture tool's command line: what to capture (size, frame rate, tick range, script), where
// to write it (PNG frames, a video, the sound alone, a contact sheet) and how to encode the video.

#include "media/VideoWriter.h"
#include "tools/capture/CapturePart.h"

#include <cstdint>
#include <string>
#include <vector>

struct CaptureOptions {
    int32_t width = 1024;
    int32_t height = 768;
    int32_t fps = 60;
    int32_t from = 0;               // the first tick drawn
    int32_t to = -1;                // the first tick not drawn; -1: the script's exit tick
    std::string scriptFile;         // empty: the built-in script; opens from inside showFolder
    std::string showFolder;         // the show's folder (app/options/ShowChoice.h); empty: none
    std::string framesDir;
    std::string videoFile;
    std::string sheetFile;
    std::string audioFile;
    VideoQuality video;             // --preset, --crf, --lossless
    int32_t sheetEvery = 200;       // ticks between two frames of the contact sheet
    PartChoice part;                // --part I/N or auto/N
    bool resume = false;            // --resume: frames from the first one not written whole
    bool help = false;
    bool version = false;
    bool progress = true;           // the progress line on stderr
};

// Reads the arguments after the program name. False with *error saying what is wrong when an
// option is unknown, lacks its value or has a value out of range, when the show folder cannot be
// read or holds no show.txt, or when nothing is to be written.
bool parseCaptureOptions(const std::vector<std::string>& arguments, CaptureOptions& options, std::string* error);

// The text of --help.
const char* captureHelpText();

// Names the outputs from the working folder the tool was started in, then enters the show's
// folder, from where the script's files are read. False, with the reason, when it cannot.
bool enterCaptureShowFolder(CaptureOptions& options, std::string* error);
