#include "app/options/BuiltinShowFiles.h"

#include "app/options/ShowChoice.h"
#include "platform/system/Path.h"
#include "timeline/BuiltinScript.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string installedShowFolder()
{
    std::error_code problem;
    const fs::path program = fs::read_symlink("/proc/self/exe", problem);
    if (problem)
        return {};
    const fs::path folder = program.parent_path().parent_path() / "share" / "sarvelin" / "show";
    return fs::is_directory(folder, problem) ? folder.string() : std::string();
}

void findBuiltinShowFiles(ShowChoice& show, const std::string& installedFolder)
{
    if (!show.scriptFile.empty() || !show.folder.empty() || installedFolder.empty())
        return;
    std::error_code ignored;
    if (fs::is_regular_file(sys::resolvePath(builtinScriptFirstFile), ignored))
        return;
    show.folder = installedFolder;
}
