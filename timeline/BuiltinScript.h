#pragma once
// The show's script, built into the program: the loading commands that name every resource, then
// the timeline. Lines end with CR LF.

#include <string_view>

extern const char builtinScript[];

// The name the built-in script goes by in messages that name a script line.
constexpr std::string_view builtinScriptName = "<built-in>";

// The file the script loads first. A folder that holds it is taken to hold the show's files.
constexpr std::string_view builtinScriptFirstFile = "data\\black.lws";
