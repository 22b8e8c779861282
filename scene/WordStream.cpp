/*
 * Walks a text held in memory with one position that never moves back, so words passed over by a
 * search are gone. Searches and number reading all go through next(), which leaves its result in
 * word_. The two line methods move the position directly and leave word_ as it was. A failed
 * search ends at the end of the text.
 */
#include "scene/WordStream.h"

#include <charconv>
#include <cmath>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

WordStream::WordStream(std::string text) : text_(std::move(text)) {}

bool WordStream::next()
{
    while (position_ < text_.size() && isBlank(text_[position_]))
        ++position_;
    if (position_ == text_.size()) {
        // Cleared so that a later seekAny with includeCurrent cannot match a stale word.
        word_.clear();
        return false;
    }
    const size_t start = position_;
    while (position_ < text_.size() && !isBlank(text_[position_]))
        ++position_;
    // The position is already behind the whole word, so the cut tail is not read as a word of its
    // own.
    word_.assign(text_, start, std::min(position_ - start, wordLimit));
    return true;
}

bool WordStream::seek(std::string_view keyword)
{
    while (next())
        if (word_ == keyword)
            return true;
    return false;
}

bool WordStream::seekAny(std::initializer_list<std::string_view> keywords, bool includeCurrent)
{
    auto matches = [&] {
        for (std::string_view keyword : keywords)
            if (word_ == keyword)
                return true;
        return false;
    };
    if (includeCurrent && matches())
        return true;
    while (next())
        if (matches())
            return true;
    return false;
}

bool WordStream::skipWords(int count)
{
    for (int i = 0; i < count; ++i)
        if (!next())
            return false;
    return true;
}

bool WordStream::readPlainNumber(double& value)
{
    if (!next())
        return false;
    const char* first = word_.data();
    const char* last = first + word_.size();
    // from_chars accepts a minus sign but no plus.
    if (first != last && *first == '+')
        ++first;
    value = 0.0;
    // A numeric start is enough: "12abc" reads as 12.
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || !std::isfinite(value))
        value = 0.0;
    return true;
}

bool WordStream::readNumber(double& value)
{
    if (!readPlainNumber(value))
        return false;
    if (word_ != "(envelope)")
        return true;

    // An envelope: channel count, key count, then per key the channel values and frame, linear,
    // tension, continuity and bias. Each key takes at least two bytes per number.
    double channels = 0.0, keys = 0.0;
    if (!readPlainNumber(channels) || !readPlainNumber(keys))
        return false;
    if (channels < 0.0 || keys < 0.0 || channels > 64.0)
        return false;
    // With 1 channel a key has 6 numbers, so 2 keys need 24 bytes and are refused when fewer than
    // 23 remain. Checking in double first also keeps the casts to long in range.
    const double numbersPerKey = std::trunc(channels) + 5.0;
    if (std::trunc(keys) * numbersPerKey * 2.0 > static_cast<double>(remaining()) + 1.0)
        return false;
    const long keyCount = static_cast<long>(keys);
    const long perKey = static_cast<long>(numbersPerKey);
    value = 0.0;
    for (long key = 0; key < keyCount; ++key)
        for (long number = 0; number < perKey; ++number) {
            double read = 0.0;
            if (!readPlainNumber(read))
                return false;
            // Without channels the first number would be the frame, so the value stays 0, as it
            // does without keys.
            if (key == 0 && number == 0 && channels >= 1.0)
                value = read;
        }
    return true;
}

std::string WordStream::restOfLine()
{
    if (position_ < text_.size())
        ++position_;
    const size_t start = position_;
    // The line end stays unread; next() skips it as a blank.
    while (position_ < text_.size() && text_[position_] != '\r' && text_[position_] != '\n')
        ++position_;
    return text_.substr(start, position_ - start);
}

void WordStream::skipLine()
{
    while (position_ < text_.size() && text_[position_] != '\n')
        ++position_;
    if (position_ < text_.size())
        ++position_;
}
