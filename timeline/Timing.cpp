/*
 * Pure arithmetic on the events' start and end ticks and a time t, with no state kept between
 * calls. Layers and text go value by value through one linear formula, while scene frames and
 * crossfades have their own, and fades are left to the fader.
 */
#include "timeline/Timing.h"

#include "layers/Fader.h"

#include <cmath>
#include <limits>

double eventFrame(const PlaySceneEvent& event, double t)
{
    return (t - event.start) * event.speed + event.frameOffset;
}

double interpolate(double from, double to, int32_t start, int32_t end, double t)
{
    // Widened before subtracting, so that ticks far apart cannot overflow int32_t.
    const double duration = static_cast<double>(end) - start;
    if (duration == 0.0)
        return from;
    // t is not clamped: 10 to 20 over ticks 100 to 200 gives 25 at t = 250, so callers keep t
    // within the interval if they want the end value held.
    return from + (to - from) / duration * (t - start);
}

LayerValues interpolateLayer(const PictureLayerEvent& event, double t)
{
    const LayerValues& a = event.from;
    const LayerValues& b = event.to;
    const int32_t s = event.start;
    const int32_t e = event.end;
    return {interpolate(a.centreX, b.centreX, s, e, t), interpolate(a.centreY, b.centreY, s, e, t),
            interpolate(a.width, b.width, s, e, t), interpolate(a.height, b.height, s, e, t),
            interpolate(a.opacity, b.opacity, s, e, t)};
}

TextValues interpolateText(const TextEvent& event, double t)
{
    const TextValues& a = event.from;
    const TextValues& b = event.to;
    const int32_t s = event.start;
    const int32_t e = event.end;
    return {interpolate(a.leftX, b.leftX, s, e, t), interpolate(a.topY, b.topY, s, e, t),
            interpolate(a.characterHeight, b.characterHeight, s, e, t),
            interpolate(a.opacity, b.opacity, s, e, t)};
}

bool fadeOpacity(const FadeEvent& event, double t, double* opacity)
{
    return fadeOpacity(event.direction, event.level, event.start, event.end, t, opacity);
}

int32_t crossfadeAmount(const CrossfadeEvent& event, double t)
{
    const double elapsed = t - event.start;
    const double duration = static_cast<double>(event.end) - event.start;
    if (duration <= 0.0)
        return elapsed > 0.0 ? 255 : 0;
    // Ticks 0 to 200 at t = 50 give 63.75, cut to 63; before the start the result is negative.
    return truncateToInt32(elapsed * 255.0 / duration);
}
