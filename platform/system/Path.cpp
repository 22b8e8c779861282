/*
 * Turns paths written for other systems into ones that can be opened here, and strips volume names
 * from them. A path that exists as written is taken at once; otherwise it is rebuilt from the
 * left, one component at a time, and a directory is listed only where the exact name is missing
 * from it.
 */
#include "platform/system/Path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace sys {

namespace {

namespace fs = std::filesystem;

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               // The lambda takes unsigned char because std::tolower is undefined for negative
               // values, which bytes above 127 would be as plain char.
               return std::tolower(x) == std::tolower(y);
           });
}

bool pathExists(const fs::path& path)
{
    std::error_code error;
    // The status of the link itself is asked for, so a symbolic link whose target is missing still
    // counts as existing.
    return fs::exists(fs::symlink_status(path, error)) && !error;
}

// The entry of directory whose name equals name without regard to case; of several, the first
// in byte order, so that the choice does not depend on the order the directory lists them.
bool findEntryIgnoringCase(const fs::path& directory, const std::string& name, std::string& found)
{
    std::error_code error;
    // A relative path starts from an empty directory, which cannot be listed, so "." stands in for
    // it.
    fs::directory_iterator entries(directory.empty() ? fs::path(".") : directory, error);
    if (error)
        return false;
    bool matched = false;
    for (const fs::directory_entry& entry : entries) {
        const std::string candidate = entry.path().filename().string();
        if (sameIgnoringCase(candidate, name) && (!matched || candidate < found)) {
            found = candidate;
            matched = true;
        }
    }
    return matched;
}

}  // namespace

std::string resolvePath(std::string_view scriptPath)
{
    std::string converted(scriptPath);
    std::replace(converted.begin(), converted.end(), '\\', '/');
    if (converted.empty() || pathExists(converted))
        return converted;

    fs::path resolved = converted.front() == '/' ? fs::path("/") : fs::path();
    size_t start = 0;
    // With end at the size, start becomes size + 1 and ends the loop; a trailing slash gives one
    // more, empty component, which is skipped.
    while (start <= converted.size()) {
        size_t end = converted.find('/', start);
        if (end == std::string::npos)
            end = converted.size();
        const std::string component = converted.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        fs::path exact = resolved / component;
        // Directory listings leave out "." and "..", so a search would not find them.
        if (component == "." || component == ".." || pathExists(exact)) {
            resolved = std::move(exact);
            continue;
        }
        std::string entry;
        if (!findEntryIgnoringCase(resolved, component, entry))
            return converted;
        resolved /= entry;
    }
    return resolved.string();
}

}  // namespace sys

namespace sys {

std::string_view withoutVolumePrefix(std::string_view scriptPath)
{
    const size_t colon = scriptPath.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return scriptPath;
    // A separator before the colon means that the colon belongs to a later name: "Objects/a:b"
    // comes back whole.
    if (scriptPath.substr(0, colon).find_first_of("\\/") != std::string_view::npos)
        return scriptPath;
    scriptPath.remove_prefix(colon + 1);
    while (!scriptPath.empty() && (scriptPath.front() == '\\' || scriptPath.front() == '/'))
        scriptPath.remove_prefix(1);
    return scriptPath;
}

}  // namespace sys
