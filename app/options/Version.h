#pragma once
// The version of the player and its tools, one for all of them, as the package has it.

#include <string>

// The version number, "1.0.0".
const char* versionNumber();

// The line --version prints on stdout: the program's name and the version, "sarvelin-check 1.0.0".
void printVersion(const char* program);

// Whether the argument asks for the help text (--help or -h) or the version (--version), either of
// which ends the reading of a tool's command line; sets the flag it asks for.
bool readHelpOrVersion(const std::string& argument, bool& help, bool& version);
