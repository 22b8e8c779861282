/*
 * Brings text to one form in a single pass and cuts lines from that form, so that the splitting
 * has only CR LF to look for.
 */
#include "platform/system/LineEnds.h"

namespace sys {

std::string withCrLfLineEnds(std::string_view text)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark))
        text.remove_prefix(byteOrderMark.size());

    std::string normalised;
    // Each lone LF or CR adds a byte, so this suffices for lines averaging 32 bytes or more;
    // shorter ones only make the string grow.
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

std::vector<std::string> textLines(std::string_view text)
{
    const std::string normalised = withCrLfLineEnds(text);
    std::vector<std::string> lines;
    // After a final line end start equals the size, so "a\r\n" gives one line and an empty text
    // none.
    for (size_t start = 0; start < normalised.size();) {
        const size_t end = normalised.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(normalised.substr(start));
            break;
        }
        lines.push_back(normalised.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace sys
