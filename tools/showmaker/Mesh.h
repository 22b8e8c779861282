#pragma once
// A polygon mesh as the content maker builds it: points in LightWave units (x right, y up, z away
// from the viewer) and polygons as lists of point indices. Polygons are wound clockwise as seen
// from the side they face, the LightWave convention.

#include <cstdint>
#include <vector>

namespace showmaker {

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }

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

} // namespace showmaker
