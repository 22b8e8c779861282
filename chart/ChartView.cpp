/*
 * Computes the chart's horizontal range. Zooming and panning return a new view with the same pixel
 * edges, and both finish in keptInside, which shifts a range that sticks out and shortens it only
 * when it is longer than the chart.
 */
#include "chart/ChartView.h"

#include <algorithm>

namespace {

// The range moved back inside 0 .. endTick, its length kept where it fits.
ChartView keptInside(ChartView view, double endTick)
{
    const double length = std::min(view.to - view.from, endTick);
    view.from = std::clamp(view.from, 0.0, endTick - length);
    view.to = view.from + length;
    return view;
}

}  // namespace

ChartView wholeView(double endTick, double left, double right)
{
    return {0.0, std::max(endTick, 1.0), left, std::max(right, left + 1.0)};
}

ChartView zoomedView(const ChartView& view, double aboutTick, double factor, double endTick)
{
    const double length = std::clamp((view.to - view.from) * factor, 1.0, std::max(endTick, 1.0));
    // Keeps the tick's place in the range: halving 100 to 300 about 150 keeps its share of 0.25
    // and gives 125 to 225.
    const double share = (aboutTick - view.from) / (view.to - view.from);
    ChartView zoomed = view;
    zoomed.from = aboutTick - share * length;
    zoomed.to = zoomed.from + length;
    return keptInside(zoomed, std::max(endTick, 1.0));
}

ChartView pannedView(const ChartView& view, double pixels, double endTick)
{
    const double ticks = pixels * (view.to - view.from) / (view.right - view.left);
    ChartView panned = view;
    panned.from += ticks;
    panned.to += ticks;
    return keptInside(panned, std::max(endTick, 1.0));
}
