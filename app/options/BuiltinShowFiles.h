#pragma once
// Where the built-in show's files are read from. Its script names them from the working folder
// ("data\black.lws"), as a folder made by the content maker holds them; an installed player keeps
// a copy under share/sarvelin/show beside its bin folder. The working folder wins whenever it
// holds the script's first file, so a show folder being worked on plays exactly as it is, and a
// folder missing a later file says which one; otherwise the installed copy plays, from any
// working folder.

#include <string>

struct ShowChoice;

// The installed copy of the built-in show's files (share/sarvelin/show, InstalledFiles.h); empty
// when there is none.
std::string installedShowFolder();

// Whether the folder holds the built-in show's files: the script's first file is there.
bool holdsBuiltinShow(const std::string& folder);

// For the built-in show (no script, no folder chosen): the installed folder becomes the show's
// folder when the working folder does not hold the script's first file and installedCopy is not
// empty. Any other choice is left as it is.
void findBuiltinShowFiles(ShowChoice& show, const std::string& installedCopy);
