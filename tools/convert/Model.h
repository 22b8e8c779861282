#pragma once
// A model as the converter builds it: points in LightWave's axes (left-handed, y up, z away from
// the viewer; LightWave units), triangles whose corners run clockwise seen from their front, and
// the surfaces the triangles name.

#include "lightwave/Object.h"
#include "tools/convert/Triangulate.h"

#include <cstdint>
#include <string>
#include <vector>

struct Triangle {
    uint32_t corners[3];
    uint16_t surface;           // index into the surfaces
};

struct Model {
    std::vector<Point3> points;
    std::vector<Triangle> triangles;
    std::vector<lightwave::Surface> surfaces;
};

// The LWOB file: PNTS, SRFS, the SURF chunks, then POLS. A double-sided surface's triangles are
// written twice, the second time turned round, since the player draws only front faces. The
// model must hold at most lightwave::maxObjectPoints points and at least one surface.
std::string writeModelLwob(const Model& model);
