#pragma once
// Triangulates a LightWave 5 object (LWOB) in place of its polygons: every polygon of four or
// more points in the POLS (and PCHS) chunks becomes triangles that keep its winding and its
// surface; detail polygons are triangulated alike and stay behind their polygon. Every other
// byte of the file (the other chunks, their order, sizes and padding) is kept as it was, and the
// FORM size follows the new length.

#include <cstddef>
#include <string>

struct LwobTriangulation {
    std::string bytes;              // the new file
    size_t polygonsCut = 0;         // polygons of four or more points that were triangulated
    size_t trianglesMade = 0;       // the triangles they became
    size_t fannedLarge = 0;         // polygons of more than maxClippedCorners points, cut as fans
};

// False, with the reason, for a file that is not a whole LWOB: no FORM LWOB header, a chunk that
// runs past the end, a polygon without points or naming a point that is not there.
bool triangulateLwob(const std::string& bytes, LwobTriangulation& result, std::string& reason);
