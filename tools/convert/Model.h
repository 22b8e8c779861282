#pragma once
// A model as the converter builds it: points in LightWave's axes (left-handed, y up, z away from
// the viewer; LightWave units), triangles whose corners run clockwise seen from their front, with
// the texture coordinates of their corners, and the surfaces the triangles name.

#include "lightwave/Object.h"
#include "tools/convert/Triangulate.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The object files the converter writes: LWO2 (LightWave 6 and later), which holds UV maps, a
// colour for every surface and any number of points, or LWOB (LightWave 5), for authors who need
// LightWave 5 files.
enum class ObjectFormat { Lwo2, Lwob };

struct Triangle {
    uint32_t corners[3];
    uint16_t surface;                       // index into the surfaces
    std::array<lightwave::Uv, 3> uvs{};     // read where the surface's texture is placed by them
    std::array<lightwave::Rgb, 3> colors{}; // its corners' vertex colours, as the display shows them
    bool colored = false;                   // whether it has vertex colours
};

struct Model {
    ObjectFormat format = ObjectFormat::Lwo2;
    std::vector<Point3> points;
    std::vector<Triangle> triangles;
    std::vector<lightwave::Surface> surfaces;
};

// The object file in the model's format. In LWO2 the corners of the triangles whose surface is
// placed by UV coordinates carry them, and those with vertex colours their colours; a
// double-sided surface is marked so. In LWOB, the model
// holds the turned-round copy of each double-sided triangle itself (the player draws only front
// faces). The model must hold at least one surface and no more points than the format holds.
std::string writeModel(const Model& model);
