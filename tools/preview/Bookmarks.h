#pragma once
// Bookmarks: ticks an author marks while tuning a show, kept beside the script in FILE.bookmarks,
// one a line: the tick, then an optional name (the rest of the line). Blank lines and lines
// starting with # are skipped. The list is kept in tick order, one bookmark a tick.

#include "chart/ChartLayout.h"

#include <string>
#include <string_view>
#include <vector>

struct PreviewOptions;

// The bookmarks file of what the preview plays: FILE.bookmarks beside the script or the scene,
// show.bookmarks in the working folder for the built-in show.
std::string bookmarksFileFor(const PreviewOptions& options);

// Reads the text of a bookmarks file. False with *error as "FILE:LINE: what is wrong".
bool parseBookmarks(std::string_view text, const std::string& fileName, std::vector<Bookmark>& bookmarks,
                    std::string* error);
// Reads the file; a file that does not exist holds no bookmarks.
bool readBookmarks(const std::string& path, std::vector<Bookmark>& bookmarks, std::string* error);
// Writes the file, replacing it whole. False with the reason.
bool writeBookmarks(const std::string& path, const std::vector<Bookmark>& bookmarks, std::string* error);

// Adds the bookmark in tick order; one at the same tick takes its place.
void addBookmark(std::vector<Bookmark>& bookmarks, Bookmark bookmark);

// The first bookmark after the tick (forward) or the last one before it; null when there is none.
const Bookmark* nextBookmark(const std::vector<Bookmark>& bookmarks, double tick, bool forward);
