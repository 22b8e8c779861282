#pragma once
// Which show a program plays, chosen on its command line the same way by the player and every
// tool: the built-in show (its files from the working folder or the installed copy,
// BuiltinShowFiles.h); a script file (--script FILE), whose files are named from the working
// folder; or a show folder (--show DIR), which holds show.txt and the files it names, named from
// DIR whatever the working folder. Given both, the script is FILE and its files are named from
// DIR. The tools also take a script file or a show folder as their one argument without an option.
//
// A program reads its options, settles the choice, makes the paths of its own outputs absolute
// (they are named from where it was started) and then enters the show's folder: from there on,
// every path the script names opens as written.

#include <string>
#include <vector>

struct ShowChoice {
    std::string scriptFile;     // empty: the built-in script
    std::string folder;         // the show's folder; empty: the working folder
};

enum class OptionTaken {
    No,         // not an option of the show's
    Yes,        // taken, with its value; the index is on the last argument taken
    Failed,     // the option is the show's but wrong: the reason is in *error
};

// Reads --show DIR or --script FILE at arguments[index], and with positional also an argument that
// is no option (a folder for --show, anything else for --script). A second script or folder fails.
OptionTaken takeShowOption(const std::vector<std::string>& arguments, size_t& index, bool positional,
                           ShowChoice& show, std::string* error);

// Once every argument is read: the built-in show's files are found (BuiltinShowFiles.h); a folder
// must exist and be readable, and a folder given without a
// script must hold show.txt, which becomes the script. The script's path is then one that opens
// from inside the folder. False, with the reason in *error, otherwise.
bool settleShowChoice(ShowChoice& show, std::string* error);

// A path given on the command line, as it opens from any working folder.
std::string fromStartingFolder(const std::string& path);

// A path that opens from inside the show's folder, as named from where the program was started:
// what messages call it.
std::string namedFromStart(const ShowChoice& show, const std::string& path);

// Makes the show's folder the working folder (nothing when it has none).
bool enterShowFolder(const ShowChoice& show, std::string* error);
