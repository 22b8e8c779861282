/*
 * Holds the scene model's bookkeeping: motion key fields reached by number, an object's arrays and
 * simple geometry, and the sorting of objects into groups. The group is chosen once, when an
 * object is appended, so its flags and transparency must be set before that. Searches by surface
 * name then walk the groups' lists.
 */
#include "scene/Scene.h"

#include <cmath>
#include <cstring>

namespace {

// The channel fields of a key in file order.
constexpr double MotionKey::*keyChannels[10] = {
    &MotionKey::x,      &MotionKey::y,      &MotionKey::z,      &MotionKey::heading,
    &MotionKey::pitch,  &MotionKey::bank,   &MotionKey::scaleX, &MotionKey::scaleY,
    &MotionKey::scaleZ, &MotionKey::frame,
};

}  // namespace

// The index must be 0 to 9 and is not checked; 3 gives heading, 9 the frame.
double MotionKey::channel(int index) const
{
    return this->*keyChannels[index];
}

void MotionKey::setChannel(int index, double value)
{
    this->*keyChannels[index] = value;
}

// --- SceneObject

int SceneObject::kind() const
{
    return 0;
}

void SceneObject::allocatePoints(int32_t count)
{
    // Widened before multiplying, so the product is not computed in 32 bits; count must not be
    // negative. 8 points give 24 values.
    const size_t size = static_cast<size_t>(count) * 3;
    pointCount = count;
    points.assign(size, 0.0);
    cameraPoints.assign(size, 0.0);
    screenPoints.assign(size, 0.0);
    vertexNormals.assign(size, 0.0);
    vertexColors.assign(size, 0.0);
}

// Replaces the points and polygons and resets position and rotation, but leaves scale and extent
// as they were.
void SceneObject::buildSquare(double width, double height, int32_t color)
{
    const double halfWidth = width / 2;
    const double halfHeight = height / 2;
    const double corners[8][3] = {
        {-halfWidth, halfHeight, 0.0},  {halfWidth, halfHeight, 0.0},
        {halfWidth, -halfHeight, 0.0},  {-halfWidth, -halfHeight, 0.0},
        {-halfWidth, halfHeight, 0.01}, {halfWidth, halfHeight, 0.01},
        {halfWidth, -halfHeight, 0.01}, {-halfWidth, -halfHeight, 0.01},
    };
    allocatePoints(8);
    for (int point = 0; point < 8; ++point)
        for (int axis = 0; axis < 3; ++axis)
            points[point * 3 + axis] = corners[point][axis];

    // The front pair faces the camera; the back pair, 0.01 behind, faces the other way.
    const int32_t triangles[4][3] = {{0, 1, 2}, {0, 2, 3}, {5, 4, 7}, {5, 7, 6}};
    polygonCount = 4;
    // Fresh polygons have all texture coordinates at 0, so a caller that wants a texture sets them
    // afterwards.
    polygons.assign(4, ScenePolygon{});
    for (int i = 0; i < 4; ++i) {
        polygons[i].point0 = triangles[i][0];
        polygons[i].point1 = triangles[i][1];
        polygons[i].point2 = triangles[i][2];
        polygons[i].color = color;
    }
    for (int axis = 0; axis < 3; ++axis) {
        position[axis] = 0.0;
        rotation[axis] = 0.0;
    }
}

// Measured from the origin, not between the outermost points: x from 10 to 30 gives 60, not 20.
// Without points the extent is 0.
void SceneObject::computeExtent()
{
    for (int axis = 0; axis < 3; ++axis) {
        double largest = 0.0;
        for (int32_t point = 0; point < pointCount; ++point)
            largest = std::fmax(largest, std::fabs(points[point * 3 + axis]));
        extent[axis] = largest * 2;
    }
}

// --- ObjectGroup

SceneObject* ObjectGroup::findBySurfaceName(const char* name) const
{
    for (SceneObject* object = head; object; object = object->next)
        if (!object->surfaceName.empty() && object->surfaceName == name)
            return object;
    return nullptr;
}

// --- Scene

std::array<ObjectGroup*, 5> Scene::groups()
{
    return {&plainGroup, &smoothGroup, &outlinedGroup, &transparentGroup,
            &transparentOutlinedGroup};
}

ObjectGroup& Scene::groupFor(const SceneObject& object)
{
    // The first rule that holds decides: a transparent, smoothed surface without outline is
    // therefore drawn opaque in the smooth group.
    if (object.transparency > 0.0 && object.outline)
        return transparentOutlinedGroup;
    // An opaque surface with both smoothing and outline also ends here, not in the outlined group.
    if (object.smoothing)
        return smoothGroup;
    if (object.transparency > 0.0)
        return transparentGroup;
    if (object.outline)
        return outlinedGroup;
    return plainGroup;
}

SceneObject* Scene::appendObject(std::unique_ptr<SceneObject> object)
{
    // Chosen before the move below, which empties object.
    ObjectGroup& group = groupFor(*object);
    return group.append(std::move(object));
}

// When several groups hold the name, this order decides, and it differs from groups(): outlined
// comes last. An empty name finds nothing, because objects without a surface name are skipped.
SceneObject* Scene::findObjectBySurfaceName(const char* surfaceName)
{
    for (ObjectGroup* group : {&plainGroup, &smoothGroup, &transparentGroup,
                               &transparentOutlinedGroup, &outlinedGroup})
        if (SceneObject* found = group->findBySurfaceName(surfaceName))
            return found;
    return nullptr;
}
