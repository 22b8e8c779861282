#pragma once
// The version of the player and its tools, one for all of them, as the package has it.

// The version number, "1.0.0".
const char* versionNumber();

// The line --version prints on stdout: the program's name and the version, "sarvelin-check 1.0.0".
void printVersion(const char* program);
