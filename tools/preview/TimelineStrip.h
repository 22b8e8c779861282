#pragma once
// The preview's timeline strip: the chart of the show over the bottom of the window, drawn through
// the graphics device after the show's frame. Like the overlay, it copies aside the rows it covers
// before drawing and puts them back after the frame is presented, so that no frame of the show
// ever holds it. It keeps the range it shows, which the wheel zooms and a right drag pans, and
// tells which tick and which event lie under a pixel.
//
// Drawing the whole chart costs many draws; while the show plays only the playhead moves. So the
// chart without its playhead is kept in a surface of its own once drawn, and each frame copies it
// over the back buffer and draws the playhead; it is drawn anew only when the range, the marks,
// the timeline or the waveform change. The chart is opaque, so the copy is the same over any
// frame of the show.

#include "chart/ChartLayout.h"
#include "chart/ChartPainter.h"
#include "chart/ChartView.h"
#include "platform/gfx/Device.h"

#include <cstdint>

class Waveform;

class TimelineStrip {
public:
    TimelineStrip() = default;
    TimelineStrip(const TimelineStrip&) = delete;
    TimelineStrip& operator=(const TimelineStrip&) = delete;
    ~TimelineStrip();

    // Makes the painter and the surface that keeps what the strip covers, for a back buffer of
    // that size. False when either cannot be made; the preview then has no strip.
    bool create(gfx::Device* device, int32_t screenWidth, int32_t screenHeight);

    const ChartGeometry& geometry() const { return geometry_; }
    const ChartView& view() const { return view_; }
    // Shows the whole chart, from tick 0 to endTick.
    void showWhole(double endTick);
    // The wheel: in (clicks above 0) or out, about the tick under x.
    void zoom(int32_t x, int32_t clicks, double endTick);
    // A right drag by so many pixels: the chart follows the mouse.
    void pan(int32_t pixels, double endTick);

    // Whether the pixel lies on the strip, and on its track (right of the row names).
    bool contains(int32_t x, int32_t y) const;
    bool onTrack(int32_t x, int32_t y) const;
    // The tick at the pixel column's left edge.
    double tickAt(int32_t x) const { return view_.tickAt(x); }
    // The event drawn at the pixel, null for none.
    const ChartEvent* eventAt(const ShowTimeline& timeline, int32_t x, int32_t y) const;

    // Copies aside the rows the strip covers and draws it over the back buffer.
    void draw(const ShowTimeline& timeline, const Waveform* waveform, const ChartMarks& marks);
    // The next draw draws the whole chart anew (a new timeline or waveform, even at the address
    // of the last).
    void forgetDrawnChart() { chartKept_ = false; }
    // Puts back what the last draw covered.
    void restore();

    // Lets go of everything the strip holds on the device, while the device still exists.
    void release();

private:
    gfx::Device* device_ = nullptr;
    ChartPainter painter_;
    // Both kept on the device, so that copies to and from the back buffer never wait for it.
    gfx::Texture* savedTexture_ = nullptr;
    gfx::Surface* saved_ = nullptr;         // what the strip covers of the back buffer
    gfx::Texture* chartTexture_ = nullptr;
    gfx::Surface* chart_ = nullptr;         // the chart as last drawn, without its playhead
    ChartGeometry geometry_;
    ChartView view_;
    bool covered_ = false;

    // What the kept chart was drawn from.
    bool chartKept_ = false;
    const ShowTimeline* keptTimeline_ = nullptr;
    const Waveform* keptWaveform_ = nullptr;
    ChartView keptView_;
    ChartMarks keptMarks_;
};
