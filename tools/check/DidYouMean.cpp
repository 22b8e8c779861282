/*
 * Looks first for a candidate that differs only in letter case, then for the nearest one by edit
 * distance within a limit that grows with the name's length.
 */
#include "tools/check/DidYouMean.h"

#include "timeline/ScriptScanner.h"

#include <algorithm>

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letters to add, drop or change to turn a into b, letter case ignored.
size_t editDistance(std::string_view a, std::string_view b)
{
    // Two rows of the distance table are enough, as each cell needs only its left, upper and
    // upper-left neighbours. "tunel" to "tunnel" gives 1.
    std::vector<size_t> previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = previous[j - 1] + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, change});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

}  // namespace

std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates)
{
    for (const std::string& candidate : candidates)
        if (equalsIgnoringCase(name, candidate))
            return "; did you mean \"" + candidate + "\"? (names are compared with their letter case)";
    // One slip for names of up to 7 characters, 2 from 8, 3 from 12.
    const size_t allowed = std::max<size_t>(1, name.size() / 4);
    const std::string* best = nullptr;
    size_t bestDistance = allowed + 1;
    for (const std::string& candidate : candidates) {
        const size_t distance = editDistance(name, candidate);
        // Strictly less, so the earliest of equally near candidates wins.
        if (distance < bestDistance) {
            best = &candidate;
            bestDistance = distance;
        }
    }
    return best ? "; did you mean \"" + *best + "\"?" : std::string();
}
