#pragma once
// The show's timeline as a chart reads it: every timed command of a script as an event in one of a
// few rows, at the absolute ticks the timeline pass gives it (timeadd and repeat blocks included),
// with the script line that made it. Scenes have no end of their own: each playscene or crossfade
// lasts until a later-starting one takes over, or until the exit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ChartRow : int32_t {
    Scenes,             // playscene and crossfade
    RenderInPicture,    // renderinpic
    PicturesAndTexts,   // showpic, addpic, rotatepic, showtext
    Fades,              // fadeto, fadefrom
    SceneChanges,       // switchkeys, hidetranspinfog, flaresize, slowflares, rottexture
    Music,              // playmusic, switchmusic
    Exit,
};
constexpr int32_t chartRowCount = 7;

// The row's name as the chart writes it: "scenes", "render in picture", ...
const char* chartRowName(ChartRow row);

struct ChartEvent {
    ChartRow row = ChartRow::Scenes;
    int32_t start = 0;
    int32_t end = 0;            // equal to start for an event of one moment
    int32_t blendEnd = 0;       // a crossfade blends from start to here; start for any other event
    std::string label;          // the scene, picture, text or file it names
    int32_t line = 0;           // the script line, from 1
};

struct ShowTimeline {
    std::vector<ChartEvent> events;     // by row, then in script order
    int32_t exitTick = -1;              // -1: none
    int32_t playMusicTick = -1;         // -1: none
    int32_t endTick = 1;                // the exit, or the latest tick any event reaches; above 0
    std::vector<std::string> lines;     // the script's lines, without their line ends

    // The sound: the music the loading commands load (the last loadmod or loadstream), started
    // at the play-music tick, and each switchmusic's stream from its tick. Files as written.
    std::string musicFile;              // empty: none
    bool musicIsModule = false;
    struct MusicSwitch {
        int32_t tick = 0;
        std::string file;
    };
    std::vector<MusicSwitch> musicSwitches;     // in script order

    // The script line's text, empty for a line the script does not have.
    std::string lineText(int32_t line) const;
};

// Runs the timeline pass over the script (up to its first zero byte) and charts its events, and
// the loading pass to learn which music it loads (nothing is loaded or read).
ShowTimeline readShowTimeline(std::string_view script);

// The event of the row that covers the tick, or, when none does, the one-moment event nearest to
// it within `slack` ticks; the latest-starting wins. Null when there is none.
const ChartEvent* eventAt(const ShowTimeline& timeline, ChartRow row, double tick, double slack);
