#pragma once
// Builders of the meshes the show is made of. Every builder emits triangles and turns each one to
// face the side it is seen from, so winding is never reasoned about by hand. Sizes are in
// LightWave units; every shape is centred on the origin unless said otherwise.

#include "tools/showmaker/Mesh.h"

#include <functional>

namespace showmaker {

// Adds the triangle (a, b, c), wound so that its face normal points along `facing`.
void addTriangleFacing(Mesh& mesh, int a, int b, int c, Vec3 facing);

// A box of the given size. Facing outwards, or inwards for a room seen from inside.
Mesh box(Vec3 size, bool inward = false);

// A tube around the z axis from z = -length/2 to length/2, open at both ends: `sides` around,
// `segments` along. The radius at a point may vary with the angle (radians) and the fraction
// along the length. Facing outwards, or inwards for a tunnel.
using RadiusFunction = std::function<double(double angle, double along)>;
Mesh tube(double radius, double length, int sides, int segments, bool inward, const RadiusFunction& radiusAt = {});

// A ring (torus) around the z axis: `major` from the axis to the middle of the ring's tube of
// radius `minor`.
Mesh torus(double major, double minor, int around, int tubeSides);

// A sphere of `rings` latitude bands and `sides` longitude slices. Facing outwards, or inwards
// for a sky dome.
Mesh sphere(double radius, int sides, int rings, bool inward = false);

// A height field over the x-z square of the given size, facing up: cells x cells squares, the
// height of each lattice point given by heightAt(x, z).
using HeightFunction = std::function<double(double x, double z)>;
Mesh terrain(double size, int cells, const HeightFunction& heightAt);

// A flat square in the x-y plane (a billboard or a screen), facing -z (towards a viewer in front).
Mesh panel(double width, double height);

// A prism column standing on y = 0, `sides` around, with a cap on top.
Mesh column(double radius, double height, int sides);

} // namespace showmaker
