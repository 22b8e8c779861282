#include "app/options/Version.h"

#include <cstdio>

const char* versionNumber()
{
    return SARVELIN_VERSION;
}

void printVersion(const char* program)
{
    std::printf("%s %s\n", program, versionNumber());
}
