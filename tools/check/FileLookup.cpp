/*
 * Tries a file name as written, then without its volume prefix, and keeps the first problem text
 * even when the second try succeeds.
 */
#include "tools/check/FileLookup.h"

#include "platform/system/FileProblem.h"
#include "platform/system/Path.h"

FileLookup lookUpFile(std::string_view written)
{
    FileLookup lookup;
    lookup.problem = sys::fileProblem(written);
    if (lookup.problem.empty()) {
        lookup.state = FileLookup::Found;
        lookup.path = sys::resolvePath(written);
        return lookup;
    }
    const std::string_view stripped = sys::withoutVolumePrefix(written);
    // Equal sizes mean no prefix was removed, so there is nothing new to try.
    if (stripped.size() != written.size() && sys::fileProblem(stripped).empty()) {
        lookup.state = FileLookup::FoundWithoutVolumePrefix;
        lookup.stripped = stripped;
        lookup.path = sys::resolvePath(stripped);
    }
    return lookup;
}
