// Texture maps. Object files carry no texture coordinates; they are computed once at loading from
// the surface's texture type, axis flags and size. Both projections first turn the object's
// points by the mapping angles through the object's own transform, with its placement and the
// camera neutralised, and then read each corner's coordinates from the turned point: the planar
// map looks along z and leaves polygons seen edge-on untouched; the spherical map takes longitude
// and latitude around the origin and mends polygons that straddle the seam behind the object.
// The cubic map is three planar maps in turn, the last one that sees a polygon deciding.

#include "scene/TextureMap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;

// Axis bits of the texture flags' low byte.
constexpr unsigned planarX = 1, planarY = 2, planarZ = 4;
constexpr unsigned sphericalX = 1, sphericalY = 8, sphericalZ = 0x40;

// Leaves the object's points turned by the angles in its camera points. Placement, rotation,
// scale and the camera are restored afterwards.
void turnPoints(SceneObject& object, const double angles[3])
{
    SceneCamera temporaryCamera;
    const bool borrowsCamera = object.camera == nullptr;
    if (borrowsCamera)
        object.camera = &temporaryCamera;
    SceneCamera& camera = *object.camera;

    double savedPosition[3], savedRotation[3], savedScale[3];
    double savedCameraPosition[3], savedCameraRotation[3];
    for (int axis = 0; axis < 3; ++axis) {
        savedPosition[axis] = object.position[axis];
        savedRotation[axis] = object.rotation[axis];
        savedScale[axis] = object.scale[axis];
        savedCameraPosition[axis] = camera.position[axis];
        savedCameraRotation[axis] = camera.rotation[axis];
        object.rotation[axis] = -angles[axis];
        object.position[axis] = 0.0;
        object.scale[axis] = 1.0;
        camera.position[axis] = 0.0;
        camera.rotation[axis] = 0.0;
    }

    object.updateTransform();
    object.transformPoints();

    for (int axis = 0; axis < 3; ++axis) {
        object.position[axis] = savedPosition[axis];
        object.rotation[axis] = savedRotation[axis];
        object.scale[axis] = savedScale[axis];
        camera.position[axis] = savedCameraPosition[axis];
        camera.rotation[axis] = savedCameraRotation[axis];
    }
    if (borrowsCamera)
        object.camera = nullptr;
}

// The turned point of a corner, or null when the index is not one of the object's points.
const double* turnedPoint(const SceneObject& object, int32_t index)
{
    if (index < 0 || index >= object.pointCount)
        return nullptr;
    return &object.cameraPoints[static_cast<size_t>(index) * 3];
}

// Longitude and latitude of a turned point around the origin.
void sphericalAngles(const double* point, double& longitude, double& latitude)
{
    const double x = point[0], y = point[1], z = point[2];
    double r = std::sqrt(x * x + y * y + z * z);
    if (r == 0.0)
        r = 0.0001;
    latitude = std::asin(std::clamp(y / r, -1.0, 1.0));
    if (std::cos(latitude) == 0.0)
        latitude *= 0.9999000099990001;
    longitude = std::asin(std::clamp(z / (r * std::cos(latitude)), -1.0, 1.0));
    if (!(x > 0.0))
        longitude = pi - longitude;
}

}  // namespace

void planarMap(SceneObject& object, const double angles[3], double width, double height)
{
    turnPoints(object, angles);
    for (ScenePolygon& polygon : object.polygons) {
        const double* p0 = turnedPoint(object, polygon.point0);
        const double* p1 = turnedPoint(object, polygon.point1);
        const double* p2 = turnedPoint(object, polygon.point2);
        if (!p0 || !p1 || !p2)
            continue;
        const double normalZ = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0]);
        if (normalZ < 0.01 && normalZ > -0.01)
            continue;  // edge-on: keeps what it had
        polygon.u0 = p0[0] / width + 0.5;
        polygon.v0 = 0.5 - p0[1] / height;
        polygon.u1 = p1[0] / width + 0.5;
        polygon.v1 = 0.5 - p1[1] / height;
        polygon.u2 = p2[0] / width + 0.5;
        polygon.v2 = 0.5 - p2[1] / height;
    }
}

void sphericalMap(SceneObject& object, const double angles[3])
{
    turnPoints(object, angles);
    for (ScenePolygon& polygon : object.polygons) {
        const double* corners[3] = {turnedPoint(object, polygon.point0),
                                    turnedPoint(object, polygon.point1),
                                    turnedPoint(object, polygon.point2)};
        if (!corners[0] || !corners[1] || !corners[2])
            continue;
        double longitude[3], latitude[3];
        bool farSide = false, nearSide = false;
        for (int k = 0; k < 3; ++k) {
            sphericalAngles(corners[k], longitude[k], latitude[k]);
            farSide |= longitude[k] > pi && longitude[k] <= 4.71238898038469;
            nearSide |= longitude[k] >= -pi / 2 && longitude[k] < 0.0;
        }
        // A polygon across the seam: its corners just past the seam go on past 2 pi.
        if (farSide && nearSide)
            for (double& value : longitude)
                if (value >= -pi / 2 && value < 0.0)
                    value += 2 * pi;
        double u[3], v[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = (longitude[k] + pi / 2) * 0.15915494309189535;
            v[k] = (pi / 2 - latitude[k]) * 0.3183098861837907;
        }
        polygon.u0 = u[0];
        polygon.v0 = v[0];
        polygon.u1 = u[1];
        polygon.v1 = v[1];
        polygon.u2 = u[2];
        polygon.v2 = v[2];
    }
}

void applyTextureMap(SceneObject& object, std::string_view type, uint16_t flags,
                     const double size[3])
{
    const unsigned axes = flags & 0xFF;
    double* angles = object.mappingAngles;
    auto setAngles = [angles](double pitch, double heading, double bank) {
        angles[0] = pitch;
        angles[1] = heading;
        angles[2] = bank;
    };

    if (type == "Cubic Image Map") {
        const double front[3] = {0.0, 0.0, 0.0}, side[3] = {0.0, 90.0, 0.0},
                     top[3] = {90.0, 0.0, 0.0};
        planarMap(object, front, size[0] * 1.01, size[1] * 1.01);
        planarMap(object, side, size[2] * 1.01, size[1] * 1.01);
        planarMap(object, top, size[0] * 1.01, size[2] * 1.01);
        setAngles(0.0, 0.0, 0.0);
    } else if (type == "Planar Image Map") {
        if (axes & planarX) {
            setAngles(0.0, 90.0, 0.0);
            planarMap(object, angles, size[2] * 1.01, size[1] * 1.01);
        } else if (axes & planarY) {
            setAngles(90.0, 0.0, 0.0);
            planarMap(object, angles, size[0] * 1.01, size[2] * 1.01);
        } else if (axes & planarZ) {
            setAngles(0.0, 0.0, 0.0);
            planarMap(object, angles, size[0] * 1.01, size[1] * 1.01);
        }
    } else if (type == "Spherical Image Map") {
        // One degree off the axes, so that no corner lies exactly on a pole.
        if (axes & sphericalX) {
            setAngles(1.0, 91.0, 0.0);
            sphericalMap(object, angles);
        } else if (axes & sphericalY) {
            setAngles(91.0, 1.0, 0.0);
            sphericalMap(object, angles);
        } else if (axes & sphericalZ) {
            setAngles(1.0, 1.0, 0.0);
            sphericalMap(object, angles);
        }
    }
}

void turnTexture(SceneObject& object, double elapsedTicks, const double rates[3])
{
    double angles[3];
    for (int axis = 0; axis < 3; ++axis)
        angles[axis] = object.mappingAngles[axis] + elapsedTicks * rates[axis];
    planarMap(object, angles, object.textureSize[2] * 1.01, object.textureSize[1] * 1.01);
}
