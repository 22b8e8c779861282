/*
 * Reads the web page's options into a PageOptions. parsePageOptions walks the arguments, collects
 * into a local object and assigns *options only at the end, so a failure leaves the caller's
 * values alone; an option given twice keeps its last value. tickOutsideShow is a separate check,
 * since it needs an exit tick that the arguments do not hold.
 */
#include "app/PageOptions.h"

#include <charconv>

namespace {

bool readNumber(const std::string& text, int32_t low, int32_t high, int32_t* value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, *value);
    // Comparing stop with end refuses trailing characters, so "12a" fails although from_chars
    // reads 12.
    return !text.empty() && error == std::errc() && stop == end && *value >= low && *value <= high;
}

bool readSize(const std::string& text, int32_t* width, int32_t* height)
{
    // Splits at the first x: "800x600x2" leaves "600x2", which fails as a height.
    const size_t x = text.find('x');
    return x != std::string::npos && readNumber(text.substr(0, x), 16, 4096, width) &&
           readNumber(text.substr(x + 1), 16, 4096, height);
}

}  // namespace

bool parsePageOptions(const std::vector<std::string>& arguments, PageOptions* options, std::string* why)
{
    PageOptions read;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--bench") {
            read.benchmark = true;
            continue;
        }
        if (name != "--from" && name != "--still" && name != "--size" && name != "--script") {
            *why = "unknown option " + name;
            return false;
        }
        if (i + 1 == arguments.size()) {
            *why = name.substr(2) + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
        int32_t tick = 0;
        if (name == "--size") {
            if (!readSize(value, &read.width, &read.height)) {
                *why = "size must be WIDTHxHEIGHT, each from 16 to 4096, not \"" + value + "\"";
                return false;
            }
        } else if (name == "--script") {
            read.scriptFile = value;
        } else if (!readNumber(value, 0, INT32_MAX, &tick)) {
            *why = name.substr(2) + " must be a tick of the show (a whole number from 0), not \"" + value + "\"";
            return false;
        } else {
            (name == "--from" ? read.from : read.still) = tick;
        }
    }
    // Tests whether both were given, not their values, so tick 0 counts.
    if (read.from && read.still) {
        *why = "from and still cannot be given together";
        return false;
    }
    *options = read;
    return true;
}

std::string tickOutsideShow(int32_t tick, int32_t exitTick)
{
    // The exit tick itself is outside: with 500, tick 499 passes and 500 does not.
    if (exitTick == -1 || tick < exitTick)
        return {};
    return "tick " + std::to_string(tick) + " is outside the show, which ends at tick " + std::to_string(exitTick);
}
