/*
 * Turns mouse messages and the preview's calls into seeks, loop jumps, bookmark jumps and drawings
 * of the strip. A loaded timeline is held by pointer, and its waveform is decoded only when the
 * strip is shown or drawn. For each drawing the playhead, loop, bookmarks and hovered event are
 * gathered into one set of marks, which the strip paints. create() has to succeed first, since
 * ready_ holds back both show() and draw(). A show has to be loaded before mouse messages reach a
 * shown strip, because they read its end tick.
 */
#include "tools/preview/TimelineControls.h"

#include "timeline/BuiltinScript.h"
#include "tools/preview/Bookmarks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TimelineControls::TimelineControls(const PreviewOptions& options, SeekTo seekTo)
    : options_(options), seekTo_(std::move(seekTo))
{
}

bool TimelineControls::create(gfx::Device* device)
{
    ready_ = strip_.create(device, options_.width, options_.height);
    return ready_;
}

void TimelineControls::release()
{
    strip_.release();
}

bool TimelineControls::showLoaded(const ShowTimeline& timeline, bool keepRange, std::string* error)
{
    timeline_ = &timeline;
    // Dropped before show() below, because makeWaveform() keeps a waveform that already exists.
    waveform_.reset();
    strip_.forgetDrawnChart();
    if (!keepRange)
        strip_.showWhole(timeline.endTick);
    // Applies the present state again, so that a strip already on screen gets the new show's
    // waveform at once.
    show(shown_);

    // Read into a list of its own, after the timeline is in place: when the file fails, the new
    // show still works and the earlier bookmarks stay.
    std::vector<Bookmark> read;
    if (!readBookmarks(bookmarksFileFor(options_), read, error))
        return false;
    bookmarks_ = std::move(read);
    return true;
}

void TimelineControls::show(bool shown)
{
    shown_ = shown && ready_;
    if (shown_)
        makeWaveform();
}

void TimelineControls::makeWaveform()
{
    if (waveform_ || !timeline_)
        return;
    std::string problem;
    // Kept even when a problem was reported, so that a failed decoding is tried and printed once a
    // load, not at each draw.
    waveform_ = std::make_unique<Waveform>(showWaveform(*timeline_, &problem));
    strip_.forgetDrawnChart();
    if (!problem.empty())
        std::fprintf(stderr, "sarvelin-preview: the waveform: %s\n", problem.c_str());
}

void TimelineControls::draw(double playhead, bool forced)
{
    if (!ready_ || !timeline_ || !(shown_ || forced))
        return;
    // A forced draw can come while the strip is hidden, when show() has not made the waveform.
    makeWaveform();
    strip_.draw(*timeline_, waveform_.get(), marks(playhead));
}

void TimelineControls::mouse(const win::MouseEvent& event)
{
    // The position is followed while the strip is hidden too, so that the first move after it is
    // shown pans by one step and not by the whole way since.
    const int32_t movedBy = event.x - mouseX_;
    mouseX_ = event.x;
    mouseY_ = event.y;
    if (!shown_)
        return;
    const double endTick = timeline_->endTick;
    switch (event.action) {
    case win::MouseAction::Down:
        if (!strip_.contains(event.x, event.y))
            break;
        if (event.button == win::MouseButton::Left && strip_.onTrack(event.x, event.y)) {
            // A seek drag starts only on the track; the moves that follow may leave it.
            seekDragging_ = true;
            seekTo_(std::round(strip_.tickAt(event.x)));
        } else if (event.button == win::MouseButton::Right) {
            panDragging_ = true;
        }
        break;
    case win::MouseAction::Up:
        // Each release ends only its own button's drag, and its position is not checked, so a drag
        // that left the strip ends too.
        seekDragging_ = seekDragging_ && event.button != win::MouseButton::Left;
        panDragging_ = panDragging_ && event.button != win::MouseButton::Right;
        break;
    case win::MouseAction::Move:
        if (panDragging_)
            strip_.pan(-movedBy, endTick);      // the chart follows the mouse
        // Beyond the track's ends the drag goes on seeking, held at the nearer edge.
        if (seekDragging_)
            seekTo_(std::round(strip_.tickAt(std::clamp(event.x, static_cast<int32_t>(strip_.view().left),
                                                        static_cast<int32_t>(strip_.view().right)))));
        break;
    case win::MouseAction::Wheel:
        if (strip_.onTrack(event.x, event.y))
            strip_.zoom(event.x, event.wheel, endTick);
        break;
    }
}

void TimelineControls::loop(double start, double end, double lastTick)
{
    hasLoop_ = true;
    // The start is settled first because it is the end's lower bound: 50 to 20 becomes the empty
    // range 50 to 50, which setLooping() then refuses.
    loopStart_ = std::clamp(start, 0.0, lastTick);
    loopEnd_ = std::clamp(end, loopStart_, lastTick);
    setLooping(true);
}

void TimelineControls::setLooping(bool looping)
{
    // An empty range never loops; loopedTick() divides by the range's length and relies on this.
    looping_ = looping && hasLoop_ && loopEnd_ > loopStart_;
}

void TimelineControls::setLoopEdge(bool start, double playhead, double lastTick)
{
    // With a loop of 100 to 200 and a last tick of 400, a start set at 250 gives 250 to 400, and
    // an end set at 50 gives 0 to 50.
    if (start) {
        loopStart_ = playhead;
        if (!hasLoop_ || loopEnd_ <= loopStart_)
            loopEnd_ = lastTick;
    } else {
        loopEnd_ = playhead;
        if (!hasLoop_ || loopStart_ >= loopEnd_)
            loopStart_ = 0.0;
    }
    hasLoop_ = true;
    // Checked again because the new edge may have left the range empty, as a start set at the last
    // tick does.
    setLooping(looping_);
}

std::optional<double> TimelineControls::loopedTick(double before, double after) const
{
    // Only a step that crosses the end jumps back; play that is already past the loop runs on.
    if (!looping_ || before >= loopEnd_ || after < loopEnd_)
        return std::nullopt;
    // In a loop of 100 to 200, a step from 198 to 205 lands on 105. The remainder serves steps
    // longer than the loop: 430 overruns by 230 and lands on 130.
    return loopStart_ + std::fmod(after - loopEnd_, loopEnd_ - loopStart_);
}

bool TimelineControls::bookmark(int32_t tick, const std::string& name, std::string* error)
{
    addBookmark(bookmarks_, {tick, name});
    return writeBookmarks(bookmarksFileFor(options_), bookmarks_, error);
}

std::optional<double> TimelineControls::bookmarkFrom(double playhead, bool forward) const
{
    if (const Bookmark* next = nextBookmark(bookmarks_, playhead, forward))
        return next->tick;
    return std::nullopt;
}

std::string TimelineControls::scriptName() const
{
    if (!options_.sceneFile.empty())
        return options_.sceneFile;
    return options_.scriptFile.empty() ? std::string(builtinScriptName) : options_.scriptFile;
}

const ChartEvent* TimelineControls::hoveredEvent() const
{
    return shown_ ? strip_.eventAt(*timeline_, mouseX_, mouseY_) : nullptr;
}

std::string TimelineControls::hoveredLine() const
{
    const ChartEvent* hovered = hoveredEvent();
    if (!hovered)
        return {};
    return scriptName() + ":" + std::to_string(hovered->line) + ": " + timeline_->lineText(hovered->line);
}

std::string TimelineControls::eventPlace(double playhead) const
{
    if (!timeline_)
        return {};
    const ChartEvent* event = hoveredEvent();
    if (!event) {
        // Under the playhead: the latest-starting event that covers it, of any row.
        for (int32_t row = 0; row < chartRowCount; ++row) {
            // One tick of slack. On equal starts the earlier row wins, since a later one must
            // start strictly after it.
            const ChartEvent* found = eventAt(*timeline_, static_cast<ChartRow>(row), playhead, 1.0);
            if (found && (!event || found->start > event->start))
                event = found;
        }
    }
    // A single scene plays from a generated script, whose line numbers point into no file.
    if (!event || event->line == 0 || !options_.sceneFile.empty())
        return {};
    return scriptName() + ":" + std::to_string(event->line);
}

ChartMarks TimelineControls::marks(double playhead) const
{
    ChartMarks marks;
    marks.playhead = playhead;
    marks.hasLoop = hasLoop_;
    marks.loopStart = loopStart_;
    marks.loopEnd = loopEnd_;
    marks.looping = looping_;
    marks.bookmarks = bookmarks_;
    marks.highlighted = hoveredEvent();
    marks.beatsPerMinute = options_.beatsPerMinute;
    marks.beatOffset = options_.beatOffset;
    return marks;
}
