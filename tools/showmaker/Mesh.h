#pragma once
// A polygon mesh as the content maker builds it: points in LightWave units (x right, y up, z away
// from the viewer) and polygons as lists of point indices. Polygons are wound clockwise as seen
// from the side they face, the LightWave convention.

#include "tools/showmaker/LightWaveTerms.h"

#include <cstdint>
#include <vector>

namespace showmaker {

struct Mesh {
    std::vector<Vec3> points;
    std::vector<std::vector<int>> polygons;

    int addPoint(Vec3 p);
    void addTriangle(int a, int b, int c);
    // Adds the quad a-b-c-d as two triangles (a, b, c) and (a, c, d).
    void addQuad(int a, int b, int c, int d);
    // Appends another mesh, its points moved by offset.
    void append(const Mesh& other, Vec3 offset = {});
};

// The mesh as a LightWave object of the one surface, its surfaces written after its polygons as
// in every object of the show. The mesh must have at most lightwave::maxPointsBeforeSurfaces
// points and every polygon 1 to 1023 points.
lightwave::Object meshObject(const Mesh& mesh, const Surface& surface);

} // namespace showmaker
