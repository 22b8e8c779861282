#pragma once
// The arithmetic of event timing: when an event has started, the frame a scene event plays, the
// linear interpolation of layer and text values, fade opacity and crossfade amount. Intervals
// whose end equals their start give their first values, never a division by zero.

#include "platform/system/Truncate.h"
#include "timeline/Events.h"

#include <cstdint>

// An event has started when t - start >= 0.
inline bool hasStarted(int32_t start, double t) { return t - start >= 0.0; }

// start <= t <= end.
inline bool isWithin(int32_t start, int32_t end, double t) { return start <= t && t <= end; }

// (t - start) x speed + frame offset.
double eventFrame(const PlaySceneEvent& event, double t);

// from + (to - from) / (end - start) x (t - start); from itself when end equals start.
double interpolate(double from, double to, int32_t start, int32_t end, double t);

LayerValues interpolateLayer(const PictureLayerEvent& event, double t);
TextValues interpolateText(const TextEvent& event, double t);

// The fade's opacity at t, or false when it draws nothing: a fadeto rises to its level and holds
// it; a fadefrom falls from its level and is gone at its end (the fader's rule, layers/Fader.h).
bool fadeOpacity(const FadeEvent& event, double t, double* opacity);

// trunc((t - start) x 255 / (end - start)): 0 at the start, 255 at the end and more after it. A
// crossfade whose end is not after its start is over at once (0 at its start tick, then 255).
int32_t crossfadeAmount(const CrossfadeEvent& event, double t);
