// Polygons cut into triangles: each case's triangles must cover the polygon once (their areas add
// up to its area), turn the polygon's way (facing kept) and use only its corners.

#include "tools/convert/Triangulate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Twice the signed area in the x-y plane.
double twiceArea(const Point3& a, const Point3& b, const Point3& c)
{
    // Cross product of the edges a-b and a-c, z ignored: positive when the corners turn
    // counter-clockwise with x right and y up. (0,0), (1,0), (0,1) gives 1, and swapping two
    // corners gives -1.
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Shoelace sum over the edges, the modulo closing the last corner back to the first. The sign
// follows the winding as in twiceArea: the first square below sums 0 - 1 - 1 + 0 = -2, so it runs
// clockwise. An edge run in and out again, as in the ring, cancels itself.
double twicePolygonArea(const std::vector<Point3>& polygon)
{
    double area = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point3& a = polygon[i];
        const Point3& b = polygon[(i + 1) % polygon.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    return area;
}

TEST(Triangulate, TrianglesCoverThePolygonOnceAndKeepItsWinding)
{
    const struct {
        const char* shows;
        std::vector<Point3> polygon;
        std::vector<Corners> expected;      // empty: any cut that covers the polygon
    } cases[] = {
        {"a square is cut as a fan from its first corner", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
         {{0, 1, 2}, {0, 2, 3}}},
        {"a convex pentagon the other way round", {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}},
         {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
        {"an L shape, whose fan would leave its hollow filled",
         {{0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}}, {}},
        {"an arrow whose first corner is the reflex one",
         {{1, 1, 0}, {0, 2, 0}, {2, 1, 0}, {0, 0, 0}}, {}},
        {"a comb of teeth", {{0, 0, 0}, {0, 3, 0}, {1, 1, 0}, {2, 3, 0}, {3, 1, 0}, {4, 3, 0}, {4, 0, 0}}, {}},
        {"a square with a straight run on one side", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}}, {}},
        {"a ring, its hole reached by an edge run in and out",
         {{0, 0, 0}, {0, 3, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}},
         {}},
    };
    for (const auto& c : cases) {
        const std::vector<Corners> triangles = triangulatePolygon(c.polygon);
        // Corners on a straight run count too: the five-cornered square needs three triangles, not
        // two.
        ASSERT_EQ(triangles.size(), c.polygon.size() - 2) << c.shows;
        if (!c.expected.empty()) {
            EXPECT_EQ(triangles, c.expected) << c.shows;
        }
        const double polygonArea = twicePolygonArea(c.polygon);
        double sum = 0.0;
        for (const Corners& t : triangles) {
            // Checked before the corners are used as indexes into the polygon just below.
            for (size_t corner : t)
                ASSERT_LT(corner, c.polygon.size()) << c.shows;
            const double area = twiceArea(c.polygon[t[0]], c.polygon[t[1]], c.polygon[t[2]]);
            // The product is positive only when both signs agree, so a triangle of no area fails
            // as well: the straight run's three corners may not form a triangle of their own.
            EXPECT_GT(area * polygonArea, 0.0) << c.shows << ": a triangle turns against the polygon";
            sum += area;
        }
        // Signed areas of a fan add up to the polygon's even where its triangles overlap, so this
        // sum proves the cover only together with the turn check above.
        EXPECT_NEAR(sum, polygonArea, 1e-9) << c.shows << ": the triangles do not cover the polygon once";
    }
}

TEST(Triangulate, APolygonInAnotherPlaneIsCutInThatPlane)
{
    // The L shape standing in the y-z plane: the same cut as lying in x-y.
    const std::vector<Point3> lying = {{0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}};
    std::vector<Point3> standing;
    // Seen along z this polygon collapses onto the line x = 5, where twiceArea would be zero
    // throughout; so the corner indexes are compared instead, order included.
    for (const Point3& p : lying)
        standing.push_back({5.0, p[0], p[1]});
    EXPECT_EQ(triangulatePolygon(standing), triangulatePolygon(lying));
}

// Only the count, corners less two, is checked: the line, the bow tie (0 - 1 + 1 + 0) and the
// repeated point have a signed area of zero, which leaves no winding to compare with.
TEST(Triangulate, DegeneratePolygonsStillGiveTheirTriangles)
{
    const struct {
        const char* shows;
        std::vector<Point3> polygon;
        size_t triangles;
    } cases[] = {
        {"two points", {{0, 0, 0}, {1, 0, 0}}, 0},
        {"a triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1},
        {"four points on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 2},
        {"a bow tie that crosses itself", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, 2},
        {"one point four times", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(triangulatePolygon(c.polygon).size(), c.triangles) << c.shows;
}

}  // namespace
