/*
 * Lays the chart over the bottom rows of the back buffer and takes it off again. draw() first
 * copies those rows to one device surface, then puts down the chart, either from a second surface
 * or freshly painted, and adds the playhead last. restore() copies the saved rows back, and has to
 * come before another draw over the same frame, or the strip's own pixels would be saved as the
 * show's. The geometry and the view place the drawing and also answer which tick or event lies
 * under a pixel, so the two agree.
 */
#include "tools/preview/TimelineStrip.h"

#include <algorithm>
#include <cmath>

namespace {

bool sameView(const ChartView& a, const ChartView& b)
{
    return a.from == b.from && a.to == b.to && a.left == b.left && a.right == b.right;
}

// A surface of a texture the device can draw into and copy to and from on its own side.
bool makeDeviceSurface(gfx::Device* device, uint32_t width, uint32_t height, gfx::Texture** texture,
                       gfx::Surface** surface)
{
    gfx::DisplayMode mode;
    device->displayMode(&mode);
    // When only the surface fails, the texture stays in *texture, where release() finds it.
    return !gfx::failed(device->createTexture(width, height, 1, gfx::UsageRenderTarget, mode.format,
                                              gfx::Pool::Default, texture)) &&
           !gfx::failed((*texture)->surfaceLevel(0, surface));
}

}  // namespace

TimelineStrip::~TimelineStrip()
{
    release();
}

void TimelineStrip::release()
{
    // Each pointer is nulled once let go, so the destructor can follow an explicit release(), and
    // draw() and restore() do nothing afterwards.
    for (gfx::Surface** surface : {&saved_, &chart_}) {
        if (*surface)
            (*surface)->release();
        *surface = nullptr;
    }
    for (gfx::Texture** texture : {&savedTexture_, &chartTexture_}) {
        if (*texture)
            (*texture)->release();
        *texture = nullptr;
    }
    painter_.release();
}

bool TimelineStrip::create(gfx::Device* device, int32_t screenWidth, int32_t screenHeight)
{
    device_ = device;
    // A screen 768 pixels high gives 12; below 384 the minimum of 6 holds.
    if (!painter_.create(device, std::max(6, screenHeight / 64)))
        return false;
    geometry_ = chartGeometry(0, screenWidth, painter_.textHeight(), painter_.characterWidth());
    // Never more than half the screen high.
    geometry_.rowHeight = std::max(3, std::min(geometry_.rowHeight, screenHeight / 2 / ChartGeometry::rows));
    // Placed only after the row height is capped, since the strip's height follows from it.
    geometry_.top = screenHeight - geometry_.height();
    // A range of one tick stands in until showWhole() brings the real end, so the view is not
    // empty.
    view_ = geometry_.wholeView(1.0);
    const auto width = static_cast<uint32_t>(screenWidth);
    const auto height = static_cast<uint32_t>(geometry_.height());
    return makeDeviceSurface(device, width, height, &savedTexture_, &saved_) &&
           makeDeviceSurface(device, width, height, &chartTexture_, &chart_);
}

void TimelineStrip::showWhole(double endTick)
{
    view_ = geometry_.wholeView(endTick);
}

void TimelineStrip::zoom(int32_t x, int32_t clicks, double endTick)
{
    // Each click inwards leaves 0.8 of the range: two clicks leave 0.64, and one click outwards
    // makes it 1.25 times as long.
    view_ = zoomedView(view_, view_.tickAt(x), std::pow(0.8, clicks), endTick);
}

void TimelineStrip::pan(int32_t pixels, double endTick)
{
    view_ = pannedView(view_, pixels, endTick);
}

bool TimelineStrip::contains(int32_t x, int32_t y) const
{
    return x >= 0 && x < geometry_.width && y >= geometry_.top && y < geometry_.top + geometry_.height();
}

bool TimelineStrip::onTrack(int32_t x, int32_t y) const
{
    return contains(x, y) && x >= view_.left && x < view_.right;
}

const ChartEvent* TimelineStrip::eventAt(const ShowTimeline& timeline, int32_t x, int32_t y) const
{
    if (!onTrack(x, y))
        return nullptr;
    const int32_t row = (y - geometry_.rowTop(ChartRow::Scenes)) / geometry_.rowHeight;
    // The division rounds towards zero, so a pixel just above the first row would also give row 0;
    // comparing y itself keeps it out.
    if (y < geometry_.rowTop(ChartRow::Scenes) || row >= chartRowCount)
        return nullptr;
    // A moment is drawn two pixels wide: within three pixels counts as on it.
    const double slack = 3.0 * (view_.to - view_.from) / (view_.right - view_.left);
    // With 1200 ticks across 600 pixels the slack is 6 ticks. The half asks at the pixel's middle,
    // and the leading :: reaches the free function that this member's name hides.
    return ::eventAt(timeline, static_cast<ChartRow>(row), view_.tickAt(x + 0.5), slack);
}

void TimelineStrip::draw(const ShowTimeline& timeline, const Waveform* waveform, const ChartMarks& marks)
{
    if (!saved_)
        return;
    gfx::Surface* backBuffer = nullptr;
    if (gfx::failed(device_->renderTarget(&backBuffer)))
        return;
    const gfx::Rect band{0, geometry_.top, geometry_.width, geometry_.top + geometry_.height()};
    const gfx::Rect kept{0, 0, geometry_.width, geometry_.height()};
    const gfx::Point origin{0, 0};
    const gfx::Point bandOrigin{0, geometry_.top};
    // Saved before anything is painted, while the rows still hold only the show's frame.
    device_->copyRects(backBuffer, &band, 1, saved_, &origin);
    covered_ = true;

    // A fixed playhead of -1 keeps the moving one out of both the comparison and the kept chart.
    ChartMarks still = marks;
    still.playhead = -1.0;
    if (chartKept_ && keptTimeline_ == &timeline && keptWaveform_ == waveform && sameView(keptView_, view_) &&
        sameMarksBesidesPlayhead(keptMarks_, still)) {
        device_->copyRects(chart_, &kept, 1, backBuffer, &bandOrigin);
    } else {
        painter_.draw(layoutChart(timeline, waveform, geometry_, view_, still));
        // Copied before the playhead is painted, or later frames would show it at its old place as
        // well.
        device_->copyRects(backBuffer, &band, 1, chart_, &origin);
        chartKept_ = true;
        keptTimeline_ = &timeline;
        keptWaveform_ = waveform;
        keptView_ = view_;
        keptMarks_ = std::move(still);
    }
    backBuffer->release();
    if (marks.playhead >= 0.0)
        painter_.draw(layoutPlayhead(geometry_, view_, marks.playhead));
}

void TimelineStrip::restore()
{
    // Without a draw since the last restore, the saved rows belong to an older frame and must not
    // be put back.
    if (!saved_ || !covered_)
        return;
    gfx::Surface* backBuffer = nullptr;
    if (gfx::failed(device_->renderTarget(&backBuffer)))
        return;
    const gfx::Rect band{0, 0, geometry_.width, geometry_.height()};
    const gfx::Point origin{0, geometry_.top};
    device_->copyRects(saved_, &band, 1, backBuffer, &origin);
    backBuffer->release();
    covered_ = false;
}
