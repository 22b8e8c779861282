/*
 * Builds indexed polygon meshes and packs one, with one surface, into a LightWave object. A
 * polygon refers to points by position in the point list, so points are only ever added at the end
 * and the index returned by addPoint stays valid.
 */
#include "tools/showmaker/Mesh.h"

#include <cassert>

namespace showmaker {

int Mesh::addPoint(Vec3 p)
{
    points.push_back(p);
    return static_cast<int>(points.size()) - 1;
}

void Mesh::addTriangle(int a, int b, int c)
{
    polygons.push_back({a, b, c});
}

void Mesh::addQuad(int a, int b, int c, int d)
{
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

void Mesh::append(const Mesh& other, Vec3 offset)
{
    // Taken before any point is added: with 8 points here, index 2 of the other mesh becomes 10.
    const int base = static_cast<int>(points.size());
    for (const Vec3& p : other.points)
        points.push_back(p + offset);
    for (const std::vector<int>& polygon : other.polygons) {
        std::vector<int> moved;
        for (int index : polygon)
            moved.push_back(index + base);
        polygons.push_back(moved);
    }
}

lightwave::Object meshObject(const Mesh& mesh, const Surface& surface)
{
    assert(mesh.points.size() <= lightwave::maxPointsBeforeSurfaces);
    lightwave::Object object;
    object.points = mesh.points;
    object.polygons.reserve(mesh.polygons.size());
    // The 0 gives each polygon the first, and only, entry of the surface list set below.
    for (const std::vector<int>& polygon : mesh.polygons)
        object.polygons.push_back({std::vector<uint32_t>(polygon.begin(), polygon.end()), 0, {}});
    object.surfaces = {surface};
    object.order = lightwave::ChunkOrder::SurfacesLast;
    return object;
}

} // namespace showmaker
