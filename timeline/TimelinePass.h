#pragma once
// The timeline pass: reads every timed command of the script into an event record with absolute
// ticks and appends it to its list in the Demo, so that lists keep script order. Times in the
// script are relative to a running base, moved by timeadd and by repeat blocks. The pass runs once,
// before anything is loaded, and cannot fail: a malformed line gives a record with the fields that
// could be read, and names are not checked here (the sequencer looks them up every frame).

#include "timeline/ScriptProblem.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class Demo;

// The timed command words the pass knows, in lower case (a script may write them in any case).
std::vector<std::string_view> timedCommandWords();

// A script that would make the pass read more lines than this (a repeat block with an enormous
// count) is read only this far.
constexpr int32_t timelineLineLimit = 100000;

// Told of every timed command the pass carries out, as it goes: where the command's word starts in
// the script. A command read again in a repeat block is told again. The show needs none; a tool
// that reports by script line does.
class TimelineListener {
public:
    virtual ~TimelineListener() = default;
    virtual void commandCarriedOut(size_t wordPosition) = 0;
};

// Reads the script's timed commands into the demo's event lists. Returns a notice when the pass
// stopped at the line limit: on the line of the repeat whose block reached it (or, with no block
// open, on the line where reading stopped), saying that the rest was not read. The show plays on.
// A smaller limit keeps a tool that reads many scripts fast; the show reads with the one above.
std::optional<ScriptProblem> runTimelinePass(Demo& demo, std::string_view script,
                                             TimelineListener* listener = nullptr,
                                             int32_t lineLimit = timelineLineLimit);
