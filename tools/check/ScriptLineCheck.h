#pragma once
// The checks of a script read line by line, as the two passes read it: command words, and the
// fields of each timed command scanned field by field the way the timeline pass scans them, so
// that a field that does not scan, a number with characters stuck to it or a decimal comma is
// reported with what stood there and the value the show uses instead. Also a last line without a
// line end, and repeat blocks that do not pair up.

#include "tools/check/Findings.h"

#include <string>
#include <string_view>

// script is the text as the passes see it (line ends CR LF); scriptName names it in findings.
void checkScriptLines(std::string_view script, const std::string& scriptName, Findings& findings);
