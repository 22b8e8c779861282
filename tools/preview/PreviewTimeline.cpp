// The preview's timeline strip, loop range and bookmarks: what the keys, the mouse and the actions
// do with them.

#include "tools/preview/Preview.h"

#include "timeline/BuiltinScript.h"
#include "tools/preview/Bookmarks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// A request to show the strip while it is not ready leaves it hidden. The waveform is made on the
// first showing, so a run that never shows the strip does not pay for it.
void Preview::showTimeline(bool shown)
{
    stripShown_ = shown && stripReady_;
    if (stripShown_)
        makeWaveform();
}

void Preview::makeWaveform()
{
    // Made once and then kept, so calling this on every showing costs nothing.
    if (waveform_)
        return;
    std::string problem;
    waveform_ = std::make_unique<Waveform>(showWaveform(timeline(), &problem));
    // Drops the chart drawn so far, so that it is drawn anew with the waveform.
    strip_.forgetDrawnChart();
    // A problem is only printed: the result is kept all the same, and the work is not tried again
    // while waveform_ is set.
    if (!problem.empty())
        std::fprintf(stderr, "sarvelin-preview: the waveform: %s\n", problem.c_str());
}

// Converts in place; while the window has no area, the coordinates are left as they came.
void Preview::toBackBuffer(int* x, int* y) const
{
    // The back buffer is shown scaled into the window, its aspect kept.
    int width = 0;
    int height = 0;
    window_->windowSize(&width, &height);
    if (width <= 0 || height <= 0)
        return;
    // The smaller ratio makes the whole picture fit. A 1024x768 buffer in a 1920x1080 window gets
    // min(1.875, 1.40625) = 1.40625, so it is 1440 wide with bars of 240 at the sides, and window
    // x 960 becomes (960 - 240) / 1.40625 = 512.
    const double scale = std::min(static_cast<double>(width) / options_.width,
                                  static_cast<double>(height) / options_.height);
    const double left = (width - options_.width * scale) / 2.0;
    // Points on the bars come out negative or past the buffer's size. Rounding down, not towards
    // zero, keeps a point just outside the left or top edge at -1 instead of letting it count as
    // pixel 0.
    const double top = (height - options_.height * scale) / 2.0;
    *x = static_cast<int>(std::floor((*x - left) / scale));
    *y = static_cast<int>(std::floor((*y - top) / scale));
}

void Preview::mouse(const win::MouseEvent& event)
{
    // Has to be worked out before mouseX_ is overwritten. The position is stored even while the
    // strip is hidden, so hovering is right as soon as it appears.
    const int32_t movedBy = event.x - mouseX_;
    mouseX_ = event.x;
    mouseY_ = event.y;
    if (!stripShown_)
        return;
    const double endTick = timeline().endTick;
    switch (event.action) {
    case win::MouseAction::Down:
        if (!strip_.contains(event.x, event.y))
            break;
        // The press itself seeks, so a plain click needs no movement. The left button works only
        // on the track, the right one anywhere on the strip.
        if (event.button == win::MouseButton::Left && strip_.onTrack(event.x, event.y)) {
            seekDragging_ = true;
            seek(std::round(strip_.tickAt(event.x)));
        } else if (event.button == win::MouseButton::Right) {
            panDragging_ = true;
        }
        break;
    case win::MouseAction::Up:
        // Each drag ends only with its own button, so releasing the right one does not stop a seek
        // drag.
        seekDragging_ = seekDragging_ && event.button != win::MouseButton::Left;
        panDragging_ = panDragging_ && event.button != win::MouseButton::Right;
        break;
    case win::MouseAction::Move:
        if (panDragging_)
            strip_.pan(-movedBy, endTick);      // the chart follows the mouse
        // A drag goes on when the mouse leaves the strip; clamping to the view's edges keeps the
        // tick within the visible range.
        if (seekDragging_)
            seek(std::round(strip_.tickAt(std::clamp(event.x, static_cast<int32_t>(strip_.view().left),
                                                     static_cast<int32_t>(strip_.view().right)))));
        break;
    case win::MouseAction::Wheel:
        if (strip_.onTrack(event.x, event.y))
            strip_.zoom(event.x, event.wheel, endTick);
        break;
    }
}

void Preview::click(int32_t x, int32_t y)
{
    // The press does the seek, and the release ends the drag it began; without it the next mouse
    // movement would seek again.
    mouse({win::MouseAction::Down, win::MouseButton::Left, x, y, 0});
    mouse({win::MouseAction::Up, win::MouseButton::Left, x, y, 0});
}

void Preview::loop(double start, double end)
{
    hasLoop_ = true;
    // The start is clamped first because it is the lower bound for the end. With a last tick of
    // 4000, 100 to 9000 becomes 100 to 4000, while 500 to 300 becomes the empty range 500 to 500,
    // for which setLooping keeps looping off.
    loopStart_ = std::clamp(start, 0.0, lastTick());
    loopEnd_ = std::clamp(end, loopStart_, lastTick());
    setLooping(true);
}

void Preview::setLooping(bool looping)
{
    // Looping can be on only with a range that has some length.
    looping_ = looping && hasLoop_ && loopEnd_ > loopStart_;
}

void Preview::setLoopEdge(bool start)
{
    // The playhead becomes one edge, and the other is kept only if a range remains. With 100 to
    // 200 and the playhead at 300, a new start gives 300 to the last tick; with the playhead at
    // 50, a new end gives 0 to 50.
    if (start) {
        loopStart_ = tick_;
        if (!hasLoop_ || loopEnd_ <= loopStart_)
            loopEnd_ = lastTick();
    } else {
        loopEnd_ = tick_;
        if (!hasLoop_ || loopStart_ >= loopEnd_)
            loopStart_ = 0.0;
    }
    hasLoop_ = true;
    // Does not turn looping on, but turns it off when the new range is empty, as after setting the
    // end at tick 0.
    setLooping(looping_);
}

void Preview::readBookmarksFile()
{
    // Read into a local list, so a failure leaves the present bookmarks as they were.
    std::vector<Bookmark> read;
    std::string error;
    if (readBookmarks(bookmarksFileFor(options_), read, &error)) {
        bookmarks_ = std::move(read);
        return;
    }
    lastError_ = error;
    std::fprintf(stderr, "sarvelin-preview: %s\n", error.c_str());
}

void Preview::bookmark(int32_t tick, const std::string& name)
{
    // Added in memory before writing, so the bookmark stays usable in this session even when the
    // file cannot be written.
    addBookmark(bookmarks_, {tick, name});
    std::string error;
    if (!writeBookmarks(bookmarksFileFor(options_), bookmarks_, &error))
        lastError_ = error;
}

void Preview::seekToBookmark(bool forward)
{
    if (const Bookmark* next = nextBookmark(bookmarks_, tick_, forward))
        seek(next->tick);
}

std::string Preview::scriptName() const
{
    if (!options_.sceneFile.empty())
        return options_.sceneFile;
    return options_.scriptFile.empty() ? std::string(builtinScriptName) : options_.scriptFile;
}

const ChartEvent* Preview::hoveredEvent() const
{
    return stripShown_ ? strip_.eventAt(timeline(), mouseX_, mouseY_) : nullptr;
}

std::string Preview::eventPlace() const
{
    const ChartEvent* event = hoveredEvent();
    // Of events starting at 100 and 140 that both cover tick 150, the one from 140 wins; on equal
    // starts the earlier row is kept.
    if (!event) {
        // Under the playhead: the latest-starting event that covers it, of any row.
        for (int32_t row = 0; row < chartRowCount; ++row) {
            const ChartEvent* found = eventAt(timeline(), static_cast<ChartRow>(row), tick_, 1.0);
            if (found && (!event || found->start > event->start))
                event = found;
        }
    }
    if (!event || event->line == 0 || !options_.sceneFile.empty())
        return {};
    return scriptName() + ":" + std::to_string(event->line);
}

ChartMarks Preview::chartMarks() const
{
    ChartMarks marks;
    marks.playhead = tick_;
    marks.hasLoop = hasLoop_;
    marks.loopStart = loopStart_;
    marks.loopEnd = loopEnd_;
    marks.looping = looping_;
    marks.bookmarks = bookmarks_;
    // Null when the strip is hidden or no event is under the mouse.
    marks.highlighted = hoveredEvent();
    marks.beatsPerMinute = options_.beatsPerMinute;
    marks.beatOffset = options_.beatOffset;
    return marks;
}
