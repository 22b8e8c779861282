#include "scene/TextureMap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;

// An object holding the given points and triangles.
void fill(SceneObject& object, const std::vector<std::array<double, 3>>& points,
          const std::vector<std::array<int32_t, 3>>& triangles)
{
    object.allocatePoints(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            object.points[i * 3 + axis] = points[i][axis];
    object.polygonCount = static_cast<int32_t>(triangles.size());
    object.polygons.assign(triangles.size(), ScenePolygon{});
    for (size_t i = 0; i < triangles.size(); ++i) {
        object.polygons[i].point0 = triangles[i][0];
        object.polygons[i].point1 = triangles[i][1];
        object.polygons[i].point2 = triangles[i][2];
    }
}

TEST(PlanarMap, CoordinatesComeFromTheTurnedPointsAcrossThePicture)
{
    SceneObject object;
    fill(object, {{-50, 50, 0}, {50, 50, 0}, {50, -50, 0}}, {{0, 1, 2}});
    const double angles[3] = {0, 0, 0};
    planarMap(object, angles, 200, 100);
    const ScenePolygon& p = object.polygons[0];
    EXPECT_DOUBLE_EQ(p.u0, 0.25);
    EXPECT_DOUBLE_EQ(p.v0, 0.0);
    EXPECT_DOUBLE_EQ(p.u1, 0.75);
    EXPECT_DOUBLE_EQ(p.v1, 0.0);
    EXPECT_DOUBLE_EQ(p.u2, 0.75);
    EXPECT_DOUBLE_EQ(p.v2, 1.0);
}

TEST(PlanarMap, PolygonsEdgeOnToTheProjectionKeepTheirCoordinates)
{
    SceneObject object;
    // A triangle in the x-z plane is edge-on when seen along z; a tiny one nearly so.
    fill(object, {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {0.05, 0, 0}, {0, 0.1, 0}},
         {{0, 1, 2}, {0, 3, 4}});
    object.polygons[0].u0 = 0.3;
    object.polygons[1].u0 = 0.4;
    const double angles[3] = {0, 0, 0};
    planarMap(object, angles, 100, 100);
    EXPECT_EQ(object.polygons[0].u0, 0.3) << "normal z 0";
    EXPECT_EQ(object.polygons[1].u0, 0.4) << "normal z 0.005";

    // Turned by a heading of 90 degrees, the x-z triangle is still edge-on, but a y-z one is seen.
    SceneObject side;
    fill(side, {{0, 0, 0}, {0, 0, 10}, {0, 10, 0}}, {{0, 1, 2}});
    const double turned[3] = {0, 90, 0};
    planarMap(side, turned, 100, 100);
    EXPECT_NEAR(side.polygons[0].u1, 0.5 - 10 / 100.0, 1e-12) << "z turns onto -x";
}

TEST(PlanarMap, TwoPointPolygonsGetNoCoordinates)
{
    SceneObject object;
    fill(object, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, -1}});
    const double angles[3] = {0, 0, 0};
    planarMap(object, angles, 100, 100);
    EXPECT_EQ(object.polygons[0].u0, 0.0);
    EXPECT_EQ(object.polygons[0].u1, 0.0);
}

TEST(PlanarMap, ThePlacementAndTheCameraAreRestored)
{
    SceneCamera camera;
    camera.position[0] = 3;
    camera.rotation[2] = 4;
    SceneObject object;
    fill(object, {{-50, 50, 0}, {50, 50, 0}, {50, -50, 0}}, {{0, 1, 2}});
    object.camera = &camera;
    object.position[1] = 5;
    object.rotation[0] = 6;
    object.scale[2] = 7;
    const double angles[3] = {10, 20, 30};
    planarMap(object, angles, 100, 100);
    EXPECT_EQ(camera.position[0], 3);
    EXPECT_EQ(camera.rotation[2], 4);
    EXPECT_EQ(object.position[1], 5);
    EXPECT_EQ(object.rotation[0], 6);
    EXPECT_EQ(object.scale[2], 7);
    EXPECT_EQ(object.camera, &camera);

    SceneObject cameraless;
    fill(cameraless, {{0, 0, 0}}, {});
    planarMap(cameraless, angles, 100, 100);
    EXPECT_EQ(cameraless.camera, nullptr) << "the temporary camera is dropped";
}

TEST(SphericalMap, LongitudeAndLatitudeAroundTheOrigin)
{
    SceneObject object;
    // Corner 0 at the origin; corner 1 straight ahead on +z; corner 2 on +x.
    fill(object, {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}, {1, 2, 3}});
    const double angles[3] = {0, 0, 0};
    sphericalMap(object, angles);
    const ScenePolygon& p = object.polygons[0];
    EXPECT_NEAR(p.u0, 0.75, 1e-12) << "r = 0: longitude pi";
    EXPECT_NEAR(p.v0, 0.5, 1e-12) << "r = 0: latitude 0";
    EXPECT_NEAR(p.u1, (pi / 2 + pi / 2) / (2 * pi), 1e-12);
    EXPECT_NEAR(p.u2, 0.25, 1e-12);
    // Corner 2 of the second polygon is on the pole, nudged so that nothing divides by zero.
    EXPECT_TRUE(std::isfinite(object.polygons[1].u2));
    EXPECT_NEAR(object.polygons[1].v2, 0.0, 1e-3);
}

TEST(SphericalMap, APolygonAcrossTheSeamGoesOnPastOne)
{
    SceneObject object;
    // Behind the origin (x < 0 side), one corner just left of -z, two just right of it.
    fill(object, {{-0.1, 0, -10}, {1, 0, -10}, {1, 1, -10}}, {{0, 1, 2}});
    const double angles[3] = {0, 0, 0};
    sphericalMap(object, angles);
    const ScenePolygon& p = object.polygons[0];
    EXPECT_GT(p.u0, 0.99);
    EXPECT_LT(p.u0, 1.0) << "the far side stays below 1";
    EXPECT_GT(p.u1, 1.0) << "the near side of the seam goes on past 1 instead of near 0";
    EXPECT_GT(p.u2, 1.0);
}

TEST(ApplyTextureMap, TypeAndAxisFlagsChooseTheMap)
{
    struct Case {
        const char* type;
        uint16_t flags;
        bool mapped;
        double angles[3];
    };
    const Case cases[] = {
        {"Planar Image Map", 1, true, {0, 90, 0}},
        {"Planar Image Map", 2, true, {90, 0, 0}},
        {"Planar Image Map", 4, true, {0, 0, 0}},
        {"Planar Image Map", 6, true, {90, 0, 0}},  // y wins over z
        {"Planar Image Map", 0x100, false, {0, 0, 0}},  // the axis bits are in the low byte
        {"Spherical Image Map", 1, true, {1, 91, 0}},
        {"Spherical Image Map", 8, true, {91, 1, 0}},
        {"Spherical Image Map", 0x40, true, {1, 1, 0}},
        {"Spherical Image Map", 6, false, {0, 0, 0}},
        {"Cubic Image Map", 0, true, {0, 0, 0}},
        {"Cylindrical Image Map", 4, false, {0, 0, 0}},
        {"planar image map", 4, false, {0, 0, 0}},
    };
    const double size[3] = {100, 100, 100};
    for (const Case& c : cases) {
        SceneObject object;
        // A triangle turned away from every axis, so that every projection sees it.
        fill(object, {{-10, 12, 5}, {10, 8, -7}, {4, -10, 9}}, {{0, 1, 2}});
        applyTextureMap(object, c.type, c.flags, size);
        const ScenePolygon& p = object.polygons[0];
        const bool mapped = p.u0 != 0 || p.v0 != 0 || p.u1 != 0 || p.v1 != 0;
        EXPECT_EQ(mapped, c.mapped) << c.type << " flags " << c.flags;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(object.mappingAngles[axis], c.angles[axis]) << c.type << " flags " << c.flags;
    }
}

TEST(ApplyTextureMap, ACubicMapLetsTheLastProjectionThatSeesAPolygonDecide)
{
    SceneObject object;
    // A triangle facing +z (seen by the first projection only) and one facing +y (seen by the
    // third projection, the one from above).
    fill(object, {{-10, 10, 0}, {10, 10, 0}, {10, -10, 0}, {-10, 0, -10}, {10, 0, -10}, {10, 0, 10}},
         {{0, 1, 2}, {3, 4, 5}});
    const double size[3] = {100, 100, 200};
    applyTextureMap(object, "Cubic Image Map", 0, size);
    EXPECT_NEAR(object.polygons[0].u0, -10 / 101.0 + 0.5, 1e-12);
    EXPECT_NEAR(object.polygons[0].v0, 0.5 - 10 / 101.0, 1e-12);
    // Seen from above, x stays x and z becomes y; the picture spans size x by size z.
    EXPECT_NEAR(object.polygons[1].u0, -10 / 101.0 + 0.5, 1e-12);
    EXPECT_NE(object.polygons[1].v0, 0.0);
}

TEST(TurnTexture, MapsAgainFromTheMappingAnglesPlusTheTurn)
{
    SceneObject object;
    fill(object, {{-50, 50, 0}, {50, 50, 0}, {50, -50, 0}}, {{0, 1, 2}});
    object.textureSize[1] = 100;
    object.textureSize[2] = 100;
    const double rates[3] = {0, 0, 9};  // bank, 9 degrees per tick
    turnTexture(object, 10, rates);     // 90 degrees of bank
    // Turned by -90 degrees of bank: (-50, 50) goes to (50, 50).
    EXPECT_NEAR(object.polygons[0].u0, 50 / 101.0 + 0.5, 1e-9);
    EXPECT_NEAR(object.polygons[0].v0, 0.5 - 50 / 101.0, 1e-9);
    EXPECT_EQ(object.mappingAngles[2], 0.0) << "the mapping angles are the base, not changed";
}

}  // namespace
