/*
 * Reads script fields by hand, without the C library's scanning or its locale. The number readers
 * work on a local copy of the position and store it, together with the value, only once the whole
 * field has been accepted, which is how a failed read leaves both untouched. The helpers for
 * digits and letter case know ASCII only and are shared by the number readers and the free
 * comparison function.
 */
#include "timeline/ScriptScanner.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void ScriptScanner::skipSpace()
{
    while (position_ < text_.size() && isScriptSpace(text_[position_]))
        ++position_;
}

void ScriptScanner::skipBlanks()
{
    while (position_ < text_.size() && isScriptBlank(text_[position_]))
        ++position_;
}

bool ScriptScanner::word(char (&out)[scriptFieldSize])
{
    skipSpace();
    const size_t begin = position_;
    size_t end = begin;
    while (end < text_.size() && !isScriptSpace(text_[end]))
        ++end;
    if (end == begin)
        return false;
    // A cut is not reported here: the position still moves past the whole word, so the next field
    // starts in the right place.
    copyField(text_.substr(begin, end - begin), out);
    position_ = end;
    return true;
}

bool ScriptScanner::integer(int32_t* value)
{
    skipSpace();
    size_t p = position_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
        negative = text_[p] == '-';
        ++p;
    }
    if (p >= text_.size() || !isDigit(text_[p]))
        return false;
    int64_t magnitude = 0;
    while (p < text_.size() && isDigit(text_[p])) {
        magnitude = magnitude * 10 + (text_[p] - '0');
        // Checked at each digit, so a long run of digits cannot overflow the 64-bit sum.
        // 2147483648 itself passes, since with a minus it is the lowest 32-bit value; without one
        // the test after the loop refuses it.
        if (magnitude > int64_t{1} << 31)
            return false;
        ++p;
    }
    const int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int32_t>::max())
        return false;
    *value = static_cast<int32_t>(result);
    position_ = p;
    return true;
}

bool ScriptScanner::hex(uint32_t* value)
{
    skipSpace();
    size_t p = position_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
        negative = text_[p] == '-';
        ++p;
    }
    // The prefix is skipped only when a hexadecimal digit follows it. Otherwise "0xg" reads as 0
    // and the position stops at the 'x'.
    if (p + 2 < text_.size() && text_[p] == '0' && lower(text_[p + 1]) == 'x' &&
        hexDigitValue(text_[p + 2]) >= 0)
        p += 2;
    if (p >= text_.size() || hexDigitValue(text_[p]) < 0)
        return false;
    // A minus wraps the finished value within 32 bits, so "-1" gives FFFFFFFF.
    uint64_t result = 0;
    while (p < text_.size() && hexDigitValue(text_[p]) >= 0) {
        result = result * 16 + static_cast<uint64_t>(hexDigitValue(text_[p]));
        if (result > std::numeric_limits<uint32_t>::max())
            return false;
        ++p;
    }
    *value = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(result)) : static_cast<uint32_t>(result);
    position_ = p;
    return true;
}

bool ScriptScanner::real(double* value)
{
    skipSpace();
    size_t p = position_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
        negative = text_[p] == '-';
        ++p;
    }
    // The sign stays outside the range given to from_chars, which does not accept a leading plus.
    const size_t mantissaBegin = p;
    size_t digits = 0;
    while (p < text_.size() && isDigit(text_[p])) {
        ++p;
        ++digits;
    }
    if (p < text_.size() && text_[p] == '.') {
        ++p;
        while (p < text_.size() && isDigit(text_[p])) {
            ++p;
            ++digits;
        }
    }
    // "5." and ".5" are numbers; a point alone is not.
    if (digits == 0)
        return false;
    // An exponent counts only when digits follow it; otherwise the number ends before the 'e'.
    if (p < text_.size() && lower(text_[p]) == 'e') {
        size_t q = p + 1;
        if (q < text_.size() && (text_[q] == '+' || text_[q] == '-'))
            ++q;
        if (q < text_.size() && isDigit(text_[q])) {
            while (q < text_.size() && isDigit(text_[q]))
                ++q;
            p = q;
        }
    }
    double magnitude = 0.0;
    const char* first = text_.data() + mantissaBegin;
    const char* last = text_.data() + p;
    const auto [end, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
    // The conversion must use up exactly the characters scanned above. A value out of a double's
    // range, such as 1e999, is refused.
    if (error != std::errc() || end != last || !std::isfinite(magnitude))
        return false;
    *value = negative ? -magnitude : magnitude;
    position_ = p;
    return true;
}

bool copyField(std::string_view text, char (&out)[scriptFieldSize])
{
    // 255 characters fit whole; of 256, the last is dropped to leave room for the terminating
    // zero.
    const size_t kept = text.size() < scriptFieldSize ? text.size() : scriptFieldSize - 1;
    for (size_t i = 0; i < kept; ++i)
        out[i] = text[i];
    out[kept] = '\0';
    return kept == text.size();
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}
