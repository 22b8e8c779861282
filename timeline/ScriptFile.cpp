/*
 * Reads a whole script file as bytes and converts its line ends to CR LF, leaving *text untouched
 * when reading fails.
 */
#include "timeline/ScriptFile.h"

#include "platform/system/LineEnds.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

std::string normaliseScriptText(std::string_view text)
{
    return sys::withCrLfLineEnds(text);
}

bool readScriptFile(const std::string& path, std::string* text, std::string* why)
{
    // Cleared first, so that an error left by an earlier call is not reported as the reason here.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *why = errno != 0 ? std::strerror(errno) : "cannot be opened";
        if (errno == ENOENT)
            *why = "no such file";
        return false;
    }
    const std::string raw{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        *why = "cannot be read";
        return false;
    }
    *text = normaliseScriptText(raw);
    return true;
}
