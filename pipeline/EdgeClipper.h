#pragma once
// Outline edges: single lines between two corners of a triangle already placed in a ClipState,
// clipped to the render target and appended to the state's batch, which the caller flushes as a
// line list.

#include "pipeline/ClipState.h"

// Draws the edge from slot i to slot j (0..2). Both corners must be in front of the near plane.
// An edge shorter than 0.6 pixels on both axes, or wholly off the target, draws nothing.
void drawEdge(ClipState& state, int i, int j);

// The three edges of the triangle: (0, 1), (0, 2), (1, 2).
void drawTriangleEdges(ClipState& state);
