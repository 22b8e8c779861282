#pragma once
// What an author does with the preview's timeline: the strip over the bottom of the window and the
// mouse on it, the loop range and the bookmarks. It keeps their state and draws the strip; the
// preview owns it, tells it the playhead and each newly loaded show, and is asked to seek through
// the function given at construction, so that these controls never reach into the preview.

#include "chart/ChartLayout.h"
#include "chart/ShowTimeline.h"
#include "chart/Waveform.h"
#include "platform/window/Window.h"
#include "tools/preview/PreviewOptions.h"
#include "tools/preview/TimelineStrip.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Device;
}

class TimelineControls {
public:
    using SeekTo = std::function<void(double tick)>;

    TimelineControls(const PreviewOptions& options, SeekTo seekTo);

    // Makes the strip for a back buffer of the options' size; false when it cannot be made, and
    // the preview then has no strip. release() lets go of it while the device still exists.
    bool create(gfx::Device* device);
    void release();

    // A show was loaded (or loaded again): its timeline, kept by the caller until the next one.
    // Shows its whole length unless keepRange (a reload of the same length), and reads the
    // bookmarks file again. False with *error when that file cannot be read.
    bool showLoaded(const ShowTimeline& timeline, bool keepRange, std::string* error);

    // --- the strip
    void show(bool shown);
    bool shown() const { return shown_; }
    // A mouse message at a pixel of the back buffer: a left click or drag on the track seeks, a
    // right drag pans, the wheel zooms.
    void mouse(const win::MouseEvent& event);
    // Draws the strip with the playhead there when it is shown (always with forced), the show's
    // frame being drawn; restore() puts back what it covered once the frame is presented or read.
    void draw(double playhead, bool forced = false);
    void restore() { strip_.restore(); }
    const TimelineStrip& strip() const { return strip_; }

    // --- the loop range
    // Sets the range (start below end, within 0 and lastTick) and turns looping on.
    void loop(double start, double end, double lastTick);
    void setLooping(bool looping);
    bool looping() const { return looping_; }
    // The loop's start or end at the playhead; the other edge follows when it would not fit.
    void setLoopEdge(bool start, double playhead, double lastTick);
    // Where play that moved on from `before` to `after` goes on while looping: back at the loop's
    // start, as far in as its end was overrun; nothing when it did not reach the end.
    std::optional<double> loopedTick(double before, double after) const;

    // --- the bookmarks
    // Adds one and writes the bookmarks file; false with *error when it cannot be written.
    bool bookmark(int32_t tick, const std::string& name, std::string* error);
    const std::vector<Bookmark>& bookmarks() const { return bookmarks_; }
    // The tick of the next bookmark after the playhead, or the last one before it.
    std::optional<double> bookmarkFrom(double playhead, bool forward) const;

    // --- script lines
    // "FILE:LINE" of the event under the mouse, or else under the playhead; empty when none.
    std::string eventPlace(double playhead) const;
    // "FILE:LINE: text" of the event under the mouse; empty when none.
    std::string hoveredLine() const;

private:
    const ChartEvent* hoveredEvent() const;
    ChartMarks marks(double playhead) const;
    std::string scriptName() const;
    // Decodes the show's sound for the strip, once after each load.
    void makeWaveform();

    const PreviewOptions& options_;
    SeekTo seekTo_;
    const ShowTimeline* timeline_ = nullptr;

    TimelineStrip strip_;
    bool ready_ = false;
    bool shown_ = false;
    std::unique_ptr<Waveform> waveform_;    // made when the strip is first shown after a load

    bool hasLoop_ = false;
    bool looping_ = false;
    double loopStart_ = 0.0;
    double loopEnd_ = 0.0;
    std::vector<Bookmark> bookmarks_;

    int32_t mouseX_ = -1;
    int32_t mouseY_ = -1;
    bool seekDragging_ = false;
    bool panDragging_ = false;
};
