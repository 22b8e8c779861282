// The outline edge clipper. The polygon setup places a triangle's corners in a ClipState and asks
// for single edges between two slots. An edge too short to see is dropped; otherwise it is cut
// against the target rectangle [0, W - 1] x [0, H - 1] one end at a time (top, bottom, left,
// right), with the other screen coordinate and the colour interpolated linearly and the depth
// through its reciprocal, so the line's depth matches the filled triangles it outlines. Edges
// differ from triangles in that they never touch x = W or y = H: a line drawn there would fall
// off the target.

#include "pipeline/EdgeClipper.h"
#include "platform/system/Truncate.h"

#include <cmath>

namespace {

// One end of an edge: screen position, camera depth and colour factors.
struct EdgeEnd {
    double x, y, z;
    double r, g, b;
};

EdgeEnd endFromSlot(const ClipState& state, int slot)
{
    const double* p = state.point[slot];
    const double* c = state.color[slot];
    return {p[0], p[1], p[2], c[0], c[1], c[2]};
}

// Moves `moved` along the line towards `fixed` so that its x (onX) or y lands on `boundary`.
void moveEnd(EdgeEnd& moved, const EdgeEnd& fixed, bool onX, double boundary)
{
    const double fixedCoord = onX ? fixed.x : fixed.y;
    const double movedCoord = onX ? moved.x : moved.y;
    const double t = (boundary - fixedCoord) / (movedCoord - fixedCoord);
    const auto lerp = [t](double from, double to) { return from + (to - from) * t; };

    if (onX) {
        moved.x = boundary;
        moved.y = lerp(fixed.y, moved.y);
    } else {
        moved.y = boundary;
        moved.x = lerp(fixed.x, moved.x);
    }
    moved.r = lerp(fixed.r, moved.r);
    moved.g = lerp(fixed.g, moved.g);
    moved.b = lerp(fixed.b, moved.b);
    moved.z = 1.0 / lerp(1.0 / fixed.z, 1.0 / moved.z);
}

uint32_t edgeDiffuse(int32_t surfaceColor, const EdgeEnd& end)
{
    const double rs = (surfaceColor >> 16) & 0xFF;
    const double gs = (surfaceColor >> 8) & 0xFF;
    const double bs = surfaceColor & 0xFF;
    return (static_cast<uint32_t>(truncateToInt32(rs * end.r)) << 16) +
           (static_cast<uint32_t>(truncateToInt32(gs * end.g)) << 8) +
           static_cast<uint32_t>(truncateToInt32(bs * end.b));
}

void writeVertex(BatchVertex& vertex, const ClipState& state, const EdgeEnd& end)
{
    vertex.x = static_cast<float>(end.x);
    vertex.y = static_cast<float>(end.y);
    vertex.z = static_cast<float>(1.0 - 2.0 / (end.z + 2.0));
    vertex.rhw = 1.0f;
    vertex.diffuse = edgeDiffuse(state.surfaceColor, end);
    if (state.fogDistance != 0.0) {
        // Far beyond the fog the product leaves the int32 range, where a plain cast is undefined.
        const int32_t f = 255 - truncateToInt32(255.0 / state.fogDistance * end.z);
        vertex.specular = f >= 0 ? static_cast<uint32_t>(f) << 24 : 0u;
    }
}

void emitEdge(ClipState& state, const EdgeEnd& first, const EdgeEnd& second)
{
    VertexBatch& batch = *state.batch;
    writeVertex(batch.writePointer[batch.count], state, first);
    writeVertex(batch.writePointer[batch.count + 1], state, second);
    batch.count += 2;
}

bool inside(double value, double limit) { return value >= 0.0 && value <= limit; }

}  // namespace

void drawEdge(ClipState& state, int i, int j)
{
    EdgeEnd e1 = endFromSlot(state, i);
    EdgeEnd e2 = endFromSlot(state, j);
    if (std::fabs(e1.y - e2.y) < 0.6 && std::fabs(e1.x - e2.x) < 0.6)
        return;

    VertexBatch& batch = *state.batch;
    if (batch.count >= batch.capacity - 2) {
        batch.flushLines(state.device);
        batch.count = 0;
    }

    const double right = state.targetWidth - 1;
    const double bottom = state.targetHeight - 1;
    if (inside(e1.x, right) && inside(e2.x, right) && inside(e1.y, bottom) && inside(e2.y, bottom)) {
        emitEdge(state, e1, e2);
        return;
    }

    if ((e1.y < 0.0 && e2.y < 0.0) || (e1.y > bottom && e2.y > bottom))
        return;
    if (e1.y < 0.0)
        moveEnd(e1, e2, false, 0.0);
    else if (e2.y < 0.0)
        moveEnd(e2, e1, false, 0.0);
    if (e1.y > bottom)
        moveEnd(e1, e2, false, bottom);
    else if (e2.y > bottom)
        moveEnd(e2, e1, false, bottom);

    if ((e1.x < 0.0 && e2.x < 0.0) || (e1.x > right && e2.x > right))
        return;
    if (e1.x < 0.0)
        moveEnd(e1, e2, true, 0.0);
    else if (e2.x < 0.0)
        moveEnd(e2, e1, true, 0.0);
    if (e1.x > right)
        moveEnd(e1, e2, true, right);
    else if (e2.x > right)
        moveEnd(e2, e1, true, right);

    emitEdge(state, e1, e2);
}

void drawTriangleEdges(ClipState& state)
{
    drawEdge(state, 0, 1);
    drawEdge(state, 0, 2);
    drawEdge(state, 1, 2);
}
