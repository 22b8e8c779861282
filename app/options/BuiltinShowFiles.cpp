/*
 * Falls back to an installed copy of the built-in show when neither a script nor a folder was
 * chosen and the working folder lacks the show's first file.
 */
#include "app/options/BuiltinShowFiles.h"

#include "app/options/InstalledFiles.h"
#include "app/options/ShowChoice.h"
#include "platform/system/Path.h"
#include "timeline/BuiltinScript.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string installedShowFolder()
{
    return installedFolder("show");
}

bool holdsBuiltinShow(const std::string& folder)
{
    // The script's paths are resolved from the working folder, letter case and all.
    const fs::path working = fs::current_path();
    std::error_code ignored;
    // The working folder belongs to the whole process, so it is put back below; a folder that
    // cannot be entered answers false.
    fs::current_path(folder, ignored);
    const bool holds = !ignored && fs::is_regular_file(sys::resolvePath(builtinScriptFirstFile), ignored);
    fs::current_path(working, ignored);
    return holds;
}

void findBuiltinShowFiles(ShowChoice& show, const std::string& installedCopy)
{
    if (!show.scriptFile.empty() || !show.folder.empty() || installedCopy.empty())
        return;
    if (holdsBuiltinShow("."))
        return;
    show.folder = installedCopy;
}
