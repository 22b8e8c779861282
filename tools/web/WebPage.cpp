/*
 * Builds the page's folder in two stages: checks first, then writing. writeWebPage settles which
 * script to play, refuses an output folder within the show, and looks for the player and the face
 * file before it creates anything, so a request refused by these checks leaves no folder behind.
 * It then copies the player and hands the show's files and the faces, as one list, to
 * writeShowPack.
 */
#include "tools/web/WebPage.h"

#include "app/options/BuiltinShowFiles.h"
#include "tools/web/ShowPack.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const PlayerFiles[] = {"sarvelin.js", "sarvelin.wasm", "index.html", "page.css", "page.js"};

bool fail(std::string* error, const std::string& message)
{
    *error = message;
    return false;
}

// The script the page plays: the folder's show.txt, or the built-in one where the folder holds
// the built-in show's files instead.
bool chooseScript(const std::string& folder, std::string& script, std::string* error)
{
    std::error_code problem;
    if (!fs::is_directory(folder, problem))
        return fail(error, "no show folder " + folder);
    if (fs::is_regular_file(fs::path(folder) / "show.txt", problem)) {
        script = "show.txt";
        return true;
    }
    if (holdsBuiltinShow(folder)) {
        script.clear();
        return true;
    }
    return fail(error, "no show.txt in the show folder " + folder);
}

// True also when both are the same folder. Whole path components are compared, so /shows/ab is not
// inside /shows/a, while /shows/a/page is. weakly_canonical accepts an output folder that does not
// exist yet.
bool inside(const fs::path& inner, const fs::path& outer)
{
    std::error_code problem;
    const fs::path a = fs::weakly_canonical(inner, problem);
    const fs::path b = fs::weakly_canonical(outer, problem);
    const auto [end, _] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return end == b.end();
}

}  // namespace

bool writeWebPage(const WebPageRequest& request, WebPageSummary& summary, std::string* error)
{
    std::string script;
    if (!chooseScript(request.showFolder, script, error))
        return false;
    // The player is copied before the show folder is walked, so a page inside it would be packed
    // as part of the show.
    if (inside(request.outFolder, request.showFolder))
        return fail(error, "the page cannot be written inside the show folder " + request.showFolder);
    std::error_code problem;
    for (const char* name : PlayerFiles)
        if (!fs::is_regular_file(fs::path(request.playerFolder) / name, problem))
            return fail(error, "the web player has no " + std::string(name) + " in " + request.playerFolder);
    if (!fs::is_regular_file(fs::path(request.facesFolder) / "LiberationSans-Regular.ttf", problem))
        return fail(error, "the Liberation faces are missing in " + request.facesFolder + " (fonts-liberation2)");

    fs::create_directories(request.outFolder, problem);
    if (problem)
        return fail(error, "cannot make the folder " + request.outFolder + ": " + problem.message());
    for (const char* name : PlayerFiles) {
        // Overwriting lets a page be written again into the same folder.
        fs::copy_file(fs::path(request.playerFolder) / name, fs::path(request.outFolder) / name,
                      fs::copy_options::overwrite_existing, problem);
        if (problem)
            return fail(error, "cannot copy " + std::string(name) + " into " + request.outFolder + ": " + problem.message());
    }

    uint64_t offset = 0;
    std::vector<PackedFile> files = filesToPack(request.showFolder, "", offset);
    // Taken before the faces are added, so the summary counts the show's own files and bytes.
    summary.showFiles = files.size();
    summary.showBytes = offset;
    const std::vector<PackedFile> faces = filesToPack(request.facesFolder, "/fonts", offset);
    // The faces go behind the show's files because their offsets carry on from there.
    files.insert(files.end(), faces.begin(), faces.end());
    return writeShowPack(files, script, request.outFolder, error);
}
