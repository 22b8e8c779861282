#pragma once
// The checks of the timeline once both passes have run: every name a timed command uses against
// what the loading commands define (with a suggestion for a near miss), render-in-picture into a
// picture that createpic did not make, events that can never show, files named by switchmusic,
// characters of a text that its keymap does not define, loadpica pictures without alpha, and a
// script without an exit.

#include "chart/EventLines.h"
#include "tools/check/Findings.h"
#include "tools/check/LoadCheck.h"

#include <string>

class Demo;

void checkTimeline(Demo& demo, const EventLines& lines, const CheckLoadCommands& loaded,
                   const std::string& scriptName, Findings& findings);
