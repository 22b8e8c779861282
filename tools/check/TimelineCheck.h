#pragma once
// The checks of the timeline once both passes have run: every name a timed command uses against
// what the loading commands define (with a suggestion for a near miss), render-in-picture into a
// picture that createpic did not make, events that can never show, files named by switchmusic,
// characters of a text that its keymap does not define, loadpica pictures without alpha, and a
// script without an exit.

#include "timeline/TimelinePass.h"
#include "tools/check/Findings.h"
#include "tools/check/LoadCheck.h"

#include <map>
#include <string>

class Demo;
class ListItem;

// The script line of every event record the timeline pass appends, and of the exit it reads.
class EventLines final : public TimelineListener {
public:
    EventLines(Demo& demo, std::string_view script);

    void commandCarriedOut(size_t wordPosition) override;

    int32_t lineOf(const ListItem* event) const;
    int32_t exitLine = 0;
    int32_t playMusicLine = 0;

private:
    Demo& demo_;
    std::string_view script_;
    ScriptLines lines_;
    std::map<const ListItem*, int32_t> eventLines_;
    std::map<const void*, const ListItem*> tails_;  // by list: the tail seen last
};

void checkTimeline(Demo& demo, const EventLines& lines, const CheckLoadCommands& loaded,
                   const std::string& scriptName, Findings& findings);
