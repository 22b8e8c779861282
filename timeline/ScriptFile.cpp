#include "timeline/ScriptFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

std::string normaliseScriptText(std::string_view text)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark))
        text.remove_prefix(byteOrderMark.size());

    std::string normalised;
    normalised.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            normalised += "\r\n";
        } else if (c == '\n') {
            normalised += "\r\n";
        } else {
            normalised += c;
        }
    }
    return normalised;
}

bool readScriptFile(const std::string& path, std::string* text, std::string* why)
{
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
