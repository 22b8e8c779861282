#pragma once
// Names parameterised cases after their description: letters and digits are kept, everything
// else becomes '_', so "a corner at x = W" reads as a_corner_at_x___W in the test list.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& param)
{
    std::string name = param.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}
