#pragma once
// Work run in a child process. assimp's readers trust the sizes and counts their files give, and
// a malformed file can make one read outside its buffers and fall on a fault: run in a child, the
// conversion still ends the way every failure of the converter does, with one line and status 1.

#include <cstdio>
#include <functional>
#include <string>

// The work's status when its process ends normally. When it ends on a signal, prints
// "PREFIX: ended on a fault (the signal's name)" on errors and returns 1. Where no child can be made, the
// work runs in this process.
int runIsolated(const std::function<int()>& work, const std::string& prefix, std::FILE* errors);
