/*
 * Lays out the chart as a list of rectangles and labels in pixels, without touching a device.
 * layoutChart wraps an empty picture in a Painter and passes that to the draw functions in turn;
 * later rectangles cover earlier ones, so the order of the calls is the order of the layers. The
 * geometry gives rows and heights, the view turns ticks into columns, and both are only read.
 * layoutPlayhead goes through the same playhead code alone, so a chart that is kept can have its
 * playhead drawn apart.
 */
#include "chart/ChartLayout.h"

#include "chart/Waveform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t backgroundColor = 0xFF101418u;     // opaque: the chart never depends on what is under it
constexpr uint32_t nameColumnColor = 0xF00A0C10u;
constexpr uint32_t nameColor = 0xFFA8B0BCu;
constexpr uint32_t separatorColor = 0x30FFFFFFu;
constexpr uint32_t rulerColor = 0xFF8890A0u;
constexpr uint32_t waveformColor = 0xFF50B8A0u;
constexpr uint32_t beatColor = 0x28FFFFFFu;
constexpr uint32_t barColor = 0x60FFFFFFu;
constexpr uint32_t loopColor = 0x303C78FFu;
constexpr uint32_t loopOffColor = 0x14FFFFFFu;
constexpr uint32_t loopEdgeColor = 0xFF5C90FFu;
constexpr uint32_t bookmarkColor = 0xFFFFD040u;
constexpr uint32_t playheadColor = 0xFFFF4040u;
constexpr uint32_t labelColor = 0xFFFFFFFFu;
constexpr uint32_t highlightColor = 0xFFFFFFFFu;

// Each row's colours; scenes take turns between two so that neighbours stand apart.
constexpr uint32_t rowColors[chartRowCount][2] = {
    {0xFF3A5F9Au, 0xFF4E7BB8u},     // scenes
    {0xFF7A4E9Eu, 0xFF7A4E9Eu},     // render in picture
    {0xFF3F8A5Au, 0xFF3F8A5Au},     // pictures and texts
    {0xFF8A6A3Au, 0xFF8A6A3Au},     // fades
    {0xFF6A6A74u, 0xFF6A6A74u},     // keys and settings
    {0xFF2F8F94u, 0xFF2F8F94u},     // music
    {0xFFB03A3Au, 0xFFB03A3Au},     // exit
};
constexpr uint32_t blendColor = 0xFF9BB8E0u;    // a crossfade's blend

// The ruler's step in ticks: the smallest of these whose marks stand far enough apart.
constexpr int32_t rulerSteps[] = {1, 2, 5, 10, 20, 40, 100, 200, 400, 600, 1200, 2400, 6000, 12000, 36000};

// Appends to a picture it does not own and keeps references to the picture, the geometry and the
// view, so all three must outlive it.
class Painter {
public:
    Painter(ChartPicture& picture, const ChartGeometry& geometry, const ChartView& view)
        : picture_(picture), geometry_(geometry), view_(view)
    {
    }

    void rect(double left, double top, double right, double bottom, uint32_t color)
    {
        // Empty and inverted rectangles are dropped here, which trackRect relies on: a span from
        // 20 to 100 cut to a track from 140 to 1000 becomes 140 to 100 and vanishes.
        if (right > left && bottom > top)
            picture_.rects.push_back({static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                                      static_cast<float>(bottom), color});
    }
    // A rectangle cut to the track.
    void trackRect(double left, double top, double right, double bottom, uint32_t color)
    {
        rect(std::max(left, view_.left), top, std::min(right, view_.right), bottom, color);
    }
    // A vertical line one pixel wide (width wide) at the tick, when it is on the track.
    void line(double tick, double top, double bottom, uint32_t color, double width = 1.0)
    {
        // Centres the line on the tick and snaps it to whole pixels. At column 200.4 a width of 1
        // starts at 200; a width of 2 starts at floor(199.9) = 199 and fills columns 199 and 200.
        const double x = std::floor(view_.xOf(tick) - (width - 1.0) / 2.0);
        if (x >= view_.left - 0.5 && x < view_.right)
            trackRect(x, top, x + width, bottom, color);
    }
    // A label cut, by whole characters, to the room it has; none where its line would reach
    // outside the chart (rows too low for the font).
    void label(double x, double y, double room, uint32_t color, const std::string& text)
    {
        // The average character width stands in for measuring the text: 50 pixels at 7 a character
        // let 7 characters through. Negative room counts as none, since a negative number must not
        // reach the cast to size_t.
        const auto fits = static_cast<size_t>(std::max(0.0, std::floor(room / geometry_.characterWidth)));
        if (fits == 0 || text.empty() || geometry_.rowHeight < geometry_.textHeight || y < geometry_.top ||
            y + geometry_.textHeight > geometry_.top + geometry_.height())
            return;
        picture_.labels.push_back(
            {static_cast<float>(x), static_cast<float>(y), color, fits >= text.size() ? text : text.substr(0, fits)});
    }

    // Centres the font's line in the row; the row height from chartGeometry leaves two pixels
    // above and two below.
    double textTop(double rowTop) const { return rowTop + (geometry_.rowHeight - geometry_.textHeight) / 2.0; }

private:
    ChartPicture& picture_;
    const ChartGeometry& geometry_;
    const ChartView& view_;
};

// Twenty ticks make a second. Tick 1300 is 65 seconds and reads "1:05  1300"; tick 1310 falls
// between whole seconds and reads as its number alone.
std::string rulerText(int64_t tick)
{
    const int64_t seconds = tick / 20;
    char text[64];
    if (tick % 20 == 0)
        std::snprintf(text, sizeof text, "%lld:%02lld  %lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60), static_cast<long long>(tick));
    else
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(tick));
    return text;
}

void drawRuler(Painter& painter, const ChartGeometry& geometry, const ChartView& view)
{
    const double pixelsPerTick = (view.right - view.left) / (view.to - view.from);
    const double wanted = geometry.characterWidth * 13.0;
    int64_t step = rulerSteps[std::size(rulerSteps) - 1];
    // The steps rise, so the first that fits is the smallest. With characters 7 pixels wide the
    // marks need 91 pixels; at half a pixel a tick, step 100 gives 50 and step 200 gives 100, so
    // 200 is taken.
    for (const int32_t candidate : rulerSteps)
        if (candidate * pixelsPerTick >= wanted) {
            step = candidate;
            break;
        }
    // Goes on where the table ends: at 0.001 pixels a tick, 36000 gives 36 pixels and 72000 gives
    // 72, so the step becomes 144000.
    while (step * pixelsPerTick < wanted)   // a show of many hours
        step *= 2;
    const double top = geometry.top;
    const double bottom = top + geometry.rowHeight;
    // Starts at the first multiple of the step that is not before the view, so marks stay on the
    // same ticks while the view pans: a view from 250 with step 200 starts at tick 400.
    for (auto tick = static_cast<int64_t>(std::ceil(view.from / static_cast<double>(step))) * step; tick <= view.to;
         tick += step) {
        painter.line(static_cast<double>(tick), bottom - geometry.rowHeight / 3.0, bottom, rulerColor);
        const double x = view.xOf(static_cast<double>(tick));
        // The room ends before the next mark, or at the track's right edge when that comes first.
        painter.label(x + 3.0, painter.textTop(top), std::min(view.right - x - 3.0, step * pixelsPerTick - 6.0),
                      rulerColor, rulerText(tick));
    }
}

void drawWaveform(Painter& painter, const Waveform& waveform, const ChartGeometry& geometry, const ChartView& view)
{
    for (auto x = static_cast<int32_t>(view.left); x < static_cast<int32_t>(view.right); ++x) {
        // Each column asks for the ticks from its own left edge to the next column's, so
        // neighbouring columns meet with no gap between them.
        const double peak = waveform.peakBetween(view.tickAt(x), view.tickAt(x + 1.0));
        if (peak <= 0.0)
            continue;
        const WaveformBar bar = waveformBar(geometry, peak);
        painter.rect(x, bar.top, x + 1.0, bar.bottom, waveformColor);
    }
}

void drawBeats(Painter& painter, const ChartMarks& marks, const ChartGeometry& geometry, const ChartView& view)
{
    // Written as a negation so that a NaN tempo is refused along with zero and negative ones.
    if (!(marks.beatsPerMinute > 0.0))
        return;
    // A minute is 1200 ticks, so 120 beats a minute give a beat of 10 ticks.
    const double beat = 1200.0 / marks.beatsPerMinute;
    const double pixelsPerBeat = beat * (view.right - view.left) / (view.to - view.from);
    // The grid thins out in two stages. At 2 pixels a beat only the bars remain, 8 pixels apart;
    // below 1 pixel a beat the bars too would crowd, and nothing is drawn.
    const bool beatsShown = pixelsPerBeat >= 4.0;
    if (pixelsPerBeat * 4.0 < 4.0)
        return;
    const double top = geometry.waveformTop();
    const double bottom = geometry.top + geometry.height();
    // Beats are counted from the offset, and k is negative for those before it. Each position is
    // worked out afresh from k, so rounding errors do not add up over a long show.
    const auto first = static_cast<int64_t>(std::ceil((view.from - marks.beatOffset) / beat));
    for (int64_t k = first; marks.beatOffset + k * beat <= view.to; ++k) {
        // Every fourth beat from the offset starts a bar. This holds before the offset too, as -4
        // % 4 is 0.
        const bool bar = k % 4 == 0;
        if (bar || beatsShown)
            painter.line(marks.beatOffset + k * beat, top, bottom, bar ? barColor : beatColor);
    }
}

// The columns each row's labels already take, so that a label never runs over another.
class LabelRoom {
public:
    // True, and the columns taken, when the label's columns are free in its row.
    bool take(ChartRow row, double left, double right)
    {
        // The first label to ask keeps its columns. Ranges that only touch do not clash: after 50
        // to 80 is taken, 80 to 100 is still free.
        std::vector<std::pair<double, double>>& taken = taken_[static_cast<size_t>(row)];
        for (const auto& [from, to] : taken)
            if (left < to && right > from)
                return false;
        taken.emplace_back(left, right);
        return true;
    }

private:
    std::vector<std::pair<double, double>> taken_[chartRowCount];
};

// Draws the events in the timeline's order, so within a row a later one covers an earlier one,
// while the earlier one has the first claim to label room.
void drawEvents(Painter& painter, const ShowTimeline& timeline, const ChartMarks& marks,
                const ChartGeometry& geometry, const ChartView& view)
{
    LabelRoom room;
    const auto label = [&](const ChartEvent& event, double x, double width) {
        // Claims the columns the text will fill, not the whole bar, and claims nothing when not
        // even one character fits, so a label that is not drawn does not block others.
        const double used = std::min(width, event.label.size() * static_cast<double>(geometry.characterWidth));
        if (used >= geometry.characterWidth && room.take(event.row, x, x + used))
            painter.label(x, painter.textTop(geometry.rowTop(event.row)), width, labelColor, event.label);
    };
    int32_t sceneIndex = 0;
    for (const ChartEvent& event : timeline.events) {
        const auto row = static_cast<int32_t>(event.row);
        // The index moves on before events outside the view are skipped, so a scene keeps its
        // colour while the view pans or zooms.
        const uint32_t color = rowColors[row][event.row == ChartRow::Scenes ? sceneIndex++ % 2 : 0];
        if (event.end < view.from || event.start > view.to)
            continue;
        const double top = geometry.rowTop(event.row) + 2.0;
        const double bottom = geometry.rowTop(event.row) + geometry.rowHeight - 1.0;
        double left = std::round(view.xOf(event.start));
        // Ends one pixel early so that a gap separates neighbours. A span from column 300.2 to
        // 302.4 rounds to 300 and 301, which is under two pixels, and is widened below to 299 and
        // 301.
        double right = std::round(view.xOf(event.end)) - 1.0;
        if (right - left < 2.0) {
            // A moment, or a span too short to see: a mark two pixels wide.
            left = std::round(view.xOf(event.start)) - 1.0;
            right = left + 2.0;
        }
        // Compared by address, so the pointer has to point into this timeline's own events. The
        // event is drawn over this larger rectangle, which leaves a frame one pixel wide.
        if (&event == marks.highlighted)
            painter.trackRect(left - 1.0, top - 1.0, right + 1.0, bottom + 1.0, highlightColor);
        painter.trackRect(left, top, right, bottom, color);
        // The blend takes the first part of the bar, over its row colour. Events without a blend
        // have blendEnd equal to their start and skip this.
        if (event.blendEnd > event.start)
            painter.trackRect(left, top, std::min(right, std::round(view.xOf(event.blendEnd))), bottom, blendColor);
        if (event.end > event.start) {
            // A bar that starts left of the track gets its label at the track's edge, so a long
            // scene still shows its name when its start has scrolled away.
            const double textLeft = std::max(left, view.left) + 3.0;
            label(event, textLeft, std::min(right, view.right) - textLeft);
            continue;
        }
        // A moment's label stands right of its mark, or left of it where the track ends first.
        const double width = std::min(event.label.size(), size_t{12}) * geometry.characterWidth + 1.0;
        // The label "exit" at 7 pixels a character is 29 wide. In a track ending at 1000, a mark
        // from 978 to 980 would need 1012, so the label goes left, to 978 - 3 - 29 = 946.
        label(event, right + 3.0 + width <= view.right ? right + 3.0 : std::max(view.left, left - 3.0 - width), width);
    }
}

void drawPlayhead(Painter& painter, const ChartGeometry& geometry, double tick)
{
    painter.line(tick, geometry.top, geometry.top + geometry.height(), playheadColor, 2.0);
}

void drawMarks(Painter& painter, const ChartMarks& marks, const ChartGeometry& geometry, const ChartView& view)
{
    const double top = geometry.top;
    const double bottom = geometry.top + geometry.height();
    if (marks.hasLoop) {
        // The tint begins below the ruler while the edge lines cross it. When the end lies before
        // the start the tint is dropped as an inverted rectangle and just the two lines remain.
        painter.trackRect(view.xOf(marks.loopStart), geometry.waveformTop(), view.xOf(marks.loopEnd), bottom,
                          marks.looping ? loopColor : loopOffColor);
        painter.line(marks.loopStart, top, bottom, loopEdgeColor);
        painter.line(marks.loopEnd, top, bottom, loopEdgeColor);
    }
    for (const Bookmark& bookmark : marks.bookmarks) {
        painter.line(bookmark.tick, top, bottom, bookmarkColor);
        const double x = view.xOf(bookmark.tick);
        // A label is not cut to the track's left edge by the Painter, so the name of a bookmark
        // outside the track has to be held back here.
        if (x >= view.left && x < view.right)
            painter.label(x + 3.0, painter.textTop(geometry.waveformTop()), view.right - x - 3.0, bookmarkColor,
                          bookmark.name);
    }
    if (marks.playhead >= 0.0)
        drawPlayhead(painter, geometry, marks.playhead);
}

}  // namespace

ChartView ChartGeometry::wholeView(double endTick) const
{
    // The leading :: picks the free function; without it the name would find this member. The
    // track stops 4 pixels short of the chart's right edge but is at least one pixel wide, even in
    // a very narrow chart.
    return ::wholeView(endTick, nameWidth, std::max(nameWidth + 1, width - 4));
}

// The lower limits keep the rows from collapsing and the character width, which label divides by,
// above zero. At 7 pixels a character the name column is 140 wide in a chart of 1000, but 100 in a
// chart of 500.
ChartGeometry chartGeometry(int32_t top, int32_t width, int32_t textHeight, float characterWidth)
{
    ChartGeometry geometry;
    geometry.top = top;
    geometry.width = width;
    geometry.textHeight = std::max(textHeight, 6);
    geometry.rowHeight = geometry.textHeight + 4;
    geometry.characterWidth = std::max(characterWidth, 1.0f);
    // Room for the longest row name and a margin, but never more than a fifth of the width.
    geometry.nameWidth = std::min(width / 5, static_cast<int32_t>(std::ceil(geometry.characterWidth * 20.0f)));
    return geometry;
}

// A new field in ChartMarks that changes the drawing has to be compared here too, or a kept chart
// would go on showing the old marks. Bookmarks must match in order as well, and the highlighted
// event by address.
bool sameMarksBesidesPlayhead(const ChartMarks& a, const ChartMarks& b)
{
    const auto sameBookmarks = [](const std::vector<Bookmark>& x, const std::vector<Bookmark>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](const Bookmark& p, const Bookmark& q) { return p.tick == q.tick && p.name == q.name; });
    };
    return a.hasLoop == b.hasLoop && a.loopStart == b.loopStart && a.loopEnd == b.loopEnd &&
           a.looping == b.looping && sameBookmarks(a.bookmarks, b.bookmarks) && a.highlighted == b.highlighted &&
           a.beatsPerMinute == b.beatsPerMinute && a.beatOffset == b.beatOffset;
}

// Needs the geometry and view the kept chart was laid out with. That chart should have a negative
// marks.playhead, or it would hold a playhead of its own.
ChartPicture layoutPlayhead(const ChartGeometry& geometry, const ChartView& view, double tick)
{
    ChartPicture picture;
    Painter painter(picture, geometry, view);
    drawPlayhead(painter, geometry, tick);
    return picture;
}

// Mirrors the peak about the middle of the waveform's two rows, staying a pixel inside them. With
// top 0 and rows of 18 the middle is 36 and the half height 17, so a peak of 0.5 reaches 8.5 and
// fills 28 to 45. Peaks above 1 are held at 1.
WaveformBar waveformBar(const ChartGeometry& geometry, double peak)
{
    const double half = geometry.rowHeight * ChartGeometry::waveformRows / 2.0 - 1.0;
    const double middle = geometry.waveformTop() + geometry.rowHeight * ChartGeometry::waveformRows / 2.0;
    const double reach = std::clamp(peak, 0.0, 1.0) * half;
    return {static_cast<float>(std::round(middle - reach)), static_cast<float>(std::round(middle + reach))};
}

ChartPicture layoutChart(const ShowTimeline& timeline, const Waveform* waveform, const ChartGeometry& geometry,
                         const ChartView& view, const ChartMarks& marks)
{
    ChartPicture picture;
    Painter painter(picture, geometry, view);
    const double top = geometry.top;
    const double bottom = top + geometry.height();
    // The background has to come first, as it fills the whole chart and would hide whatever was
    // added before it.
    painter.rect(0.0, top, geometry.width, bottom, backgroundColor);
    for (int32_t row = 0; row < chartRowCount; ++row)
        painter.rect(0.0, geometry.rowTop(static_cast<ChartRow>(row)), geometry.width,
                     geometry.rowTop(static_cast<ChartRow>(row)) + 1.0, separatorColor);
    painter.rect(0.0, geometry.waveformTop(), geometry.width, geometry.waveformTop() + 1.0, separatorColor);

    drawRuler(painter, geometry, view);
    if (waveform)
        drawWaveform(painter, *waveform, geometry, view);
    drawBeats(painter, marks, geometry, view);
    drawEvents(painter, timeline, marks, geometry, view);
    // Marks go over the events, and the playhead is the last of them.
    drawMarks(painter, marks, geometry, view);

    // The names last, over anything a label let run into their column.
    painter.rect(0.0, top, geometry.nameWidth, bottom, nameColumnColor);
    // Four pixels are kept free on either side; in a narrow chart the names are cut to what is
    // left.
    painter.label(4.0, painter.textTop(geometry.waveformTop()), geometry.nameWidth - 8.0, nameColor, "sound");
    for (int32_t row = 0; row < chartRowCount; ++row) {
        const auto chartRow = static_cast<ChartRow>(row);
        painter.label(4.0, painter.textTop(geometry.rowTop(chartRow)), geometry.nameWidth - 8.0, nameColor,
                      chartRowName(chartRow));
    }
    return picture;
}
