/*
 * Follows Linux's /proc link to the running binary and climbs two levels, so /opt/s/bin/player
 * looks under /opt/s; a failed lookup gives an empty string.
 */
#include "app/options/InstalledFiles.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string installedFolder(std::string_view name)
{
    std::error_code problem;
    const fs::path program = fs::read_symlink("/proc/self/exe", problem);
    if (problem)
        return {};
    const fs::path folder = program.parent_path().parent_path() / "share" / "sarvelin" / name;
    return fs::is_directory(folder, problem) ? folder.string() : std::string();
}
