// sarvelin-showmaker: makes the show's content (scenes, objects, pictures and music) in a folder.
//
//   sarvelin-showmaker [--force] [--no-music] [--tour] FOLDER
//
// FOLDER is the built-in show's data folder; with --tour it is the tour's run folder, which gets
// the tour's script (tour.txt) and its files in data/. Does nothing when the folder already holds
// the current content. Exit status 0 on success, 1 on failure (with one line on stderr), 2 for a
// wrong command line.

#include "tools/showmaker/Generate.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    showmaker::GenerateOptions options;
    std::string folder;
    bool wrong = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--force") == 0)
            options.force = true;
        else if (std::strcmp(argv[i], "--no-music") == 0)
            options.music = false;
        else if (std::strcmp(argv[i], "--tour") == 0)
            options.kind = showmaker::ContentKind::Tour;
        else if (argv[i][0] != '-' && folder.empty())
            folder = argv[i];
        else
            wrong = true;
    }
    if (folder.empty() || wrong) {
        std::fprintf(stderr, "usage: sarvelin-showmaker [--force] [--no-music] [--tour] FOLDER\n");
        return 2;
    }

    const char* what = options.kind == showmaker::ContentKind::Tour ? "tour" : "show";
    const auto start = std::chrono::steady_clock::now();
    const showmaker::GenerateResult result = showmaker::generateContent(folder, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.ok) {
        std::fprintf(stderr, "sarvelin-showmaker: %s\n", result.error.c_str());
        return 1;
    }
    if (result.upToDate)
        std::printf("sarvelin-showmaker: the %s's content in %s is up to date\n", what, folder.c_str());
    else
        std::printf("sarvelin-showmaker: made %zu files in %s in %.1f s\n", result.written.size(), folder.c_str(), seconds);
    return 0;
}
