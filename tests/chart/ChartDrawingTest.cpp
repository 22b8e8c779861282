// The chart at a width and range: each event drawn over the pixels of its ticks, and the waveform
// of a known tone at its amplitude, switchmusic included, read back from the headless device.

#include "chart/ChartFiles.h"
#include "chart/ChartLayout.h"
#include "chart/Waveform.h"
#include "media/FrameImage.h"
#include "timeline/ScriptFile.h"
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using tooltest::InFolder;
using tooltest::TempFolder;

using Span = std::pair<int, int>;   // first and last pixel column

// Checks the chart at two levels: the rectangles that layoutChart computes, and the pixels or
// files that come out once the chart is drawn. Each test turns a short script into a timeline with
// normaliseScriptText and readShowTimeline, then works out by hand where its ticks must fall. A
// ChartView maps ticks to columns and a ChartGeometry maps rows to heights, so the tests of drawn
// pixels ask for the geometry that was used and derive the expected columns from it.
const char* const repeatScript = "timeadd 100\n"
                                 "repeat 2 50\n"
                                 "showpic logo 5 20 0.5 0.5 1 1 1\n"
                                 "endrepeat\n"
                                 "exit 600\n";

// The columns of each rectangle of the colour whose top lies in the row.
std::vector<Span> rectsInRow(const ChartPicture& picture, const ChartGeometry& geometry, ChartRow row)
{
    std::vector<Span> spans;
    for (const ChartRect& rect : picture.rects) {
        const int32_t top = geometry.rowTop(row);
        // Event bars start below the row's top edge, so anything starting exactly on it is left
        // out, as are lines one pixel wide such as the beat grid. The right edge is exclusive: a
        // rectangle from 205 to 219 gives the span 205 to 218.
        if (rect.top > top && rect.top < top + geometry.rowHeight && rect.right - rect.left > 1.0f)
            spans.emplace_back(static_cast<int>(rect.left), static_cast<int>(rect.right) - 1);
    }
    return spans;
}

// The runs of columns in which some pixel of the rows has the colour.
std::vector<Span> runsOfColor(const FrameImage& image, int top, int bottom, uint32_t color)
{
    std::vector<Span> runs;
    for (int x = 0; x < image.width; ++x) {
        bool found = false;
        for (int y = top; y < bottom && !found; ++y) {
            const uint8_t* p = image.pixel(x, y);
            // The image holds red, green and blue in that order. The mask drops the top byte, so a
            // colour with or without alpha bits can be passed.
            found = ((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]) == (color & 0xFFFFFFu);
        }
        // A column next to the last run extends it, any other starts a new one: hits at 5, 6, 7
        // and 9 give the runs 5 to 7 and 9 to 9.
        if (found && !runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else if (found)
            runs.emplace_back(x, x);
    }
    return runs;
}

TEST(ChartLayout, EachPassOfARepeatBlockIsDrawnOverItsTicks)
{
    // The timeadd moves the base to 100 and "repeat 2 50" reads the block three times, so the
    // picture covers ticks 105 to 120, 155 to 170 and 205 to 220. The exit falls at 700.
    const ShowTimeline timeline = readShowTimeline(normaliseScriptText(repeatScript));
    const ChartGeometry geometry = chartGeometry(0, 900, 12, 7.0f);
    struct Case {
        const char* name;
        // First and last tick, then left and right column: {150, 500, 100, 800} spreads 350 ticks
        // over 700 columns, two pixels a tick.
        ChartView view;
        std::vector<Span> expected;
    };
    const Case cases[] = {
        // One pixel a tick from column 100: ticks 105..120 are columns 205..220, the last one
        // left as a gap before whatever starts at 120.
        {"the whole show", {0.0, 700.0, 100.0, 800.0}, {{205, 218}, {255, 268}, {305, 318}}},
        // Two pixels a tick from tick 150: the first pass is out of view, the last two from
        // 100 + 2 x (155 - 150) and 100 + 2 x (205 - 150).
        {"zoomed in", {150.0, 500.0, 100.0, 800.0}, {{110, 138}, {210, 238}}},
        // A pass that starts before the range is cut at the track's edge.
        {"cut at the left", {110.0, 460.0, 100.0, 800.0}, {{100, 118}, {190, 218}, {290, 318}}},
    };
    for (const Case& c : cases) {
        const ChartPicture picture = layoutChart(timeline, nullptr, geometry, c.view, {});
        EXPECT_EQ(rectsInRow(picture, geometry, ChartRow::PicturesAndTexts), c.expected) << c.name;
    }
}

TEST(ChartLayout, ViewsZoomAboutTheTickUnderTheMouseAndStayInsideTheShow)
{
    // A thousand ticks over a thousand columns, so tick 400 is at column 500. Halving the range
    // about it gives ticks 200 to 700 at two pixels a tick, and 100 + 2 x (400 - 200) is 500
    // again.
    const ChartView whole = wholeView(1000.0, 100.0, 1100.0);
    const ChartView zoomed = zoomedView(whole, 400.0, 0.5, 1000.0);
    EXPECT_DOUBLE_EQ(zoomed.to - zoomed.from, 500.0);
    EXPECT_DOUBLE_EQ(zoomed.xOf(400.0), whole.xOf(400.0)) << "the tick under the mouse stays put";
    const ChartView panned = pannedView(zoomed, 2000.0, 1000.0);
    EXPECT_DOUBLE_EQ(panned.to, 1000.0) << "a pan stops at the end";
    EXPECT_DOUBLE_EQ(pannedView(panned, -5000.0, 1000.0).from, 0.0) << "and at the start";
    // A factor of 4 would ask for 4000 ticks and one of 1e-9 for a millionth of a tick; both are
    // held at their limits.
    EXPECT_DOUBLE_EQ(zoomedView(whole, 400.0, 4.0, 1000.0).to, 1000.0) << "no further out than the whole show";
    EXPECT_DOUBLE_EQ(zoomedView(whole, 400.0, 1e-9, 1000.0).to - zoomedView(whole, 400.0, 1e-9, 1000.0).from, 1.0)
        << "no further in than a tick";
}

TEST(ChartLayout, TheBeatGridMarksEveryBeatAndEveryFourthBrighter)
{
    const ShowTimeline timeline = readShowTimeline(normaliseScriptText("exit 100\n"));
    const ChartGeometry geometry = chartGeometry(0, 600, 12, 7.0f);
    ChartMarks marks;
    // Half a second a beat at 20 ticks a second. With the offset the beats are at ticks 5, 15, 25
    // and so on to 95, which is column 100 + 4 x 95 = 480.
    marks.beatsPerMinute = 120.0;       // a beat every 10 ticks
    marks.beatOffset = 5.0;
    // Four pixels a tick from column 100.
    const ChartPicture picture = layoutChart(timeline, nullptr, geometry, {0.0, 100.0, 100.0, 500.0}, marks);
    std::vector<int> beats;
    std::vector<int> bars;
    for (const ChartRect& rect : picture.rects) {
        // Keeps only the grid's lines: exactly one pixel wide and starting at the top of the
        // waveform.
        if (rect.right - rect.left != 1.0f || rect.top != geometry.waveformTop())
            continue;
        // The first beat and every fourth after it have the second colour, so a beat is in one
        // list or the other, never in both.
        if (rect.color == 0x28FFFFFFu)
            beats.push_back(static_cast<int>(rect.left));
        else if (rect.color == 0x60FFFFFFu)
            bars.push_back(static_cast<int>(rect.left));
    }
    EXPECT_EQ(bars, (std::vector<int>{120, 280, 440}));      // ticks 5, 45, 85
    EXPECT_EQ(beats, (std::vector<int>{160, 200, 240, 320, 360, 400, 480}));
}

TEST(ChartLayout, AShowOfAnyLengthIsChartedWithBoundedWork)
{
    // The exit is close to the largest 32-bit tick, so work or memory that grew with the show's
    // length would show here. The music file is missing on purpose.
    const ShowTimeline timeline = readShowTimeline(normaliseScriptText("loadstream data\\missing.ogg\n"
                                                                       "playmusic 0\nplayscene a 0 1\n"
                                                                       "exit 2000000000\n"));
    std::string problem;
    const Waveform waveform = showWaveform(timeline, &problem);
    EXPECT_EQ(problem.rfind("data\\missing.ogg: ", 0), 0u) << problem;
    // Six hours at 20 ticks a second are 432000 ticks. The waveform keeps that full length
    // although its file could not be read.
    EXPECT_EQ(waveform.peaks.size(), size_t{6 * 60 * 60 * 20 * Waveform::binsPerTick}) << "six hours at most";
    const ChartGeometry geometry = chartGeometry(0, 1000, 12, 7.0f);
    const ChartPicture picture =
        layoutChart(timeline, &waveform, geometry, geometry.wholeView(timeline.endTick), {});
    // For 1000 columns these limits leave ample room, but one mark for every so many ticks would
    // break them.
    EXPECT_LT(picture.rects.size(), 2000u);
    EXPECT_LT(picture.labels.size(), 100u);
}

class ChartDrawing : public ::testing::Test {
protected:
    void SetUp() override { inside = std::make_unique<InFolder>(folder.path()); }

    TempFolder folder;
    // Declared after the folder so that it is destroyed first. The tests below use relative file
    // names and depend on it.
    std::unique_ptr<InFolder> inside;
};

TEST_F(ChartDrawing, EventsFallOnThePixelsOfTheirTicks)
{
    const ShowTimeline timeline = readShowTimeline(normaliseScriptText(repeatScript));
    FrameImage image;
    ChartGeometry geometry;
    std::string error;
    ASSERT_TRUE(drawWholeChart(timeline, nullptr, 800, {}, image, &error, &geometry)) << error;
    ASSERT_EQ(image.height, geometry.height());
    const ChartView view = geometry.wholeView(timeline.endTick);
    const int top = geometry.rowTop(ChartRow::PicturesAndTexts);
    const std::vector<Span> runs = runsOfColor(image, top, top + geometry.rowHeight, 0x3F8A5Au);
    ASSERT_EQ(runs.size(), 3u);
    for (size_t i = 0; i < runs.size(); ++i) {
        const int start = 105 + 50 * static_cast<int>(i);
        // The whole view rarely gives a whole number of pixels a tick, so the expected columns are
        // rounded. The picture lasts 15 ticks; its end loses one column because the edge is
        // exclusive and another for the gap.
        EXPECT_EQ(runs[i].first, std::lround(view.xOf(start))) << "pass " << i;
        EXPECT_EQ(runs[i].second, std::lround(view.xOf(start + 15)) - 2) << "pass " << i;
    }
}

TEST_F(ChartDrawing, TheWaveformOfAToneIsDrawnAtItsAmplitude)
{
    std::filesystem::create_directories("data");
    // Two seconds of a tone at half of full scale, and after the switch one at a quarter.
    const auto tone = [](double amplitude) {
        // The period is 100 samples and sample 25 falls on the crest, so the peak is exact. A tick
        // has 2205 samples, about 22 periods, so each tick of the tone reaches it. The second
        // argument is ignored.
        return [amplitude](int i, int) {
            return static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(i * 2.0 * M_PI / 100.0)));
        };
    };
    tooltest::writeFile("data/half.wav", tooltest::wavFile(2 * 44100, tone(0.5)));
    tooltest::writeFile("data/quarter.wav", tooltest::wavFile(2 * 44100, tone(0.25)));
    const ShowTimeline timeline = readShowTimeline(normaliseScriptText("loadstream data\\half.wav\n"
                                                                       "playmusic 10\n"
                                                                       "switchmusic 40 data\\quarter.wav\n"
                                                                       "exit 100\n"));
    std::string problem;
    const Waveform waveform = showWaveform(timeline, &problem);
    EXPECT_EQ(problem, "");
    // The first tone would play until tick 50 but is cut by the switch at 40. The second lasts 40
    // ticks, to 80. The ranges stay a tick clear of the changes at 40 and 80.
    const struct {
        double from;
        double to;
        double peak;
    } expected[] = {
        {0.0, 10.0, 0.0},     // before the music starts
        {11.0, 39.0, 0.5},    // the script's music
        {41.0, 79.0, 0.25},   // the switched stream, two seconds long
        {81.0, 100.0, 0.0},   // after it ends
    };
    for (const auto& e : expected)
        EXPECT_NEAR(waveform.peakBetween(e.from, e.to), e.peak, 0.001) << "ticks " << e.from << " to " << e.to;

    FrameImage image;
    ChartGeometry geometry;
    std::string error;
    ASSERT_TRUE(drawWholeChart(timeline, &waveform, 800, {}, image, &error, &geometry)) << error;
    const ChartView view = geometry.wholeView(timeline.endTick);
    constexpr uint32_t waveformColor = 0x50B8A0u;
    for (const auto& [tick, peak] : {std::pair{25.0, 0.5}, std::pair{60.0, 0.25}, std::pair{90.0, 0.0}}) {
        // Column x covers the ticks from tickAt(x) to tickAt(x + 1), not just the tick asked for,
        // so the exact check below takes its peak from that range.
        const int x = static_cast<int>(view.xOf(tick));
        int filled = 0;
        for (int y = geometry.waveformTop(); y < geometry.rowTop(ChartRow::Scenes); ++y) {
            const uint8_t* p = image.pixel(x, y);
            filled += ((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]) == waveformColor;
        }
        // Exactly the rows of the column's own peak, and within a pixel of the tone's amplitude.
        const WaveformBar bar = waveformBar(geometry, waveform.peakBetween(view.tickAt(x), view.tickAt(x + 1.0)));
        EXPECT_EQ(filled, static_cast<int>(bar.bottom - bar.top)) << "at tick " << tick;
        // Full scale fills the waveform's rows less two pixels, so half amplitude must fill half
        // of that.
        EXPECT_NEAR(filled, peak * (geometry.rowHeight * ChartGeometry::waveformRows - 2), 1.0) << "at tick " << tick;
    }
}

TEST_F(ChartDrawing, TheChartIsWrittenAsPngOrSvgByItsEnding)
{
    const ShowTimeline timeline = readShowTimeline(normaliseScriptText(repeatScript));
    std::string error;
    ASSERT_TRUE(writeWholeChart("chart.PNG", timeline, nullptr, 640, {}, &error)) << error;
    // A PNG file starts with one byte that is not text, then these three letters. The upper-case
    // ending must be accepted too.
    EXPECT_EQ(tooltest::readFile("chart.PNG").substr(1, 3), "PNG");
    ASSERT_TRUE(writeWholeChart("chart.svg", timeline, nullptr, 640, {}, &error)) << error;
    const std::string svg = tooltest::readFile("chart.svg");
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find(">pictures, texts</text>"), std::string::npos);
    EXPECT_NE(svg.find("fill=\"#3F8A5A\""), std::string::npos) << "the passes of the picture";
    // Any other ending is refused with a message that names the file.
    EXPECT_FALSE(writeWholeChart("chart.gif", timeline, nullptr, 640, {}, &error));
    EXPECT_EQ(error, "the chart's file chart.gif must end in .png or .svg");
}

}  // namespace
