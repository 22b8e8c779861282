#pragma once
// The files an installation keeps beside its programs: <prefix>/share/sarvelin/NAME for a program
// in <prefix>/bin, found from the running program's own place, so that an installation under any
// prefix, or a package unpacked anywhere, finds its own files.

#include <string>
#include <string_view>

// The folder share/sarvelin/NAME of the running program's installation; empty when there is none.
std::string installedFolder(std::string_view name);
