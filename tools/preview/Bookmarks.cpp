/*
 * Reads, writes and searches the list of bookmarks. Both the parser and later additions go through
 * addBookmark, which keeps the list sorted with one entry a tick; nextBookmark relies on that
 * order. What writeBookmarks puts out, parseBookmarks reads back.
 */
#include "tools/preview/Bookmarks.h"

#include "platform/system/LineEnds.h"
#include "timeline/ScriptFile.h"
#include "tools/preview/PreviewOptions.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

std::string bookmarksFileFor(const PreviewOptions& options)
{
    if (!options.scriptFile.empty())
        return options.scriptFile + ".bookmarks";
    if (!options.sceneFile.empty())
        return options.sceneFile + ".bookmarks";
    return "show.bookmarks";
}

bool parseBookmarks(std::string_view text, const std::string& fileName, std::vector<Bookmark>& bookmarks,
                    std::string* error)
{
    int number = 0;
    for (const std::string& line : sys::textLines(text)) {
        ++number;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        // When only a tick stands on the line, the search gives npos, which min turns into the
        // line's length.
        const size_t end = std::min(line.find_first_of(" \t", first), line.size());
        Bookmark bookmark;
        // The number must fill the whole word, so "12.5" and "12x" are refused, as is a tick too
        // large for its type.
        const auto [stop, problem] = std::from_chars(line.data() + first, line.data() + end, bookmark.tick);
        if (problem != std::errc() || stop != line.data() + end || bookmark.tick < 0) {
            *error = fileName + ":" + std::to_string(number) + ": a bookmark starts with its tick, a whole number " +
                     "0 or more, not \"" + line.substr(first, end - first) + "\"";
            return false;
        }
        const size_t name = line.find_first_not_of(" \t", end);
        if (name != std::string::npos)
            bookmark.name = line.substr(name);
        // The lines may stand in any order in the file; of two with the same tick the later one
        // wins.
        addBookmark(bookmarks, bookmark);
    }
    return true;
}

bool readBookmarks(const std::string& path, std::vector<Bookmark>& bookmarks, std::string* error)
{
    // With an error code exists does not throw; a path that cannot be examined counts as having no
    // bookmarks.
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored))
        return true;
    std::string text;
    std::string why;
    if (!readScriptFile(path, &text, &why)) {
        *error = "cannot read the bookmarks " + path + ": " + why;
        return false;
    }
    return parseBookmarks(text, path, bookmarks, error);
}

bool writeBookmarks(const std::string& path, const std::vector<Bookmark>& bookmarks, std::string* error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const Bookmark& bookmark : bookmarks)
        out << bookmark.tick << (bookmark.name.empty() ? "" : " ") << bookmark.name << '\n';
    // Closing writes out what is still buffered, so the stream is tested only afterwards; a failed
    // open shows in the same test.
    out.close();
    if (!out) {
        *error = "cannot write the bookmarks " + path;
        return false;
    }
    return true;
}

void addBookmark(std::vector<Bookmark>& bookmarks, Bookmark bookmark)
{
    // Finds the first entry at or after the tick. With 10 and 30 in the list, 20 goes in before
    // 30, while another 30 replaces the old one.
    const auto place = std::lower_bound(bookmarks.begin(), bookmarks.end(), bookmark.tick,
                                        [](const Bookmark& b, int32_t tick) { return b.tick < tick; });
    if (place != bookmarks.end() && place->tick == bookmark.tick)
        *place = std::move(bookmark);
    else
        bookmarks.insert(place, std::move(bookmark));
}

// The margin keeps a jump from finding the bookmark it stands on: with 10, 40 and 90, tick 40
// leads forward to 90 and back to 10. Going back, the loop keeps the latest match until the list
// ends. The pointer is into the vector and holds only until that changes.
const Bookmark* nextBookmark(const std::vector<Bookmark>& bookmarks, double tick, bool forward)
{
    const Bookmark* found = nullptr;
    for (const Bookmark& bookmark : bookmarks) {
        if (forward && bookmark.tick > tick + 1e-9)
            return &bookmark;
        if (!forward && bookmark.tick < tick - 1e-9)
            found = &bookmark;
    }
    return found;
}
