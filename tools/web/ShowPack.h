#pragma once
// A show's files packed as the web page reads them. The player in the browser opens files from an
// in-memory file system, which the page fills before the player starts: show.data holds every
// file's bytes one after the other, and show.js tells the page where each one goes. show.js is a
// few lines of our own that run before the player (sarvelin.js): they fetch show.data, and once
// the player's runtime is there and before its main function runs, make each file at its path.
// Nothing here needs a compiler: the player itself is built once, and any show is packed for it.

#include <cstdint>
#include <string>
#include <vector>

// One file of the page: where the player opens it, where its bytes are read from here, and its
// place in show.data.
struct PackedFile {
    std::string pagePath;   // "/data/black.lws", "/fonts/LiberationSans-Regular.ttf"
    std::string source;
    uint64_t start = 0;
    uint64_t end = 0;
};

// Every regular file under folder (links followed), each at pageFolder + its path in the folder,
// in the order of their paths, laid one after another from offset; offset ends past the last.
std::vector<PackedFile> filesToPack(const std::string& folder, const std::string& pageFolder, uint64_t& offset);

// show.js: the table of the files and the loader, and the script the page plays (empty: the
// built-in show).
std::string showLoader(const std::vector<PackedFile>& files, const std::string& script);

// Writes show.data and show.js into outFolder. False with the reason in *error.
bool writeShowPack(const std::vector<PackedFile>& files, const std::string& script, const std::string& outFolder,
                   std::string* error);
