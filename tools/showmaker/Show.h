#pragma once
// The show's content: every file the built-in script loads and every file those files name (the
// scenes' objects, the objects' textures, the lens flare), each with the function that writes it.
// Files are named as the script and the scenes spell them, lower case, without the data\ prefix.

#include <functional>
#include <string>
#include <vector>

namespace showmaker {

struct ContentFile {
    std::string name;                                   // e.g. "tunnel.lws"
    std::function<bool(const std::string& path)> write; // writes the file; false on failure
};

// All files, the music last (it takes longest to make). With a musicTicks below the show's
// length the music is only the piece's beginning, for quick checks.
std::vector<ContentFile> showContent(int musicTicks);

// A number that changes whenever the content changes, kept in the stamp file so that content
// made by an older maker is made again. Raise it with every change to what the maker writes.
constexpr int kContentVersion = 4;

} // namespace showmaker
