#pragma once
// A web page of a show folder: the player built for the browser and its page, copied from the
// installation (or a folder given), beside the show's files packed for it (ShowPack.h) and the
// faces the player draws text with.

#include <string>

struct WebPageRequest {
    std::string showFolder;     // holds show.txt, or the built-in show's files
    std::string outFolder;
    std::string playerFolder;   // sarvelin.js, sarvelin.wasm and the page's own files
    std::string facesFolder;    // the Liberation faces
};

// What the page holds, for the one line the program prints.
struct WebPageSummary {
    size_t showFiles = 0;
    unsigned long long showBytes = 0;
};

// Writes the page. False with the reason, as one line, in *error.
bool writeWebPage(const WebPageRequest& request, WebPageSummary& summary, std::string* error);
