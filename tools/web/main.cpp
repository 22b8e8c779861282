// sarvelin-web: a web page that plays a show folder, written beside a copy of the player built for
// the browser. No compiler is needed: the show's files are packed for the player as it is.

#include "app/options/InstalledFiles.h"
#include "app/options/Version.h"
#include "tools/web/WebPage.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The option names and the exit status here repeat what main does, so a change to either has to be
// made in both.
constexpr const char* Help =
    "usage: sarvelin-web [--player DIR] SHOW_DIR OUT_DIR\n"
    "\n"
    "Writes a web page that plays the show in the folder SHOW_DIR (its script show.txt and the\n"
    "files it names) into the folder OUT_DIR: the player built for the browser (sarvelin.js,\n"
    "sarvelin.wasm), the page (index.html, page.css, page.js) and the show's files packed for it\n"
    "(show.data, show.js) with the Liberation faces the player draws text with. A folder that\n"
    "holds the built-in show's files instead of show.txt makes a page of the built-in show.\n"
    "Serve OUT_DIR over HTTP and open index.html in a browser with WebGL 2.\n"
    "\n"
    "  --player DIR       the folder of the browser's player and its page (default: the\n"
    "                     installed one, share/sarvelin/web)\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Exit status 0 on success, 1 after one line on stderr saying what is wrong.\n";

constexpr const char* Faces = "/usr/share/fonts/truetype/liberation2";

// Returns the exit status, so that main can print the reason and leave in one statement.
int failure(const std::string& message)
{
    std::fprintf(stderr, "sarvelin-web: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    WebPageRequest request;
    request.facesFolder = Faces;
    std::vector<std::string> folders;
    // Arguments are taken from left to right, and options may stand before, between or after the
    // two folders.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        bool help = false, version = false;
        if (readHelpOrVersion(argument, help, version)) {
            // Help or version ends the run at once with status 0, before the folders are counted.
            // The cast gives both arms of the conditional the type void.
            help ? (void)std::fputs(Help, stdout) : printVersion("sarvelin-web");
            return 0;
        }
        if (argument == "--player") {
            // An empty folder name is refused too, because an empty playerFolder means further
            // down that the option was not given.
            if (i + 1 == argc || !*argv[i + 1])
                return failure("--player needs a folder (see --help)");
            // Steps over the value, so it is not read again as a show or page folder.
            request.playerFolder = argv[++i];
        } else if (argument.rfind("--", 0) == 0) {
            return failure("unknown option " + argument + " (see --help)");
        } else {
            // Only a leading double dash marks an option; a name such as -show is taken as a
            // folder.
            folders.push_back(argument);
        }
    }
    if (folders.size() != 2)
        return failure("give the show's folder and the page's folder (see --help)");
    request.showFolder = folders[0];
    request.outFolder = folders[1];
    // The installed player is looked up only when none was named; an empty answer means there is
    // none.
    if (request.playerFolder.empty())
        request.playerFolder = installedFolder("web");
    if (request.playerFolder.empty())
        return failure("no web player is installed (share/sarvelin/web); name one with --player DIR");

    WebPageSummary summary;
    std::string error;
    if (!writeWebPage(request, summary, &error))
        return failure(error);
    // Whole kilobytes, rounded down: 2047 bytes print as 1 and a show under 1024 bytes as 0. The
    // faces are not in these figures.
    std::printf("sarvelin-web: %s: the show's %zu files (%llu KB) packed for the player; serve the folder "
                "over HTTP and open index.html\n",
                request.outFolder.c_str(), summary.showFiles, summary.showBytes / 1024);
    return 0;
}
