#pragma once
// A model as the converter hands it to the LWOB writer: points in LightWave's axes (left-handed,
// y up, z away from the viewer; LightWave units), triangles whose corners run clockwise seen from
// their front, and the surfaces the triangles name.

#include "tools/convert/Triangulate.h"

#include <cstdint>
#include <string>
#include <vector>

enum class Projection { None, Planar, Cylindrical, Spherical, Cubic };

// The texture flag bits that choose a projection's axis.
constexpr uint16_t textureAxisX = 1;
constexpr uint16_t textureAxisY = 2;
constexpr uint16_t textureAxisZ = 4;

struct SurfaceTexture {
    Projection projection = Projection::None;
    std::string image;          // as the player opens it, e.g. data\ship.png
    uint16_t axis = textureAxisZ;
    Point3 size{1.0, 1.0, 1.0};
    Point3 centre{0.0, 0.0, 0.0};
};

struct Surface {
    std::string name;           // one word, as timeline commands name the surface
    uint8_t red = 200, green = 200, blue = 200;
    int transparency = 0;       // 0 (opaque) to 255
    bool smoothing = false;
    bool doubleSided = false;
    SurfaceTexture texture;
};

struct Triangle {
    uint32_t corners[3];
    uint16_t surface;           // index into the surfaces
};

struct Model {
    std::vector<Point3> points;
    std::vector<Triangle> triangles;
    std::vector<Surface> surfaces;
};

// The player addresses points with unsigned 16-bit indices.
constexpr size_t maxObjectPoints = 65536;

// The LWOB file: PNTS, SRFS, the SURF chunks, then POLS. A double-sided surface's triangles are
// written twice, the second time turned round, since the player draws only front faces. The
// model must hold at most maxObjectPoints points and at least one surface.
std::string writeModelLwob(const Model& model);

// The CTEX name of a projection, e.g. "Planar Image Map".
const char* projectionName(Projection projection);
