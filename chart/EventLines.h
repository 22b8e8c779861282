#pragma once
// The script line of every event record the timeline pass appends, and of the exit and the
// play-music tick it reads: a listener of the pass for tools that speak of events by line.

#include "timeline/ScriptProblem.h"
#include "timeline/TimelinePass.h"

#include <array>
#include <map>
#include <string_view>

class Demo;
class EventList;
class ListItem;

// Every event list of the Demo, in the order the timeline pass's table lists them.
std::array<EventList*, 11> eventLists(Demo& demo);

class EventLines final : public TimelineListener {
public:
    EventLines(Demo& demo, std::string_view script);

    void commandCarriedOut(size_t wordPosition) override;

    // The line of an event record, 0 for one the pass did not tell of.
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
