#pragma once
// Why a file named by the script or a scene file cannot be read here, in the few words a message
// about it needs. Loaders say only that they failed; this says whether the file is missing.

#include <string>
#include <string_view>

namespace sys {

// For a path as the script writes it (resolved with resolvePath): "no such file", "is a folder",
// or the system's reason when it cannot be opened for reading; empty when it can be read.
std::string fileProblem(std::string_view scriptPath);

// The reason to give for a file a loader refused: "<scriptPath>: <problem>" when the file cannot be
// read at all (missing, a folder, not readable), otherwise the loader's own reason unchanged.
std::string fileFailure(std::string_view scriptPath, std::string loaderReason);

}  // namespace sys
