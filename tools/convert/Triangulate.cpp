#include "tools/convert/Triangulate.h"

#include <cmath>
#include <numeric>

namespace {

struct Point2 {
    double x, y;
};

double cross(const Point2& a, const Point2& b, const Point2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The corners in the plane across the largest axis of the polygon's normal (Newell's method).
std::vector<Point2> flattened(const std::vector<Point3>& corners)
{
    Point3 normal{0.0, 0.0, 0.0};
    for (size_t i = 0; i < corners.size(); ++i) {
        const Point3& a = corners[i];
        const Point3& b = corners[(i + 1) % corners.size()];
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    size_t across = 0;
    for (size_t axis = 1; axis < 3; ++axis)
        if (std::fabs(normal[axis]) > std::fabs(normal[across]))
            across = axis;
    const size_t u = (across + 1) % 3, v = (across + 2) % 3;
    std::vector<Point2> flat;
    flat.reserve(corners.size());
    for (const Point3& corner : corners)
        flat.push_back({corner[u], corner[v]});
    return flat;
}

double signedArea(const std::vector<Point2>& flat)
{
    double area = 0.0;
    for (size_t i = 0; i < flat.size(); ++i) {
        const Point2& a = flat[i];
        const Point2& b = flat[(i + 1) % flat.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

// Strictly convex: every corner turns the polygon's way. A corner on a straight run would give
// the fan a triangle without area, so such polygons are cut by ear clipping.
bool isConvex(const std::vector<Point2>& flat, double orientation)
{
    const size_t n = flat.size();
    for (size_t i = 0; i < n; ++i)
        if (cross(flat[i], flat[(i + 1) % n], flat[(i + 2) % n]) * orientation <= 0.0)
            return false;
    return true;
}

std::vector<Corners> fan(size_t count)
{
    std::vector<Corners> triangles;
    for (size_t i = 1; i + 1 < count; ++i)
        triangles.push_back({0, i, i + 1});
    return triangles;
}

bool sameSpot(const Point2& a, const Point2& b)
{
    return a.x == b.x && a.y == b.y;
}

bool insideOrOn(const Point2& p, const Point2& a, const Point2& b, const Point2& c, double orientation)
{
    return cross(a, b, p) * orientation >= 0.0 && cross(b, c, p) * orientation >= 0.0 &&
           cross(c, a, p) * orientation >= 0.0;
}

// Ear clipping: cut off a corner whose triangle turns the polygon's way and holds no other
// remaining corner, until a triangle is left. A polygon that offers no such ear (it crosses
// itself) has its next corner cut off all the same, so that every point stays covered.
std::vector<Corners> clipEars(const std::vector<Point2>& flat, double orientation)
{
    std::vector<size_t> left(flat.size());
    std::iota(left.begin(), left.end(), 0);
    std::vector<Corners> triangles;
    size_t at = 0;
    size_t tried = 0;
    while (left.size() > 3) {
        const size_t n = left.size();
        const size_t prev = left[(at + n - 1) % n], here = left[at % n], next = left[(at + 1) % n];
        bool ear = cross(flat[prev], flat[here], flat[next]) * orientation > 0.0;
        for (size_t k = 0; ear && k < n; ++k) {
            // A corner that stands on one of the ear's own corners (where a polygon runs into a
            // hole and back out along the same edge) does not stop the ear.
            const Point2& p = flat[left[k]];
            if (!sameSpot(p, flat[prev]) && !sameSpot(p, flat[here]) && !sameSpot(p, flat[next]) &&
                insideOrOn(p, flat[prev], flat[here], flat[next], orientation))
                ear = false;
        }
        if (ear || tried >= n) {
            triangles.push_back({prev, here, next});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(at % n));
            at = at % n == 0 ? 0 : (at % n) - 1;
            tried = 0;
        } else {
            at = (at + 1) % n;
            ++tried;
        }
    }
    triangles.push_back({left[0], left[1], left[2]});
    return triangles;
}

}  // namespace

std::vector<Corners> triangulatePolygon(const std::vector<Point3>& corners)
{
    if (corners.size() < 3)
        return {};
    if (corners.size() == 3)
        return {{0, 1, 2}};
    if (corners.size() > maxClippedCorners)
        return fan(corners.size());
    const std::vector<Point2> flat = flattened(corners);
    const double area = signedArea(flat);
    if (area == 0.0 || !std::isfinite(area))
        return fan(corners.size());
    const double orientation = area > 0.0 ? 1.0 : -1.0;
    if (isConvex(flat, orientation))
        return fan(corners.size());
    return clipEars(flat, orientation);
}
