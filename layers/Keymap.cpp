/*
 * Reads the text files behind timeline text: keymaps, which become per-byte tables of cell
 * positions and widths, and plain text records. Both loaders go through readWholeFile, which
 * normalises the line ends and adds a terminating zero; loadKeymap then hands the text to
 * parseKeymap. That reads the six header words first, because the texture sizes they give turn the
 * texel numbers of each entry into fractions. The file also holds the bounded copy for script
 * names and paths.
 */
#include "layers/Keymap.h"

#include "layers/ScriptPath.h"
#include "platform/system/FileRead.h"
#include "platform/system/LineEnds.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr size_t maxTextFileSize = 64u * 1024 * 1024;

bool isHeaderSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Unlike isHeaderSpace this leaves out the line feed, as an entry must not run on into the next
// line.
bool isLineSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// A cursor over the keymap text; the text is zero-terminated (parseKeymap copies it) and its
// lines end in CR LF.
struct Reader {
    const char* at;
    const char* end;

    void skipHeaderSpace()
    {
        while (at < end && isHeaderSpace(*at))
            ++at;
    }

    // The next whitespace-separated word, at most 63 characters kept.
    std::string word()
    {
        // At the end of the text this yields an empty word, which the number parsers reject, so a
        // header cut short fails. A longer word is still consumed whole, keeping the later words
        // in step.
        skipHeaderSpace();
        std::string w;
        while (at < end && !isHeaderSpace(*at)) {
            if (w.size() < 63)
                w += *at;
            ++at;
        }
        return w;
    }
};

bool parseSize(const std::string& word, int32_t& value)
{
    errno = 0;
    char* stop = nullptr;
    const long parsed = std::strtol(word.c_str(), &stop, 10);
    // The upper bound matters where long has 64 bits. Only the leading digits count, so "512px"
    // reads as 512.
    if (stop == word.c_str() || errno == ERANGE || parsed <= 0 || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

bool parseDecimal(const char* text, const char** stop, double& value)
{
    char* after = nullptr;
    value = std::strtod(text, &after);
    *stop = after;
    // strtod also accepts "inf" and "nan", which are refused here.
    return after != text && std::isfinite(value);
}

// The three numbers of an entry, from `at` up to the end of its line.
bool parseEntryNumbers(const char* at, const char* lineEnd, double numbers[3])
{
    // strtod would read past the line end; the numbers are parsed from a copy of the line.
    const std::string line(at, lineEnd);
    const char* p = line.c_str();
    for (int i = 0; i < 3; ++i) {
        while (isLineSpace(*p))
            ++p;
        if (*p == '\0')
            return false;
        if (!parseDecimal(p, &p, numbers[i]))
            return false;
    }
    return true;
}

// The file's text, its line ends made CR LF, and a terminating zero.
bool readWholeFile(const char* path, std::vector<char>& bytes)
{
    std::string raw;
    if (sys::readRegularFile(scriptFilePath(path), maxTextFileSize, raw) != sys::FileRead::Done)
        return false;
    // Converting and copying a large file can run out of memory; that is reported as an unreadable
    // file.
    try {
        const std::string text = sys::withCrLfLineEnds(raw);
        bytes.assign(text.begin(), text.end());
        bytes.push_back('\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

bool parseKeymap(Keymap& keymap, const char* text, size_t length, std::string& failure)
{
    // With CR LF line ends an empty line is a CR before its LF, which defines nothing.
    const std::string lines = sys::withCrLfLineEnds({text, length});
    Reader reader{lines.c_str(), lines.c_str() + lines.size()};
    // The three label words are skipped unchecked; only their positions count.
    reader.word();
    const std::string width = reader.word();
    reader.word();
    const std::string height = reader.word();
    reader.word();
    const std::string line = reader.word();

    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    double lineHeight = 0.0;
    const char* stop = nullptr;
    // The keymap is not written to until the whole header has passed, so a failure here leaves it
    // unchanged.
    if (!parseSize(width, textureWidth) || !parseSize(height, textureHeight) ||
        !parseDecimal(line.c_str(), &stop, lineHeight) || !(lineHeight > 0)) {
        failure = "the keymap header needs a texture width, a texture height and a line height above 0";
        return false;
    }
    keymap.textureWidth = textureWidth;
    keymap.textureHeight = textureHeight;
    keymap.lineHeight = lineHeight / textureHeight;
    // A line as high as the whole texture, such as 256 of 256, is stored as 0.999 rather than 1.
    if (keymap.lineHeight == 1.0)
        keymap.lineHeight = 0.999;

    reader.skipHeaderSpace();
    const char* at = reader.at;
    const char* end = reader.end;
    while (at < end) {
        // The line's first byte is taken as it is, before any blanks are skipped, so that a blank
        // can have an entry of its own.
        const auto character = static_cast<unsigned char>(*at);
        // The search starts after the character, so lineEnd never comes before at + 1 and the
        // range copied from the line is never negative.
        const char* lineEnd = static_cast<const char*>(std::memchr(at + 1, '\n', size_t(end - (at + 1))));
        if (!lineEnd)
            lineEnd = end;
        double numbers[3];
        // With a 256 x 256 texture, "A 16 32 12" gives u 0.0625, v 0.125 and advance 0.046875. A
        // later entry for the same byte overwrites an earlier one, and bytes without an entry keep
        // what the keymap held before.
        if (parseEntryNumbers(at + 1, lineEnd, numbers)) {
            keymap.u[character] = numbers[0] / textureWidth;
            keymap.v[character] = numbers[1] / textureHeight;
            keymap.advance[character] = numbers[2] / textureWidth;
        }
        at = lineEnd < end ? lineEnd + 1 : end;
    }
    return true;
}

bool loadKeymap(Keymap& keymap, const char* path, std::string& failure)
{
    std::vector<char> bytes;
    if (!path || !readWholeFile(path, bytes)) {
        failure = "cannot read the keymap file";
        return false;
    }
    // The length leaves out the terminating zero, which would otherwise be parsed as a character.
    return parseKeymap(keymap, bytes.data(), bytes.size() - 1, failure);
}

bool loadKeymap(Keymap& keymap, const char* path)
{
    std::string failure;
    return loadKeymap(keymap, path, failure);
}

bool loadText(TextRecord& text, const char* path)
{
    std::vector<char> bytes;
    if (!path || !readWholeFile(path, bytes))
        return false;
    // Swapped in only after a complete read, so a failed load keeps the earlier content.
    text.content.swap(bytes);
    return true;
}

bool copyScriptName(char (&field)[256], const char* name)
{
    field[0] = '\0';
    if (!name)
        return false;
    const size_t length = std::strlen(name);
    if (length >= sizeof(field))
        return false;
    std::memcpy(field, name, length + 1);
    return true;
}
