#pragma once
// The manifest of one part of a capture split into parts: a small text file beside the part's
// video and sound that says which run the part belongs to, which of its frames it holds and
// whether it holds them all. The join reads the manifests to refuse parts that do not make one
// whole run: parts of another run (a different script, different files or different options),
// a part missing, a part given twice, or a part whose capture did not end.
//
// One field a line, a name and its value:
//
//   sarvelin-part 1
//   run 5c1f...e2          a hash of the run's options, script and files
//   part 2 of 4
//   frames 1000 1999       the first and the last frame of the run that the part holds
//   fps 60
//   size 1024x768
//   options --size 1024x768 --fps 60 --lossless ...
//   video show.part-2-of-4.mp4
//   sound show.part-2-of-4.wav
//   written 1000           frames written so far; all of them once the part is complete

#include <cstdint>
#include <string>

struct PartManifest {
    std::string run;
    int32_t index = 0;          // from 1
    int32_t count = 0;
    int64_t firstFrame = 0;
    int64_t lastFrame = 0;
    int32_t fps = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string options;        // the run's options, as a command line
    std::string video;          // file names relative to the manifest's folder
    std::string sound;
    int64_t written = 0;

    int64_t frames() const { return lastFrame - firstFrame + 1; }
    bool complete() const { return written == frames(); }
};

// Writes the manifest whole, replacing the file only once it is written. False with *error.
bool writePartManifest(const std::string& path, const PartManifest& manifest, std::string* error);

// Reads a manifest. False with *error saying what is wrong when the file cannot be read, is not a
// manifest, or has a field missing or out of range.
bool readPartManifest(const std::string& path, PartManifest* manifest, std::string* error);
