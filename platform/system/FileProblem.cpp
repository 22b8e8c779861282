/*
 * Finds out why a file cannot be read by trying it: the resolved path is examined, then opened and
 * closed again, and the first step to fail supplies the words.
 */
#include "platform/system/FileProblem.h"

#include "platform/system/Path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace sys {

std::string fileProblem(std::string_view scriptPath)
{
    const std::string path = resolvePath(scriptPath);
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "no such file" : std::strerror(errno);
    // Opening a folder for reading can succeed and fail only at the first read, so folders are
    // caught here.
    if (S_ISDIR(status.st_mode))
        return "is a folder";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::strerror(errno);
    std::fclose(file);
    return {};
}

std::string fileFailure(std::string_view scriptPath, std::string loaderReason)
{
    const std::string problem = fileProblem(scriptPath);
    if (problem.empty())
        return loaderReason;
    return std::string(scriptPath) + ": " + problem;
}

}  // namespace sys
