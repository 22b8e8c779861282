#pragma once
// Making the show's content in a folder: every file of showContent(), only when the folder's
// stamp says it is missing or was made by another version of the content.

#include <string>
#include <vector>

namespace showmaker {

struct GenerateOptions {
    bool force = false; // make everything again, whatever the stamp says
    bool music = true;  // false leaves the music out (for quick checks); no stamp is written then
};

struct GenerateResult {
    bool ok = false;
    bool upToDate = false;            // nothing was made: the folder was complete and current
    std::vector<std::string> written; // names of the files made, in order
    std::string error;                // what failed, when ok is false
};

// The stamp file's name inside the folder.
constexpr const char* kStampName = "showmaker.stamp";

GenerateResult generateContent(const std::string& directory, const GenerateOptions& options = {});

} // namespace showmaker
