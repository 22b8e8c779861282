/*
 * Gathers a folder and a script from the command line into one ShowChoice, then checks the choice
 * against the disk. takeShowOption handles one argument per call, settleShowChoice fills in what
 * was left empty, and enterShowFolder changes the working folder of the whole process. Relative
 * paths have to be made absolute before that last step, because fromStartingFolder resolves them
 * against the working folder of the moment.
 */
#include "app/options/ShowChoice.h"

#include "app/options/BuiltinShowFiles.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

OptionTaken fail(std::string* error, const std::string& message)
{
    *error = message;
    return OptionTaken::Failed;
}

OptionTaken takeFolder(const std::string& folder, ShowChoice& show, std::string* error)
{
    if (!show.folder.empty())
        return fail(error, "one show folder only: " + show.folder + " and " + folder);
    show.folder = folder;
    return OptionTaken::Yes;
}

OptionTaken takeScript(const std::string& script, ShowChoice& show, std::string* error)
{
    if (!show.scriptFile.empty())
        return fail(error, "one script only: " + show.scriptFile + " and " + script);
    show.scriptFile = script;
    return OptionTaken::Yes;
}

}  // namespace

OptionTaken takeShowOption(const std::vector<std::string>& arguments, size_t& index, bool positional,
                           ShowChoice& show, std::string* error)
{
    const std::string& name = arguments[index];
    if (name == "--show" || name == "--script") {
        // Testing the bound first keeps arguments[index + 1] from reading past the end when the
        // option comes last.
        if (index + 1 == arguments.size() || arguments[index + 1].empty())
            return fail(error, name + (name == "--show" ? " needs a folder" : " needs a file name") + " (see --help)");
        const std::string& value = arguments[++index];
        return name == "--show" ? takeFolder(value, show, error) : takeScript(value, show, error);
    }
    if (!positional || name.empty() || name[0] == '-')
        return OptionTaken::No;
    std::error_code ignored;
    // A path that does not exist is no directory either, so it is taken as a script without an
    // error here.
    return fs::is_directory(name, ignored) ? takeFolder(name, show, error) : takeScript(name, show, error);
}

bool settleShowChoice(ShowChoice& show, std::string* error)
{
    if (show.folder.empty() && show.scriptFile.empty()) {
        findBuiltinShowFiles(show, installedShowFolder());
        return true;
    }
    if (show.folder.empty())
        return true;
    std::error_code problem;
    const fs::file_status status = fs::status(show.folder, problem);
    if (!fs::exists(status)) {
        *error = "no show folder " + show.folder;
        return false;
    }
    if (!fs::is_directory(status)) {
        *error = show.folder + " is not a folder";
        return false;
    }
    // Opening the folder's listing is what tells a folder that cannot be read.
    fs::directory_iterator listing(show.folder, problem);
    if (problem) {
        *error = "cannot read the show folder " + show.folder + ": " + problem.message();
        return false;
    }
    if (!show.scriptFile.empty()) {
        // Resolved while the starting folder is still the working one; after enterShowFolder the
        // same relative name would point elsewhere.
        show.scriptFile = fromStartingFolder(show.scriptFile);
        return true;
    }
    if (!fs::is_regular_file(fs::path(show.folder) / "show.txt", problem)) {
        *error = "no show.txt in the show folder " + show.folder;
        return false;
    }
    // Stays relative, so it opens only once enterShowFolder has run.
    show.scriptFile = "show.txt";
    return true;
}

std::string fromStartingFolder(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code ignored;
    const fs::path absolute = fs::absolute(path, ignored);
    // Dots are folded in the text alone: from /home/u, ../a.txt becomes /home/a.txt.
    return absolute.empty() ? path : absolute.lexically_normal().string();
}

std::string namedFromStart(const ShowChoice& show, const std::string& path)
{
    if (show.folder.empty())
        return path;
    // Joining an absolute path drops the folder, so a script settled by settleShowChoice keeps its
    // full name, while show.txt in demo becomes demo/show.txt.
    return (fs::path(show.folder) / path).lexically_normal().string();
}

bool enterShowFolder(const ShowChoice& show, std::string* error)
{
    if (show.folder.empty())
        return true;
    std::error_code problem;
    // A relative folder is resolved from the current working folder, so a second call would look
    // for it inside itself.
    fs::current_path(show.folder, problem);
    if (problem) {
        *error = "cannot work in the show folder " + show.folder + ": " + problem.message();
        return false;
    }
    return true;
}
