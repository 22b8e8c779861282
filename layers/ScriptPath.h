#pragma once
// File names as the script and the scene files write them (backslashes, Windows letter case),
// turned into a path this system can open.

#include <string>

// The path to open for a file name written in the script or a scene file.
std::string scriptFilePath(const char* path);
