#pragma once
// Turning a double into an int32 the way a cast would, but defined for every value: a cast of a
// value no int32 can hold (a depth far beyond the fog, a time far in the future) is undefined.

#include <cmath>
#include <cstdint>
#include <limits>

// Truncation toward zero, held to the 32-bit range (NaN gives 0).
inline int32_t truncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
