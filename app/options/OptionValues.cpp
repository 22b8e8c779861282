/*
 * Parses option text strictly, storing a number only once all of it has been read and found in
 * range.
 */
#include "app/options/OptionValues.h"

#include <charconv>

bool readWholeNumber(const std::string& text, int32_t low, int32_t high, int32_t* value)
{
    int32_t read = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, read);
    // Parsing stops at the first unusable character, so 12k leaves stop short of end.
    if (problem != std::errc() || stop != end || read < low || read > high)
        return false;
    *value = read;
    return true;
}

bool readFrameSize(const std::string& text, int32_t* width, int32_t* height)
{
    const size_t cross = text.find('x');
    if (cross == std::string::npos)
        return false;
    // Larger than any texture a device makes; keeps every frame buffer's size well inside 32 bits.
    constexpr int32_t largest = 8192;
    // Width is stored before height is read: 640x0 returns false with width already 640.
    return readWholeNumber(text.substr(0, cross), 1, largest, width) &&
           readWholeNumber(text.substr(cross + 1), 1, largest, height);
}
