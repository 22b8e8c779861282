#pragma once
// Text files as authors write them. The show's readers of text (scripts, keymaps, texts) expect
// lines ending in CR LF; a file from any editor may instead have LF or lone CR line ends, or open
// with a UTF-8 byte-order mark. Each reader hands its text through here first.

#include <string>
#include <string_view>
#include <vector>

namespace sys {

// The text without a leading UTF-8 byte-order mark, every line end (LF, CR LF or a lone CR) made
// CR LF. A text already in that form comes back unchanged.
std::string withCrLfLineEnds(std::string_view text);

// The lines of a text as withCrLfLineEnds reads them, without their line ends; a last line without
// one is a line too.
std::vector<std::string> textLines(std::string_view text);

}  // namespace sys
