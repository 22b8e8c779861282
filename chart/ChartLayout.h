#pragma once
// The chart's picture at a size and a range: coloured rectangles and text labels in pixels, in
// the order they are drawn. From the top: a ruler in seconds and ticks, the waveform of the
// show's sound, then one row per kind of event, each event where it falls; over them the beat
// grid, the loop range, the bookmarks and the playhead. The names of the rows stand in a column
// at the left. The picture is plain data, so that a device can draw it, a file can hold it and
// tests can read where each thing falls.

#include "chart/ChartView.h"
#include "chart/ShowTimeline.h"

#include <cstdint>
#include <string>
#include <vector>

class Waveform;

struct ChartRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    uint32_t color = 0;         // 0xAARRGGBB
};

struct ChartLabel {
    float x = 0.0f;             // the text's top left
    float y = 0.0f;
    uint32_t color = 0;
    std::string text;
};

struct ChartPicture {
    std::vector<ChartRect> rects;
    std::vector<ChartLabel> labels;     // drawn after every rectangle
};

// Where the chart lies on the screen and how high its rows are.
struct ChartGeometry {
    static constexpr int32_t waveformRows = 2;
    static constexpr int32_t rows = 1 + waveformRows + chartRowCount;   // with the ruler

    int32_t top = 0;                // the chart's first row of pixels
    int32_t width = 0;
    int32_t rowHeight = 18;
    int32_t textHeight = 12;        // the labels' font height
    float characterWidth = 7.0f;    // a character's width, on average, to fit labels
    int32_t nameWidth = 0;          // the column of row names

    int32_t height() const { return rowHeight * rows; }
    int32_t waveformTop() const { return top + rowHeight; }
    int32_t rowTop(ChartRow row) const { return top + rowHeight * (1 + waveformRows + static_cast<int32_t>(row)); }
    // The view of the whole chart on the track right of the names.
    ChartView wholeView(double endTick) const;
};

// The geometry for a font of that height, a character of that width, at the top row of pixels.
ChartGeometry chartGeometry(int32_t top, int32_t width, int32_t textHeight, float characterWidth);

struct Bookmark {
    int32_t tick = 0;
    std::string name;           // may be empty
};

// What the preview lays over the events.
struct ChartMarks {
    double playhead = -1.0;             // -1: none
    bool hasLoop = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    bool looping = false;
    std::vector<Bookmark> bookmarks;
    const ChartEvent* highlighted = nullptr;    // the event under the mouse
    double beatsPerMinute = 0.0;        // 0: no beat grid
    double beatOffset = 0.0;            // the tick of a first beat (of a bar)
};

// The waveform may be null (no sound, or not decoded yet).
ChartPicture layoutChart(const ShowTimeline& timeline, const Waveform* waveform, const ChartGeometry& geometry,
                         const ChartView& view, const ChartMarks& marks);

// The playhead alone, as layoutChart draws it: for a chart drawn once and kept while only the
// playhead moves.
ChartPicture layoutPlayhead(const ChartGeometry& geometry, const ChartView& view, double tick);

// Whether two sets of marks draw the same, the playhead aside.
bool sameMarksBesidesPlayhead(const ChartMarks& a, const ChartMarks& b);

// The rows of pixels the waveform's bar in the column fills, for a peak from 0 to 1.
struct WaveformBar {
    float top = 0.0f;
    float bottom = 0.0f;
};
WaveformBar waveformBar(const ChartGeometry& geometry, double peak);
