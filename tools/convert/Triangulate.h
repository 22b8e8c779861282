#pragma once
// Cuts a polygon of three or more points into triangles that keep its winding: a fan from the
// first point when the polygon is convex, ear clipping otherwise. The polygon is seen in the
// plane it mostly lies in (the one across its largest normal axis), so a slightly warped polygon
// is cut as its outline there suggests.

#include <array>
#include <cstddef>
#include <vector>

using Point3 = std::array<double, 3>;

// One triangle as three positions in the polygon's list of corners.
using Corners = std::array<size_t, 3>;

// Ear clipping takes time that grows with the cube of the corners in the worst case; polygons of
// more corners than this are cut as a fan, convex or not.
constexpr size_t maxClippedCorners = 512;

// The triangles of the polygon whose corners are the given points, in order. A polygon with
// fewer than three corners gives none; one with no area in any plane, or of more than
// maxClippedCorners corners, is cut as a fan.
std::vector<Corners> triangulatePolygon(const std::vector<Point3>& corners);
