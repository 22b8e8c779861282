/*
 * Finds two faults of a loaded object that show only once it is drawn: smoothed triangles that
 * cancel each other's normals, and a planar texture projected along the surface. Both are worked
 * out from points and polygons alone.
 */
#include "tools/check/DrawnSurfaceCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

const double* pointOf(const SceneObject& object, int32_t index)
{
    // Null for an index outside the object, so callers can skip the polygon.
    return index >= 0 && index < object.pointCount ? &object.points[static_cast<size_t>(index) * 3] : nullptr;
}

// Triangles whose turned-round twin stands on the same three points.
size_t backToBackPairs(const SceneObject& object)
{
    // Each triangle's points in ascending order, and which way round it runs through them.
    std::map<std::array<int32_t, 3>, std::array<size_t, 2>> turns;
    for (const ScenePolygon& p : object.polygons) {
        if (p.point2 < 0)
            continue;
        std::array<int32_t, 3> corners{p.point0, p.point1, p.point2};
        // Rotating the smallest index to the front keeps the direction. (7,2,5) becomes (2,5,7),
        // ascending; (5,2,7) becomes (2,7,5), which is swapped to the same key but counted as
        // turned.
        const auto first = std::min_element(corners.begin(), corners.end());
        std::rotate(corners.begin(), first, corners.end());
        const bool ascending = corners[1] < corners[2];
        if (!ascending)
            std::swap(corners[1], corners[2]);
        ++turns[corners][ascending ? 0 : 1];
    }
    size_t pairs = 0;
    for (const auto& [corners, count] : turns)
        pairs += std::min(count[0], count[1]);
    return pairs;
}

// Whether the planar projection along the axis sees every triangle edge-on.
bool everyTriangleEdgeOn(const SceneObject& object, int axis)
{
    size_t triangles = 0;
    for (const ScenePolygon& p : object.polygons) {
        const double* a = pointOf(object, p.point0);
        const double* b = pointOf(object, p.point1);
        const double* c = pointOf(object, p.point2);
        if (!a || !b || !c)
            continue;
        double normal[3];
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3, k = (i + 2) % 3;
            // The cross product of two edges, at right angles to the triangle.
            normal[i] = (b[j] - a[j]) * (c[k] - a[k]) - (b[k] - a[k]) * (c[j] - a[j]);
        }
        const double length = std::hypot(normal[0], normal[1], normal[2]);
        // A triangle without area has no direction and does not count.
        if (length == 0.0)
            continue;
        ++triangles;
        // Edge-on means the normal is within about 0.6 degrees of a right angle to the axis; a
        // single triangle beyond that settles the answer.
        if (std::fabs(normal[axis]) > 0.01 * length)
            return false;
    }
    // Without a usable triangle there is nothing to report.
    return triangles > 0;
}

}  // namespace

std::vector<std::string> drawnSurfaceProblems(const SceneObject& object, uint16_t textureFlags)
{
    std::vector<std::string> problems;
    if (object.smoothing)
        if (const size_t pairs = backToBackPairs(object); pairs > 0)
            problems.push_back("POLS: " + std::to_string(pairs) + (pairs == 1 ? " triangle stands" : " triangles stand") +
                               " back to back with another on the same points of a smooth surface: their smoothed "
                               "normals cancel and both sides draw black (sarvelin-convert writes the back of a "
                               "double-sided surface on points of its own)");
    // The lowest set bit wins: flags 6 give axis 1, y. Without any of the three, -1 skips the
    // check.
    const int axis = textureFlags & 1 ? 0 : textureFlags & 2 ? 1 : textureFlags & 4 ? 2 : -1;
    if (object.textureType == "Planar Image Map" && axis >= 0 && everyTriangleEdgeOn(object, axis))
        problems.push_back(std::string("CTEX: the planar texture is projected along ") + "xyz"[axis] +
                           ", which sees every polygon edge-on: each shows one texel of the picture");
    return problems;
}
