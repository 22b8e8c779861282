/*
 * Supplies the version text from the SARVELIN_VERSION macro and recognises requests for it or for
 * help.
 */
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

// Neither flag is ever cleared, so callers start both at false.
bool readHelpOrVersion(const std::string& argument, bool& help, bool& version)
{
    if (argument == "--help" || argument == "-h")
        help = true;
    else if (argument == "--version")
        version = true;
    else
        return false;
    return true;
}
