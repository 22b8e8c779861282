// sarvelin-showmaker: makes the show's content (scenes, objects, pictures and music) in a folder.
//
//   sarvelin-showmaker [--force] [--no-music] [--tour] FOLDER
//
// FOLDER is the built-in show's data folder; with --tour it is the tour's run folder, which gets
// the tour's script (tour.txt) and its files in data/. Does nothing when the folder already holds
// the current content. Exit status 0 on success, 1 on failure (with one line on stderr), 2 for a
// wrong command line.

#include "app/options/Version.h"
#include "tools/showmaker/Generate.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const helpText =
    "usage: sarvelin-showmaker [--force] [--no-music] [--tour] FOLDER\n"
    "\n"
    "Makes the content of the built-in show (its LightWave scenes and objects, pictures and\n"
    "music) in FOLDER, the data folder of the folder the player is started in; with --tour,\n"
    "makes the tour, a short show of its own that uses every command of the script language,\n"
    "in FOLDER (its script tour.txt, its files in FOLDER/data). The same files every time;\n"
    "nothing is written when the folder already holds them.\n"
    "\n"
    "  --force            make every file again\n"
    "  --no-music         leave out the music\n"
    "  --tour             make the tour instead of the built-in show's content\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Example: sarvelin-showmaker data && sarvelin --window\n"
    "\n"
    "Exit status 0 on success, 1 on a failure (one line on stderr), 2 for a wrong command line.\n";

}  // namespace

int main(int argc, char** argv)
{
    showmaker::GenerateOptions options;
    std::string folder;
    bool wrong = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(helpText, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            printVersion("sarvelin-showmaker");
            return 0;
        }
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
        std::fprintf(stderr, "usage: sarvelin-showmaker [--force] [--no-music] [--tour] FOLDER (see --help)\n");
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
