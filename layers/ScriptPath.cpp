/*
 * Passes script file names to the system's path resolver, null as an empty name.
 */
#include "layers/ScriptPath.h"

#include "platform/system/Path.h"

std::string scriptFilePath(const char* path)
{
    return sys::resolvePath(path ? path : "");
}
