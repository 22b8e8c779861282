#pragma once
// Script files as authors write them. The script's scanning rules expect lines ending in CR LF, as
// the built-in script's do; a file from any editor may instead have LF line ends or open with a
// UTF-8 byte-order mark. Every tool that reads a script file reads it through here, so the text it
// hands to the passes has exactly the built-in script's form.

#include <string>
#include <string_view>

// The text without a leading UTF-8 byte-order mark, every line end (LF, CR LF or a lone CR) made
// CR LF. A text already in that form comes back unchanged.
std::string normaliseScriptText(std::string_view text);

// Reads the file at path (a path of this system, not the script's own form) and normalises it.
// On failure, why says what went wrong, for example "no such file".
bool readScriptFile(const std::string& path, std::string* text, std::string* why);
