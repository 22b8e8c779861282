/*
 * Finds the script line of each event record by watching the lists grow during the timeline pass.
 * After a command, each list's tail is compared with the one seen last, and a new tail is noted
 * with the command's line. This relies on a command appending at most one record to a list.
 */
#include "chart/EventLines.h"

#include "timeline/Demo.h"
#include "timeline/ScriptScanner.h"

std::array<EventList*, 11> eventLists(Demo& demo)
{
    return {&demo.playScenes,    &demo.crossfades, &demo.switchKeys,       &demo.pictureLayers,
            &demo.fades,         &demo.sceneSettings, &demo.rotTextures,   &demo.renderInPictures,
            &demo.rotatePictures, &demo.showTexts,  &demo.switchMusics};
}

EventLines::EventLines(Demo& demo, std::string_view script) : demo_(demo), script_(script), lines_(script) {}

void EventLines::commandCarriedOut(size_t wordPosition)
{
    const int32_t line = lines_.lineAt(wordPosition);
    for (EventList* list : eventLists(demo_)) {
        // A list met for the first time gets a null entry, so its first record counts as new.
        const ListItem*& seen = tails_[list];
        if (list->tail != seen) {
            eventLines_[list->tail] = line;
            seen = list->tail;
        }
    }
    ScriptScanner scanner(script_, wordPosition);
    char word[scriptFieldSize];
    if (!scanner.word(word))
        return;
    if (equalsIgnoringCase(word, "exit"))
        exitLine = line;
    else if (equalsIgnoringCase(word, "playmusic"))
        playMusicLine = line;
}

int32_t EventLines::lineOf(const ListItem* event) const
{
    const auto found = eventLines_.find(event);
    return found == eventLines_.end() ? 0 : found->second;
}
