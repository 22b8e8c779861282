#pragma once
// Small scenes built in memory for the drawing tests: a camera at the origin looking along +z
// with a focal length equal to the viewport width, objects from a few points and triangles,
// point lights. Works on the recording device and on the headless OpenGL device alike.

#include "pipeline/VertexBatch.h"
#include "scene/Scene.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace rendertest {

using Point3 = std::array<double, 3>;
using Triangle = std::array<int32_t, 3>;

// A scene of the given viewport on a device, with both batches created on it.
class SceneFixture {
public:
    SceneFixture(gfx::Device* device, int32_t width, int32_t height)
    {
        primary.capacity = VertexBatch::standardCapacity;
        lines.capacity = VertexBatch::standardCapacity;
        primary.create(device);
        lines.create(device);
        scene.device = device;
        scene.primaryBatch = &primary;
        scene.lineBatch = &lines;
        scene.viewportWidth = width;
        scene.viewportHeight = height;
        scene.zoomFactor = 3.23;    // focal length = viewport width
        scene.lastFrame = 0;
    }
    ~SceneFixture()
    {
        primary.release();
        lines.release();
    }
    SceneFixture(const SceneFixture&) = delete;
    SceneFixture& operator=(const SceneFixture&) = delete;

    // An object of the given points and triangles at position, with flags chosen before it goes
    // into its group. Returns the object (owned by the scene).
    SceneObject& addObject(const std::vector<Point3>& points, const std::vector<Triangle>& triangles,
                           int32_t color, Point3 position, bool smoothing = false, bool outline = false,
                           double transparency = 0.0, Picture* texture = nullptr)
    {
        auto object = std::make_unique<SceneObject>();
        object->camera = &scene.camera;
        object->device = scene.device;
        object->allocatePoints(static_cast<int32_t>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            for (size_t axis = 0; axis < 3; ++axis)
                object->points[i * 3 + axis] = points[i][axis];
        object->polygonCount = static_cast<int32_t>(triangles.size());
        for (const Triangle& t : triangles) {
            ScenePolygon polygon;
            polygon.point0 = t[0];
            polygon.point1 = t[1];
            polygon.point2 = t[2];
            polygon.color = color;
            object->polygons.push_back(polygon);
        }
        for (size_t axis = 0; axis < 3; ++axis)
            object->position[axis] = position[axis];
        object->smoothing = smoothing;
        object->outline = outline;
        object->transparency = transparency;
        object->texture = texture;
        return *scene.appendObject(std::move(object));
    }

    // A square of side `size` in the x-y plane at depth z, facing the camera (or away from it),
    // as two triangles with texture coordinates 0..1 across it.
    SceneObject& addSquare(double size, double z, int32_t color, bool facingCamera = true, bool smoothing = false,
                           bool outline = false, double transparency = 0.0, Picture* texture = nullptr,
                           Point3 centre = {0.0, 0.0, 0.0})
    {
        const double h = size / 2;
        const std::vector<Point3> points = {{-h, -h, 0.0}, {h, -h, 0.0}, {h, h, 0.0}, {-h, h, 0.0}};
        const std::vector<Triangle> front = {{0, 3, 2}, {0, 2, 1}};
        const std::vector<Triangle> back = {{0, 2, 3}, {0, 1, 2}};
        SceneObject& object = addObject(points, facingCamera ? front : back, color,
                                        {centre[0], centre[1], centre[2] + z}, smoothing, outline, transparency,
                                        texture);
        const double uv[4][2] = {{0.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}, {0.0, 0.0}};
        for (ScenePolygon& polygon : object.polygons) {
            polygon.u0 = uv[polygon.point0][0];
            polygon.v0 = uv[polygon.point0][1];
            polygon.u1 = uv[polygon.point1][0];
            polygon.v1 = uv[polygon.point1][1];
            polygon.u2 = uv[polygon.point2][0];
            polygon.v2 = uv[polygon.point2][1];
        }
        return object;
    }

    SceneLight& addLight(Point3 position, Point3 color, double range = 0.0)
    {
        auto light = std::make_unique<SceneLight>();
        for (size_t axis = 0; axis < 3; ++axis) {
            light->position[axis] = position[axis];
            light->color[axis] = color[axis];
        }
        light->range = range;
        light->camera = &scene.camera;
        return *scene.lights.append(std::move(light));
    }

    void setAmbient(double r, double g, double b)
    {
        scene.ambientColor[0] = r;
        scene.ambientColor[1] = g;
        scene.ambientColor[2] = b;
    }

    VertexBatch primary;
    VertexBatch lines;
    Scene scene;
};

}  // namespace rendertest
