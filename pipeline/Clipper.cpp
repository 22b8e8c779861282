// The screen-space triangle clipper.
//
// Every filled triangle the show draws arrives here with its corners already in screen pixels and
// its camera depth carried along. The clipper counts how many corners lie beyond each side of the
// target (left x < 0, right x > W, top y < 0, bottom y > H; a corner on a boundary is inside).
// A triangle wholly beyond one side is dropped. Otherwise the first side with one or two corners
// beyond it, in the order left, right, top, bottom, is cut away: the two edges that cross it are
// split where they meet the boundary, and the one or two triangles that remain are clipped again
// by recursion. Split points lie exactly on their boundary, so each level finishes one side and
// the recursion is only a few levels deep; the split points live in the recursion's stack frames,
// the caller's slots are pointed at them for the nested calls and restored afterwards. A triangle
// with nothing beyond any side is written into the batch as three vertices.
//
// At a split the screen coordinates and colours are interpolated linearly, the depth through its
// reciprocal, and texture coordinates through u/z, so that textures stay perspective-correct.
//
// Weak spots: the colour factors are not clamped (a factor above 1 spills into the next colour
// byte), and corners must have a positive, finite depth. Bad values never crash or loop, but what
// they draw is meaningless: the recursion has a depth limit that drops pieces which rounding (or a
// non-finite coordinate) would otherwise keep cutting forever.

#include "pipeline/ClipState.h"
#include "platform/system/Truncate.h"

#include <cstdint>

namespace {

// Far more than the four sides a piece can need cutting at; only rounding or non-finite
// coordinates get there, and such a piece is dropped.
constexpr int maxRecursion = 16;

// A split point: the corner values a slot's references point at while the pieces are clipped.
struct SplitCorner {
    double point[3];
    double color[3];
    double texcoord[2];
};

// What a slot refers to, kept to restore the slot after the recursive calls.
struct Slot {
    const double* point;
    const double* color;
    const double* texcoord;
};

Slot slotOf(const ClipState& state, int i) { return Slot{state.point[i], state.color[i], state.texcoord[i]}; }

void setSlot(ClipState& state, int i, const Slot& slot)
{
    state.point[i] = slot.point;
    state.color[i] = slot.color;
    state.texcoord[i] = slot.texcoord;
}

void pointSlotAt(ClipState& state, int i, const SplitCorner& corner, bool textured)
{
    setSlot(state, i, Slot{corner.point, corner.color, textured ? corner.texcoord : state.texcoord[i]});
}

// A truncated product placed at a bit position; the sum wraps like the device's 32-bit colour.
uint32_t shifted(double value, int shift) { return static_cast<uint32_t>(truncateToInt32(value)) << shift; }

// The side being cut: which coordinate it tests (0 for x, 1 for y), its boundary value, and
// whether a corner beyond it is below or above the boundary.
struct Side {
    int axis;
    double boundary;
    bool beyondIsBelow;

    bool beyond(const double* point) const
    {
        return beyondIsBelow ? point[axis] < boundary : point[axis] > boundary;
    }
};

// The point where the edge from corner k to corner e meets the side. Every quantity q becomes
// q_k + d * ((q_e - q_k) / span); the depth goes through its reciprocal and the texture
// coordinates through u / z.
void split(const ClipState& state, int k, int e, const Side& side, bool textured, SplitCorner& out)
{
    const double* pk = state.point[k];
    const double* pe = state.point[e];
    const int axis = side.axis;
    const int other = 1 - axis;
    const double d = side.boundary - pk[axis];
    const double span = pe[axis] - pk[axis];
    const auto along = [d, span](double qk, double qe) { return qk + d * ((qe - qk) / span); };

    out.point[axis] = side.boundary;
    out.point[other] = along(pk[other], pe[other]);
    out.point[2] = 1.0 / along(1.0 / pk[2], 1.0 / pe[2]);
    for (int c = 0; c < 3; ++c)
        out.color[c] = along(state.color[k][c], state.color[e][c]);
    if (textured) {
        for (int t = 0; t < 2; ++t)
            out.texcoord[t] = along(state.texcoord[k][t] / pk[2], state.texcoord[e][t] / pe[2]) * out.point[2];
    }
}

// Writes the triangle in slots 0, 1, 2 into the batch, flushing it first when it is nearly full.
void emit(ClipState& state, bool textured)
{
    VertexBatch* batch = state.batch;
    if (!batch || batch->capacity < 3)
        return;
    if (batch->count >= batch->capacity - 3) {
        batch->flushTriangles(state.device);
        batch->count = 0;
    }
    // A flush whose lock failed leaves no buffer to write into; the triangle is lost, not the show.
    if (!batch->writePointer)
        return;

    const bool fog = state.fogDistance != 0.0;
    const double fogScale = fog ? 255.0 / state.fogDistance : 0.0;
    const uint32_t alpha = state.alphaOverride != -1 ? static_cast<uint32_t>(255 - state.alphaOverride) << 24 : 0;
    const double red = (state.surfaceColor >> 16) & 0xFF;
    const double green = (state.surfaceColor >> 8) & 0xFF;
    const double blue = state.surfaceColor & 0xFF;

    BatchVertex* vertex = batch->writePointer + batch->count;
    for (int i = 0; i < 3; ++i, ++vertex) {
        const double* point = state.point[i];
        const double* color = state.color[i];
        vertex->x = static_cast<float>(point[0]);
        vertex->y = static_cast<float>(point[1]);
        vertex->z = static_cast<float>(1.0 - 2.0 / (point[2] + 2.0));
        vertex->rhw = textured ? static_cast<float>(1.0 / point[2]) : 1.0f;
        // A textured triangle's surface colour is white unless its texture multiplies the colour.
        uint32_t diffuse = shifted(red * color[0], 16) + shifted(green * color[1], 8) + shifted(blue * color[2], 0);
        diffuse += alpha;
        if (fog) {
            const int32_t factor = 255 - truncateToInt32(fogScale * point[2]);
            vertex->specular = factor >= 0 ? static_cast<uint32_t>(factor) << 24 : 0;
            if (textured && state.fogToAlpha && factor >= 0)
                diffuse += static_cast<uint32_t>(factor) << 24;
        }
        vertex->diffuse = diffuse;
        if (textured) {
            vertex->u = static_cast<float>(state.texcoord[i][0]);
            vertex->v = static_cast<float>(state.texcoord[i][1]);
        }
    }
    batch->count += 3;
}

void clip(ClipState& state, bool textured, int level)
{
    if (level > maxRecursion)
        return;
    const double width = state.targetWidth;
    const double height = state.targetHeight;
    const Side sides[4] = {
        {0, 0.0, true},        // left
        {0, width, false},     // right
        {1, 0.0, true},        // top
        {1, height, false},    // bottom
    };

    int beyondCount[4] = {0, 0, 0, 0};
    int lastBeyond[4] = {0, 0, 0, 0};
    int lastInside[4] = {0, 0, 0, 0};
    for (int s = 0; s < 4; ++s) {
        for (int i = 0; i < 3; ++i) {
            if (sides[s].beyond(state.point[i])) {
                ++beyondCount[s];
                lastBeyond[s] = i;
            } else {
                lastInside[s] = i;
            }
        }
    }
    for (int s = 0; s < 4; ++s)
        if (beyondCount[s] == 3)
            return;

    for (int s = 0; s < 4; ++s) {
        if (beyondCount[s] == 0)
            continue;
        const bool oneBeyond = beyondCount[s] == 1;
        const int k = oneBeyond ? lastBeyond[s] : lastInside[s];
        const int a = (k + 1) % 3;
        const int b = (k + 2) % 3;
        SplitCorner p1, p2;
        split(state, k, a, sides[s], textured, p1);
        split(state, k, b, sides[s], textured, p2);
        const Slot savedK = slotOf(state, k);
        const Slot savedA = slotOf(state, a);
        const Slot savedB = slotOf(state, b);
        if (oneBeyond) {
            // The quadrilateral left over becomes (P1, a, b) and (P1, P2, b).
            pointSlotAt(state, k, p1, textured);
            clip(state, textured, level + 1);
            pointSlotAt(state, a, p2, textured);
            clip(state, textured, level + 1);
            setSlot(state, a, savedA);
            setSlot(state, k, savedK);
        } else {
            // Only the tip at the inside corner is left: (k, P1, P2).
            pointSlotAt(state, a, p1, textured);
            pointSlotAt(state, b, p2, textured);
            clip(state, textured, level + 1);
            setSlot(state, a, savedA);
            setSlot(state, b, savedB);
        }
        return;
    }
    emit(state, textured);
}

}  // namespace

void initClipState(ClipState& state)
{
    state.alphaOverride = -1;
    state.fogToAlpha = 0;
}

bool isBackFacing(const ClipState& state)
{
    const double* p0 = state.point[0];
    const double* p1 = state.point[1];
    const double* p2 = state.point[2];
    return (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]) <= 0.0;
}

void clipTriangle(ClipState& state) { clip(state, false, 0); }

void clipTexturedTriangle(ClipState& state) { clip(state, true, 0); }
