// Faces in a browser: the page packs the Liberation faces under /fonts, and a family is matched
// to one of them as fontconfig does on the desktop: Arial, Helvetica and sans-serif families to
// Liberation Sans, Times to Liberation Serif, Courier and monospace families to Liberation Mono.
// Any other family gets Liberation Sans.

#include "platform/font/FaceMatch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace font {

namespace {

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

const char* liberationFamily(std::string_view family)
{
    const std::string name = lowerCase(family);
    for (const char* serif : {"times", "serif", "georgia", "liberation serif"})
        if (name.starts_with(serif))
            return "Serif";
    for (const char* mono : {"courier", "mono", "consolas", "lucida console", "liberation mono"})
        if (name.starts_with(mono))
            return "Mono";
    return "Sans";
}

}  // namespace

bool matchFace(const char* family, bool bold, bool italic, std::string& file, int& index)
{
    const char* style = bold ? (italic ? "BoldItalic" : "Bold") : (italic ? "Italic" : "Regular");
    file = std::string("/fonts/Liberation") + liberationFamily(family ? family : "") + "-" + style + ".ttf";
    index = 0;
    if (std::FILE* face = std::fopen(file.c_str(), "rb")) {
        std::fclose(face);
        return true;
    }
    return false;
}

}  // namespace font
