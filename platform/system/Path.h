#pragma once
// Paths as the script and the scene files write them: backslashes as separators and the letter
// case of a system that ignores it. resolvePath turns such a path into one that opens here.

#include <string>
#include <string_view>

namespace sys {

// Backslashes become '/'. Where the path does not name an existing file as written, each
// component is matched against the entries of its directory without regard to letter case
// (relative paths from the working directory). When no such file exists, the path with '/'
// separators is returned, so that opening it fails under the name it was given.
std::string resolvePath(std::string_view scriptPath);

}  // namespace sys

namespace sys {

// A path as written on another machine often starts with a volume or drive ("HD1:Objects\ship.lwo",
// "D:\lw\ship"). This is the path without that prefix and the separators after it, relative to the
// working directory like every other path; a path without a prefix comes back as it is.
std::string_view withoutVolumePrefix(std::string_view scriptPath);

}  // namespace sys
