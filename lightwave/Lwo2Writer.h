#pragma once
// Writes LightWave 6 object files (IFF FORM of type LWO2): the surface names (TAGS), one layer
// with its points, the UV map of the polygons' texture coordinates and the map of their vertex
// colours per point (VMAP), the faces (POLS of type FACE) and their surfaces (PTAG), the corners
// whose values differ from their point's (VMAD), the still images (CLIP), then the surfaces.
//
// A surface carries its colour, full diffuse, its transparency, its sides (double-sided or not),
// a smoothing angle when smooth, the vertex colour map (VCOL) when its polygons carry colours, and
// when it names an image a colour image block: placed by the UV
// map, or projected (planar, cylindrical, spherical, cubic) along its axis over its size about its
// centre. The image paths are written as the player opens them.

#include "lightwave/Object.h"

#include <string>

namespace lightwave {

// The names of the UV map and of the vertex colour map the writer writes.
constexpr const char* uvMapName = "UVMap";
constexpr const char* colorMapName = "Colors";

// The whole file. The object must have at least one surface, at most maxLwo2Points points, every
// polygon 1 to 1023 corners naming points and a surface that are there, and texture coordinates
// for none or all of a polygon's corners.
std::string writeLwo2(const Object& object);

} // namespace lightwave
