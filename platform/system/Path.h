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
