/*
 * Builds meshes in two passes: points are added in a regular order, then faces refer to them by
 * computed index. The index arithmetic relies on points being numbered from 0 in the order they
 * are added. Each face comes with a direction it should look in, and addTriangleFacing picks the
 * winding by comparing that direction with the triangle's cross product. It reads coordinates for
 * this, so a face's points must be in the mesh first. Round shapes take the direction from the
 * face's centroid, flat ones from a constant.
 */
#include "tools/showmaker/Shapes.h"

#include <cmath>
#include <numbers>

namespace showmaker {

namespace {

Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 centroid(const Mesh& mesh, int a, int b, int c)
{
    return (mesh.points[a] + mesh.points[b] + mesh.points[c]) * (1.0 / 3.0);
}

// The quad a-b-c-d (in order around its edge) as two triangles facing `facing`.
void addQuadFacing(Mesh& mesh, int a, int b, int c, int d, Vec3 facing)
{
    // Split along the diagonal a-c. Each half picks its own winding, which also serves quads whose
    // corners are not in one plane.
    addTriangleFacing(mesh, a, b, c, facing);
    addTriangleFacing(mesh, a, c, d, facing);
}

constexpr double kTau = 2.0 * std::numbers::pi;

} // namespace

void addTriangleFacing(Mesh& mesh, int a, int b, int c, Vec3 facing)
{
    // Only the sign of the dot product counts, so nothing is normalised. For (0,0,0), (1,0,0),
    // (0,1,0) the normal is +z; facing -z gives -1 and swaps b and c. A result of exactly 0 keeps
    // the given order.
    const Vec3 normal = cross(mesh.points[b] - mesh.points[a], mesh.points[c] - mesh.points[a]);
    if (dot(normal, facing) < 0.0)
        mesh.addTriangle(a, c, b);
    else
        mesh.addTriangle(a, b, c);
}

Mesh box(Vec3 size, bool inward)
{
    Mesh mesh;
    const Vec3 h = size * 0.5;
    // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z, so corner 5 is (+x,
    // -y, +z).
    for (int i = 0; i < 8; ++i)
        mesh.addPoint({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    // Each face as its four corners in order around the edge, with its outward normal.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // Rows match those of faces: 0, 2, 6 and 4 have bit 0 clear, so they form the -x side.
    const Vec3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int f = 0; f < 6; ++f)
        addQuadFacing(mesh, faces[f][0], faces[f][1], faces[f][2], faces[f][3], inward ? normals[f] * -1.0 : normals[f]);
    return mesh;
}

Mesh tube(double radius, double length, int sides, int segments, bool inward, const RadiusFunction& radiusAt)
{
    Mesh mesh;
    for (int s = 0; s <= segments; ++s) {
        // Needs at least one segment, or this is 0 / 0. Both ends are included, giving segments +
        // 1 rings of points.
        const double along = static_cast<double>(s) / segments;
        for (int i = 0; i < sides; ++i) {
            const double angle = kTau * i / sides;
            // An empty function tests false and gives a constant radius; otherwise radius is
            // ignored.
            const double r = radiusAt ? radiusAt(angle, along) : radius;
            mesh.addPoint({r * std::cos(angle), r * std::sin(angle), (along - 0.5) * length});
        }
    }
    for (int s = 0; s < segments; ++s) {
        for (int i = 0; i < sides; ++i) {
            // The modulo joins the last side to the first: with 8 sides, s = 1 and i = 7 give a =
            // 15, b = 8, c = 16, d = 23.
            const int a = s * sides + i, b = s * sides + (i + 1) % sides;
            const int c = b + sides, d = a + sides;
            const Vec3 middle = centroid(mesh, a, b, c);
            const Vec3 outward{middle.x, middle.y, 0.0};
            addQuadFacing(mesh, a, b, c, d, inward ? outward * -1.0 : outward);
        }
    }
    return mesh;
}

Mesh torus(double major, double minor, int around, int tubeSides)
{
    Mesh mesh;
    for (int i = 0; i < around; ++i) {
        const double a = kTau * i / around;
        for (int j = 0; j < tubeSides; ++j) {
            const double b = kTau * j / tubeSides;
            const double r = major + minor * std::cos(b);
            mesh.addPoint({r * std::cos(a), r * std::sin(a), minor * std::sin(b)});
        }
    }
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < tubeSides; ++j) {
            const int p = i * tubeSides + j, q = i * tubeSides + (j + 1) % tubeSides;
            // Wraps both ways, so the last section joins the first without repeated points.
            const int r = ((i + 1) % around) * tubeSides + (j + 1) % tubeSides;
            const int s = ((i + 1) % around) * tubeSides + j;
            // Outward from the tube's own centre line.
            const double a = kTau * (i + 0.5) / around;
            const Vec3 middle = centroid(mesh, p, q, r);
            // Directions from the origin would be wrong on the inner half of the ring: with major
            // 10 and minor 2, a face near x = 8 must look towards -x, and 8 - 10 = -2 does.
            const Vec3 axis{major * std::cos(a), major * std::sin(a), 0.0};
            addQuadFacing(mesh, p, q, r, s, middle - axis);
        }
    }
    return mesh;
}

Mesh sphere(double radius, int sides, int rings, bool inward)
{
    Mesh mesh;
    const int top = mesh.addPoint({0.0, radius, 0.0});
    for (int ring = 1; ring < rings; ++ring) {
        // Measured from the top pole; the poles themselves are single points outside this loop.
        const double latitude = std::numbers::pi * ring / rings;
        for (int i = 0; i < sides; ++i) {
            const double longitude = kTau * i / sides;
            mesh.addPoint({radius * std::sin(latitude) * std::cos(longitude), radius * std::cos(latitude),
                           radius * std::sin(latitude) * std::sin(longitude)});
        }
    }
    const int bottom = mesh.addPoint({0.0, -radius, 0.0});
    const double side = inward ? -1.0 : 1.0;
    // Index 0 is the top pole, so ring 1 starts at 1. The modulo lets callers pass i + 1 on the
    // last slice. Needs rings of at least 2, since ring 0 has no points here.
    const auto at = [sides](int ring, int i) { return 1 + (ring - 1) * sides + (i % sides); };
    for (int i = 0; i < sides; ++i) {
        // The sphere is centred on the origin, so a face's centroid already points outwards.
        addTriangleFacing(mesh, top, at(1, i), at(1, i + 1), centroid(mesh, top, at(1, i), at(1, i + 1)) * side);
        addTriangleFacing(mesh, bottom, at(rings - 1, i), at(rings - 1, i + 1),
                          centroid(mesh, bottom, at(rings - 1, i), at(rings - 1, i + 1)) * side);
    }
    for (int ring = 1; ring < rings - 1; ++ring) {
        for (int i = 0; i < sides; ++i) {
            const int a = at(ring, i), b = at(ring, i + 1), c = at(ring + 1, i + 1), d = at(ring + 1, i);
            addQuadFacing(mesh, a, b, c, d, centroid(mesh, a, b, c) * side);
        }
    }
    return mesh;
}

Mesh terrain(double size, int cells, const HeightFunction& heightAt)
{
    Mesh mesh;
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            const double x = (static_cast<double>(i) / cells - 0.5) * size;
            const double z = (static_cast<double>(j) / cells - 0.5) * size;
            mesh.addPoint({x, heightAt(x, z), z});
        }
    }
    // There is one more point than squares in a row: with 2 cells, the square i = j = 1 uses
    // points 4, 5, 8 and 7.
    const int row = cells + 1;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
            addQuadFacing(mesh, j * row + i, j * row + i + 1, (j + 1) * row + i + 1, (j + 1) * row + i, {0.0, 1.0, 0.0});
    return mesh;
}

Mesh panel(double width, double height)
{
    Mesh mesh;
    const int a = mesh.addPoint({-width / 2, height / 2, 0.0});
    const int b = mesh.addPoint({width / 2, height / 2, 0.0});
    const int c = mesh.addPoint({width / 2, -height / 2, 0.0});
    const int d = mesh.addPoint({-width / 2, -height / 2, 0.0});
    addQuadFacing(mesh, a, b, c, d, {0.0, 0.0, -1.0});
    return mesh;
}

Mesh column(double radius, double height, int sides)
{
    Mesh mesh;
    for (int level = 0; level < 2; ++level)
        for (int i = 0; i < sides; ++i) {
            // The half step turns flat sides to the axes: four sides have corners at 45, 135, 225
            // and 315 degrees.
            const double angle = kTau * (i + 0.5) / sides;
            mesh.addPoint({radius * std::cos(angle), level * height, radius * std::sin(angle)});
        }
    const int cap = mesh.addPoint({0.0, height, 0.0});
    for (int i = 0; i < sides; ++i) {
        const int a = i, b = (i + 1) % sides, c = b + sides, d = a + sides;
        const Vec3 middle = centroid(mesh, a, b, c);
        addQuadFacing(mesh, a, b, c, d, {middle.x, 0.0, middle.z});
        // The cap reuses the upper ring of the sides; the bottom stays open.
        addTriangleFacing(mesh, cap, d, c, {0.0, 1.0, 0.0});
    }
    return mesh;
}

} // namespace showmaker
