#pragma once
// Loading: the driver that the shell runs once before the first frame, and the loading pass it
// runs, which carries out every loading command of the script in order and redraws the progress
// figure after each one.
//
// Loading-pass lines: blanks, CRs and LFs before a command word are skipped; a word that is not a
// loading command (a timed command, a comment, anything else) skips its line. A command's fields
// are separated by blanks and tabs: a name is one word, a file name is the whole rest of the line
// up to the CR, blanks included. A name or file name longer than 255 characters fails the load. A
// last line without CR LF ends the pass: loadscene, loadkeys, loadpic, loadpict, loadmod and
// loadstream there are not carried out; the other commands are, without a progress figure.

//
// A failure does not end the process: the pass stops at the failed command and hands back a
// ScriptProblem naming its line, command word, name and reason; its caller decides.

#include "layers/LoadingProgress.h"
#include "timeline/ScriptProblem.h"

#include <optional>
#include <string_view>
#include <vector>

// The loading command words the pass knows, in lower case (a script may write them in any case).
std::vector<std::string_view> loadingCommandWords();

class Demo;
class LoadCommands;

// What the loading driver has to tell its caller.
struct LoadReport {
    ScriptProblem failure;                      // what stopped loading, when the driver failed
    std::optional<ScriptProblem> lineLimit;     // the timeline pass stopped at its line limit
};

// Carries out the loading commands of demo.script. False when a command failed; failure then
// says which and why. Nothing after the failed command is carried out.
bool runLoadingPass(Demo& demo, LoadCommands& commands, ScriptProblem& failure);

// The loading driver: the 1 x 1 probe surface, the script, the timeline pass, the crossfader
// (only when the script crossfades), the loading font, the loading pass, the fader, one draw of
// every picture, and last the commands' prepareDrawing. False when the probe surface or the
// crossfader cannot be made or the pass fails, with report.failure saying why. The script ends at
// its first zero byte.
bool runLoadingDriver(Demo& demo, LoadCommands& commands, std::string_view script, LoadReport& report);
