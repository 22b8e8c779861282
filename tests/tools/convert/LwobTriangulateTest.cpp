// LWOB objects triangulated: the polygons become triangles of the same surface and facing, detail
// polygons stay behind their polygon, and every other byte stays as it was. The real LightWave
// files are triangulated too, and a sphere of quads, which the player drew as fragments, then
// draws whole.

#include "pipeline/SceneRenderer.h"
#include "pipeline/render/GlRenderFixture.h"
#include "scene/LightWaveFiles.h"
#include "scene/ObjectReader.h"
#include "tools/convert/LwobTriangulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

using namespace lwtest;

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

LwobTriangulation triangulated(const std::string& bytes)
{
    LwobTriangulation result;
    std::string reason;
    EXPECT_TRUE(triangulateLwob(bytes, result, reason)) << reason;
    return result;
}

TEST(LwobTriangulate, PolygonsBecomeTrianglesAndEveryOtherByteStays)
{
    const std::string points = pnts({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    const std::string names = srfs({"Red", "Blue"});
    const std::string surfaces = surf("Red", {colr(255, 0, 0), flag(0)}) + surf("Blue", {colr(0, 0, 255), flag(0)});
    const std::string odd = chunk("XTRA", "abc") + std::string(1, '\0');     // an odd length and its pad
    const std::string before = pols({
        {{0, 1, 2, 3}, 2},                      // a quad of the second surface
        {{3, 2, 5}},                            // a triangle
        {{4, 5}},                               // a line
        {{0, 1, 2, 5, 4}, -1, 1},               // a pentagon with one detail quad
        {{0, 1, 2, 3}, 1},
    });
    const std::string after = pols({
        {{0, 1, 2}, 2}, {{0, 2, 3}, 2},
        {{3, 2, 5}},
        {{4, 5}},
        {{4, 0, 1}, 1}, {{4, 1, 2}, 1}, {{2, 5, 4}, -1, 2},     // three corners on a line: ear clipping
        {{0, 1, 2}, 1}, {{0, 2, 3}, 1},
    });
    const LwobTriangulation result = triangulated(lwob({points, names, before, odd, surfaces}));
    EXPECT_EQ(result.bytes, lwob({points, names, after, odd, surfaces}));
    EXPECT_EQ(result.polygonsCut, 3u);
    EXPECT_EQ(result.trianglesMade, 7u);

    // The player's reader sees the triangles (the detail polygons it steps over) and the line.
    TempFolder folder;
    const std::string path = folder.write("object.lwo", result.bytes);
    SceneObject object;
    std::string failure;
    ASSERT_TRUE(readObject(object, path.c_str(), &failure)) << failure;
    ASSERT_EQ(object.polygonCount, 7);
    for (int32_t i = 0; i < object.polygonCount; ++i)
        EXPECT_EQ(object.polygons[static_cast<size_t>(i)].point2 == -1, i == 3) << "polygon " << i;
}

TEST(LwobTriangulate, RefusesFilesThatAreNotWholeObjects)
{
    const std::string points = pnts({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    const struct {
        const char* shows;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"no header", points, "not a LightWave object (no FORM LWOB header)"},
        {"an LWO2 object", "FORM" + be32(4) + "LWO2", "not a LightWave object (no FORM LWOB header)"},
        {"a chunk past the end", lwob({chunk("PNTS", points.substr(8), 4000)}),
         "the PNTS chunk runs past the end of the file"},
        {"a cut chunk header", lwob({points}) + "POL", "a chunk header is cut short at byte 68"},
        {"a point that is not there", lwob({points, pols({{{0, 1, 2, 4}}})}), "POLS: polygon 1 names point 4 of 4"},
        {"a polygon without points", lwob({points, pols({{{0, 1, 2}}, {{}}})}), "POLS: polygon 2 has no points"},
        {"a polygon past its chunk", lwob({points, chunk("POLS", be16(4) + be16(0) + be16(1))}),
         "POLS: polygon 1 runs past the end of its chunk"},
        {"details past the chunk", lwob({points, pols({{{0, 1, 2, 3}, -1, 3}})}),
         "POLS: the detail polygons of polygon 1 run past the end of their chunk"},
    };
    for (const auto& c : cases) {
        LwobTriangulation result;
        std::string reason;
        EXPECT_FALSE(triangulateLwob(c.bytes, result, reason)) << c.shows;
        EXPECT_EQ(reason, c.reason) << c.shows;
    }
}

// The polygons of a real file as point lists, read by the player's reader from the original
// (which keeps only two indices of a polygon of four or more points) is of no use here: they are
// read from the file's POLS chunk.
struct RawPolygon {
    std::vector<int> points;
};

std::vector<RawPolygon> rawPolygons(const std::string& bytes)
{
    std::vector<RawPolygon> polygons;
    const size_t tag = bytes.find("POLS");
    const auto u16 = [&bytes](size_t at) {
        return static_cast<int>(static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]));
    };
    const size_t end = tag + 8 + static_cast<size_t>(u16(tag + 4) << 16 | u16(tag + 6));
    for (size_t at = tag + 8; at + 2 <= end;) {
        RawPolygon polygon;
        const int count = u16(at);
        for (int k = 0; k < count; ++k)
            polygon.points.push_back(u16(at + 2 + 2 * static_cast<size_t>(k)));
        const bool details = static_cast<int16_t>(u16(at + 2 + 2 * static_cast<size_t>(count))) < 0;
        at += 4 + 2 * static_cast<size_t>(count) + (details ? 2 : 0);
        polygons.push_back(polygon);
    }
    return polygons;
}

using Vector = std::array<double, 3>;

Vector point(const SceneObject& object, int index)
{
    const size_t at = static_cast<size_t>(index) * 3;
    return {object.points[at], object.points[at + 1], object.points[at + 2]};
}

Vector crossOf(const Vector& a, const Vector& b, const Vector& c)
{
    const Vector u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

double dot(const Vector& a, const Vector& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Each real object, triangulated: every polygon of three or more points becomes n - 2 triangles
// that the player reads whole, each facing the way its polygon faces, together as large as it.
TEST(LwobTriangulate, RealObjectsBecomeTrianglesThatCoverAndFaceAsTheirPolygons)
{
    const std::string folder = fixtureFolder();
    if (folder.empty())
        GTEST_SKIP() << "SARVELIN_FIXTURES/lightwave is not there";
    TempFolder out;
    for (const char* file : {"ConcavePolygon.lwo", "bluewithcylindrictexz.lwo", "sphere_with_mat_gloss_10pc.lwo",
                             "format_detection.lwo"}) {
        const std::string original = readBytes(folder + "/" + file);
        const LwobTriangulation result = triangulated(original);
        const size_t tag = original.find("POLS");
        EXPECT_EQ(result.bytes.substr(8, tag - 8), original.substr(8, tag - 8)) << file << ": before POLS";

        const std::string path = out.write(file, result.bytes);
        SceneObject object;
        std::string failure;
        ASSERT_TRUE(readObject(object, path.c_str(), &failure)) << failure;
        const std::vector<RawPolygon> polygons = rawPolygons(original);
        size_t next = 0;
        for (const RawPolygon& polygon : polygons) {
            if (polygon.points.size() < 3) {
                ++next;
                continue;
            }
            Vector normal{0, 0, 0};      // the polygon's area vector (Newell)
            const Vector origin = point(object, polygon.points[0]);
            for (size_t k = 1; k + 1 < polygon.points.size(); ++k) {
                const Vector part = crossOf(origin, point(object, polygon.points[k]),
                                            point(object, polygon.points[k + 1]));
                for (int axis = 0; axis < 3; ++axis)
                    normal[axis] += part[axis];
            }
            double covered = 0.0;
            for (size_t t = 0; t + 2 < polygon.points.size(); ++t, ++next) {
                ASSERT_LT(next, static_cast<size_t>(object.polygonCount)) << file;
                const ScenePolygon& triangle = object.polygons[next];
                ASSERT_NE(triangle.point2, -1) << file << ": polygon " << next << " is not a triangle";
                const Vector area = crossOf(point(object, triangle.point0), point(object, triangle.point1),
                                            point(object, triangle.point2));
                EXPECT_GE(dot(area, normal), -1e-6 * dot(normal, normal)) << file << ": triangle " << next
                                                                            << " faces away from its polygon";
                covered += std::sqrt(dot(area, area));
            }
            const double whole = std::sqrt(dot(normal, normal));
            EXPECT_NEAR(covered, whole, 1e-3 * whole + 1e-9) << file << ": the triangles do not cover the polygon";
        }
        EXPECT_EQ(next, static_cast<size_t>(object.polygonCount)) << file;
    }
}

class LwobDrawing : public rendertest::GlRenderTest {};

// The real sphere, most of whose polygons are quads, seen from outside: before triangulation much of
// its disc is empty; after it every pixel inside its outline is drawn.
TEST_F(LwobDrawing, ARealSphereOfQuadsDrawsWholeOnceTriangulated)
{
    const std::string folder = fixtureFolder();
    if (folder.empty())
        GTEST_SKIP() << "SARVELIN_FIXTURES/lightwave is not there";
    const std::string original = readBytes(folder + "/sphere_with_mat_gloss_10pc.lwo");
    TempFolder out;
    const struct {
        const char* what;
        std::string bytes;
    } versions[] = {{"as LightWave wrote it", original}, {"triangulated", triangulated(original).bytes}};

    constexpr uint32_t background = 0x204080;
    size_t drawn[2] = {0, 0};
    size_t inside = 0;
    for (size_t v = 0; v < 2; ++v) {
        makeDevice();
        const std::string path = out.write("sphere.lwo", versions[v].bytes);
        auto object = std::make_unique<SceneObject>();
        object->camera = &scene().camera;
        object->device = device;
        std::string failure;
        ASSERT_TRUE(readObject(*object, path.c_str(), &failure)) << failure;
        // The sphere's centre, from its points' bounds, placed 4 radii in front of the camera.
        double low[3] = {1e30, 1e30, 1e30}, high[3] = {-1e30, -1e30, -1e30};
        for (int32_t i = 0; i < object->pointCount; ++i)
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], object->points[static_cast<size_t>(i * 3 + axis)]);
                high[axis] = std::max(high[axis], object->points[static_cast<size_t>(i * 3 + axis)]);
            }
        const double centre[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
        const double size = (high[0] - low[0]) / 2;
        const double distance = 4 * size;
        object->position[0] = -centre[0];
        object->position[1] = -centre[1];
        object->position[2] = distance - centre[2];
        scene().appendObject(std::move(object));
        fixture->setAmbient(1, 1, 1);
        scene().fogColor = static_cast<int32_t>(background);
        drawFrame();

        // Pixels well inside the outline (radius f * size / distance around the centre).
        const double onScreen = Width * size / distance * 0.85;
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = 0; x < Width; ++x) {
                const double dx = x - (Width / 2 - 1), dy = y - (Height / 2 - 1);
                if (dx * dx + dy * dy > onScreen * onScreen)
                    continue;
                inside += v == 0;
                drawn[v] += pixel(x, y) != background;
            }
    }
    ASSERT_GT(inside, 100u);
    EXPECT_LT(drawn[0], inside * 9 / 10) << "the sphere was expected to draw in fragments before";
    EXPECT_EQ(drawn[1], inside) << "some of the triangulated sphere's disc is empty";
}

}  // namespace
