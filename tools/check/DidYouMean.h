#pragma once
// Suggestions for a name that names nothing: the defined name that differs from it only in letter
// case, or else one a typing slip away (a few letters added, dropped or changed).

#include <string>
#include <string_view>
#include <vector>

// "; did you mean \"Tunnel\"? (names are compared with their letter case)", "; did you mean
// \"tunnel\"?", or empty when no candidate is close.
std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates);
