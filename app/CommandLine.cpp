#include "app/CommandLine.h"

#include <cctype>
#include <limits>

namespace {

// Reads fields the way the C scanner reads "%s" and "%d": leading white space is skipped, a word
// runs to the next white space, a number is an optional sign and at least one digit.
class FieldScanner {
public:
    explicit FieldScanner(std::string_view text) : text_(text) {}

    bool word(std::string* out)
    {
        skipSpace();
        const size_t start = pos_;
        while (pos_ < text_.size() && !isSpace(text_[pos_]))
            ++pos_;
        if (pos_ == start)
            return false;
        *out = std::string(text_.substr(start, pos_ - start));
        return true;
    }

    bool number(int32_t* out)
    {
        skipSpace();
        size_t at = pos_;
        bool negative = false;
        if (at < text_.size() && (text_[at] == '+' || text_[at] == '-'))
            negative = text_[at++] == '-';
        if (at >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[at])))
            return false;
        // Values beyond 32 bits saturate instead of overflowing.
        int64_t value = 0;
        while (at < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at]))) {
            if (value <= std::numeric_limits<int32_t>::max())
                value = value * 10 + (text_[at] - '0');
            ++at;
        }
        if (negative)
            value = -value;
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
        if (value < std::numeric_limits<int32_t>::min())
            value = std::numeric_limits<int32_t>::min();
        *out = static_cast<int32_t>(value);
        pos_ = at;
        return true;
    }

private:
    static bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
    void skipSpace()
    {
        while (pos_ < text_.size() && isSpace(text_[pos_]))
            ++pos_;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

Settings parseCommandLine(std::string_view text)
{
    Settings settings;
    FieldScanner scan(text);
    std::string modeWord;
    if (scan.word(&settings.ignoredWord) && scan.number(&settings.width) && scan.number(&settings.height)
        && scan.number(&settings.bitDepth) && scan.word(&modeWord)) {
        scan.number(&settings.startOffset);
    }
    settings.windowed = equalsIgnoringCase(modeWord, "window");
    return settings;
}

std::string commandLineText(int argc, const char* const* argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    return text;
}
