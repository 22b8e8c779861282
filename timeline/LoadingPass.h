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

#include "layers/LoadingProgress.h"

#include <string_view>

class Demo;
class LoadCommands;

// Carries out the loading commands of demo.script. False when a command failed.
bool runLoadingPass(Demo& demo, LoadCommands& commands);

// The loading driver: the 1 x 1 probe surface, the script, the timeline pass, the crossfader
// (only when the script crossfades), the loading font, the loading pass, the fader, one draw of
// every picture, and last the commands' prepareDrawing. False when the probe surface cannot be
// made or the pass fails. The script ends at its first zero byte.
bool runLoadingDriver(Demo& demo, LoadCommands& commands, std::string_view script);
