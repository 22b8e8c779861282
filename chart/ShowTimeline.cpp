/*
 * Reads a script into plain data for the chart. readShowTimeline runs the timeline pass with an
 * EventLines listening, then the loading pass with commands that only note the music. chartScenes
 * and chartSpans copy the records into ChartEvents while the event lists still exist; after that
 * the lists are released, the events sorted by row and the end of the chart settled. eventAt later
 * searches those events for the one at a tick of a row.
 */
#include "chart/ShowTimeline.h"

#include "chart/EventLines.h"
#include "timeline/Demo.h"
#include "timeline/Events.h"
#include "timeline/LoadCommands.h"
#include "timeline/LoadingPass.h"
#include "timeline/TimelinePass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// What one event list gives the chart: the event's row, span and label.
void chartScenes(Demo& demo, const EventLines& lines, std::vector<ChartEvent>& events)
{
    // Gathered apart from the other events, so that the sort and the search for the next start see
    // scenes alone.
    std::vector<ChartEvent> scenes;
    for (ListItem* item = demo.playScenes.head; item; item = item->next) {
        const auto* event = static_cast<PlaySceneEvent*>(item);
        // The end is provisional until the loop below sets it. The third tick is the end of the
        // blend, here equal to the start because a plain scene has none.
        scenes.push_back({ChartRow::Scenes, event->start, event->start, event->start, event->sceneName,
                          lines.lineOf(item)});
    }
    for (ListItem* item = demo.crossfades.head; item; item = item->next) {
        const auto* event = static_cast<CrossfadeEvent*>(item);
        scenes.push_back({ChartRow::Scenes, event->start, event->start, std::max(event->start, event->end),
                          event->sceneName, lines.lineOf(item)});
    }
    // Stable, so of two scenes with the same start a played one stays before a crossfaded one.
    std::stable_sort(scenes.begin(), scenes.end(),
                     [](const ChartEvent& a, const ChartEvent& b) { return a.start < b.start; });
    // Each lasts until a later-starting one takes over, or until the exit.
    for (size_t i = 0; i < scenes.size(); ++i) {
        // With scenes at 0, 400 and 400 and the exit at 1000, the first ends at 400 and both
        // others at 1000, since an equal start does not end a scene.
        int32_t end = demo.exitTick;
        for (size_t j = i + 1; j < scenes.size(); ++j)
            if (scenes[j].start > scenes[i].start) {
                end = scenes[j].start;
                break;
            }
        // Keeps the end from falling before the start when the exit comes earlier or is -1 for
        // none, and lets a scene cover its whole blend even if another starts during it.
        scenes[i].end = std::max({end, scenes[i].start, scenes[i].blendEnd});
    }
    events.insert(events.end(), scenes.begin(), scenes.end());
}

// The mask drops the alpha byte, so there are six digits at most and they fit the buffer with
// their terminator: 0xFF00FF00 reads "00FF00".
std::string hexColour(uint32_t colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFFu);
    return text;
}

void chartSpans(Demo& demo, const EventLines& lines, std::vector<ChartEvent>& events)
{
    // An end before the start is raised to the start, which makes the event a moment. Passing the
    // start again as the blend's end marks it as having no blend.
    const auto add = [&](ChartRow row, const ListItem* item, int32_t start, int32_t end, std::string label) {
        events.push_back({row, start, std::max(start, end), start, std::move(label), lines.lineOf(item)});
    };
    for (ListItem* item = demo.renderInPictures.head; item; item = item->next) {
        const auto* event = static_cast<RenderInPictureEvent*>(item);
        add(ChartRow::RenderInPicture, item, event->start, event->end,
            std::string(event->sceneName) + " > " + event->pictureName);
    }
    for (ListItem* item = demo.pictureLayers.head; item; item = item->next) {
        const auto* event = static_cast<PictureLayerEvent*>(item);
        add(ChartRow::PicturesAndTexts, item, event->start, event->end, event->pictureName);
    }
    for (ListItem* item = demo.rotatePictures.head; item; item = item->next) {
        const auto* event = static_cast<RotatePictureEvent*>(item);
        add(ChartRow::PicturesAndTexts, item, event->start, event->end, std::string("turn ") + event->pictureName);
    }
    for (ListItem* item = demo.showTexts.head; item; item = item->next) {
        const auto* event = static_cast<TextEvent*>(item);
        // Quotes tell a literal text from one that is not.
        add(ChartRow::PicturesAndTexts, item, event->start, event->end,
            event->literal ? "\"" + std::string(event->text) + "\"" : std::string(event->text));
    }
    for (ListItem* item = demo.fades.head; item; item = item->next) {
        const auto* event = static_cast<FadeEvent*>(item);
        add(ChartRow::Fades, item, event->start, event->end,
            (event->direction == FadeTo ? "to " : "from ") + hexColour(event->color));
    }
    for (ListItem* item = demo.switchKeys.head; item; item = item->next) {
        const auto* event = static_cast<SwitchKeysEvent*>(item);
        // The start is given as the end too, so the switch is charted as a moment.
        add(ChartRow::SceneChanges, item, event->start, event->start, std::string("keys ") + event->keysSceneName);
    }
    for (ListItem* item = demo.sceneSettings.head; item; item = item->next) {
        const auto* event = static_cast<SceneSettingEvent*>(item);
        // Any kind other than the first two reads as slowflares, so a further kind would need a
        // case of its own.
        const char* what = event->kind == HideTransparentInFog ? "hidetranspinfog "
                           : event->kind == FlareSize          ? "flaresize "
                                                               : "slowflares ";
        add(ChartRow::SceneChanges, item, event->start, event->start, what + std::string(event->sceneName));
    }
    for (ListItem* item = demo.rotTextures.head; item; item = item->next) {
        const auto* event = static_cast<RotTextureEvent*>(item);
        add(ChartRow::SceneChanges, item, event->start, event->end, std::string("turn ") + event->surfaceName);
    }
    for (ListItem* item = demo.switchMusics.head; item; item = item->next) {
        const auto* event = static_cast<SwitchMusicEvent*>(item);
        add(ChartRow::Music, item, event->start, event->start, event->fileName);
    }
}

// Loading commands that load nothing and only note the music, the last one loaded.
class MusicNotingCommands final : public LoadCommands {
public:
    std::string file;
    bool module = false;

    // The loading commands report success and leave the error text alone, though nothing is
    // loaded.
    bool loadScene(Demo&, const char*, const char*, std::string&) override { return true; }
    bool loadKeys(Demo&, const char*, const char*, std::string&) override { return true; }
    bool loadPic(Demo&, const char*, const char*, std::string&) override { return true; }
    bool loadPict(Demo&, const char*, uint32_t, const char*, std::string&) override { return true; }
    bool loadPica(Demo&, const char*, const char*, std::string&) override { return true; }
    bool loadAlpha(Demo&, const char*, const char*, std::string&) override { return true; }
    bool loadText(Demo&, const char*, const char*, std::string&) override { return true; }
    bool loadKeymap(Demo&, const char*, const char*, std::string&) override { return true; }
    bool setFont(Demo&, const char*, const char*, std::string&) override { return true; }
    bool createPic(Demo&, const char*, std::string&) override { return true; }
    bool loadMod(Demo&, const char* name, std::string&) override { return note(name, true); }
    bool loadStream(Demo&, const char* name, std::string&) override { return note(name, false); }
    void createLoadingFont(Demo&) override {}
    void drawLoadingText(Demo&, float, float, uint32_t, const char*) override {}
    bool setUpCrossfader(Demo&, std::string&) override { return true; }
    void setUpFader(Demo&) override {}
    void touchPicture(Demo&, Picture&) override {}

private:
    // Name and flag are replaced together, so they belong to the same command.
    bool note(const char* name, bool isModule)
    {
        file = name;
        module = isModule;
        return true;
    }
};

// Splits at line feeds and drops a carriage return before them. Empty lines in the middle are
// kept, so a line's index plus one is its number; a line feed at the very end does not start
// another line.
std::vector<std::string> splitLines(std::string_view script)
{
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < script.size()) {
        size_t end = script.find('\n', from);
        if (end == std::string_view::npos)
            end = script.size();
        std::string line(script.substr(from, end - from));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        from = end + 1;
    }
    return lines;
}

}  // namespace

// The longest name has 17 characters. At 7 pixels a character it fits the name column
// chartGeometry sets aside, with room for 18 after the margins; a longer one may be cut.
const char* chartRowName(ChartRow row)
{
    switch (row) {
    case ChartRow::Scenes: return "scenes";
    case ChartRow::RenderInPicture: return "render in picture";
    case ChartRow::PicturesAndTexts: return "pictures, texts";
    case ChartRow::Fades: return "fades";
    case ChartRow::SceneChanges: return "keys, settings";
    case ChartRow::Music: return "music";
    case ChartRow::Exit: return "exit";
    }
    return "";
}

// Lines count from 1. The 0 that lineOf gives for an unknown record yields an empty string, as
// does a number past the end.
std::string ShowTimeline::lineText(int32_t line) const
{
    return line >= 1 && static_cast<size_t>(line) <= lines.size() ? lines[static_cast<size_t>(line) - 1]
                                                                   : std::string();
}

ShowTimeline readShowTimeline(std::string_view script)
{
    // Ends the script at its first zero byte, so the lines and both passes see the same text.
    // Without one, find returns npos and the whole script stays.
    script = script.substr(0, script.find('\0'));
    ShowTimeline timeline;
    timeline.lines = splitLines(script);

    Demo demo;
    demo.script = script;
    // Must be built on the same script the pass reads, because the pass reports commands by their
    // position in it.
    EventLines lines(demo, script);
    runTimelinePass(demo, script, &lines);
    timeline.exitTick = demo.exitTick;
    timeline.playMusicTick = demo.playMusicTick;
    MusicNotingCommands music;
    ScriptProblem ignored;
    // Run for its music commands alone; a problem it reports is dropped and the timeline is still
    // returned.
    runLoadingPass(demo, music, ignored);
    timeline.musicFile = music.file;
    timeline.musicIsModule = music.module;
    for (ListItem* item = demo.switchMusics.head; item; item = item->next) {
        const auto* event = static_cast<SwitchMusicEvent*>(item);
        timeline.musicSwitches.push_back({event->start, event->fileName});
    }

    chartScenes(demo, lines, timeline.events);
    chartSpans(demo, lines, timeline.events);
    // Compared with -1 and not with 0, since music may start at tick 0.
    if (demo.playMusicTick != -1)
        timeline.events.push_back({ChartRow::Music, demo.playMusicTick, demo.playMusicTick, demo.playMusicTick,
                                   "playmusic", lines.playMusicLine});
    if (demo.exitTick != -1)
        timeline.events.push_back({ChartRow::Exit, demo.exitTick, demo.exitTick, demo.exitTick, "exit",
                                   lines.exitLine});
    // The events hold copies by now. The line lookup goes by the address of a record, so it has to
    // be finished before this.
    releaseEventLists(demo);

    // Stable, so each row keeps the order of adding: scenes stay sorted by start, and playmusic
    // follows the music switches.
    std::stable_sort(timeline.events.begin(), timeline.events.end(),
                     [](const ChartEvent& a, const ChartEvent& b) { return a.row < b.row; });
    // An exit at tick 0 would leave the chart no length, so it is treated like a missing one and
    // the end comes from the events.
    if (timeline.exitTick > 0) {
        timeline.endTick = timeline.exitTick;
    } else {
        for (const ChartEvent& event : timeline.events)
            timeline.endTick = std::max(timeline.endTick, std::max(event.end, event.blendEnd));
        // The last scene of a show without an exit plays on to the end of the chart.
        int32_t lastStart = -1;
        for (const ChartEvent& event : timeline.events)
            if (event.row == ChartRow::Scenes)
                lastStart = std::max(lastStart, event.start);
        // Without an exit, a last scene at 300 got 300 as its end in chartScenes; if a fade runs
        // to 500, the scene is stretched to 500. Scenes that share the last start are all
        // stretched.
        for (ChartEvent& event : timeline.events)
            if (event.row == ChartRow::Scenes && event.start == lastStart)
                event.end = std::max(event.end, timeline.endTick);
    }
    return timeline;
}

// An event with a length that covers the tick wins over a moment nearby, however close. The result
// points into timeline.events, so it lasts only as long as that vector is left unchanged, and it
// is null when nothing is found.
const ChartEvent* eventAt(const ShowTimeline& timeline, ChartRow row, double tick, double slack)
{
    const ChartEvent* covering = nullptr;
    const ChartEvent* nearest = nullptr;
    double nearestDistance = slack;
    for (const ChartEvent& event : timeline.events) {
        if (event.row != row)
            continue;
        // The end is not part of the span: where one scene ends and the next starts at 400, tick
        // 400 finds the second. Of several that cover the tick the latest start wins, and on a tie
        // the later in the list.
        if (event.end > event.start && tick >= event.start && tick < event.end) {
            if (!covering || event.start >= covering->start)
                covering = &event;
        } else if (event.end == event.start) {
            const double distance = std::fabs(tick - event.start);
            // The limit shrinks to the best distance so far, beginning at slack, which itself
            // still counts. Of moments equally far away the later in the list wins: with slack 5,
            // tick 103 lies 3 from both 100 and 106 and gives whichever comes last.
            if (distance <= nearestDistance) {
                nearest = &event;
                nearestDistance = distance;
            }
        }
    }
    return covering ? covering : nearest;
}
