#pragma once
// Making content in a folder: every file of the built-in show's showContent() or of the tour's
// tourContent(), only when the folder's stamp says it is missing or was made by another version
// of the content.

#include "tools/showmaker/ShowMusic.h"

#include <string>
#include <vector>

namespace showmaker {

enum class ContentKind {
    Show,   // the built-in script's files; the folder is the run folder's data folder
    Tour,   // the tour: the folder is its run folder, with the script on top and its files in data/
};

struct GenerateOptions {
    ContentKind kind = ContentKind::Show;
    bool force = false;              // make everything again, whatever the stamp says
    bool music = true;               // false leaves the music out
    int musicTicks = kShowExitTick;  // less makes only the show's music's beginning (for quick checks)
};

struct GenerateResult {
    bool ok = false;
    bool upToDate = false;            // nothing was made: the folder was complete and current
    std::vector<std::string> written; // names of the files made, in order
    std::string error;                // what failed, when ok is false
};

// The stamp file's name inside the folder. It names the content's version and every file, and
// is written last, so a folder with a matching stamp holds a complete set.
constexpr const char* kStampName = "showmaker.stamp";

// Whether the folder holds everything these options would make, made by this content version.
bool contentUpToDate(const std::string& directory, const GenerateOptions& options = {});

GenerateResult generateContent(const std::string& directory, const GenerateOptions& options = {});

} // namespace showmaker
