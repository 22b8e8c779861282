#pragma once
// The chart's horizontal scale: which ticks its track shows between which pixels, and the zoom
// and pan that change them. A view never shows before tick 0 nor past the chart's end.

struct ChartView {
    double from = 0.0;      // the tick at the track's left edge
    double to = 1.0;        // the tick at its right edge, above from
    double left = 0.0;      // the track's left edge, in pixels
    double right = 1.0;     // its right edge, above left

    // The pixel column of a tick, and the tick at a pixel column.
    double xOf(double tick) const { return left + (tick - from) * (right - left) / (to - from); }
    double tickAt(double x) const { return from + (x - left) * (to - from) / (right - left); }
};

// The whole chart, tick 0 to endTick, over the pixels from left to right.
ChartView wholeView(double endTick, double left, double right);

// The view with its range scaled by factor (below 1 zooms in) about the tick, which stays at its
// pixel. The range is kept between one tick and the whole chart.
ChartView zoomedView(const ChartView& view, double aboutTick, double factor, double endTick);

// The view moved by so many pixels (positive: later ticks come into view).
ChartView pannedView(const ChartView& view, double pixels, double endTick);
