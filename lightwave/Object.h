#pragma once
// A LightWave object as it is written, as LWOB (LightWave 5) or LWO2 (LightWave 6 and later):
// points, polygons as lists of point indices, each naming one of the surfaces and optionally
// carrying texture coordinates at its corners, and the surfaces' descriptions. Polygons are wound
// clockwise as seen from the side they face, the LightWave convention.

#include "lightwave/Vector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lightwave {

// The projections of an image onto a surface (the CTEX sub-chunk; LWO2's PROJ). Uv places it by
// the polygons' texture coordinates, which only LWO2 holds.
enum class Projection { None, Planar, Cylindrical, Spherical, Cubic, Uv };

// The CTEX name of a projection, e.g. "Planar Image Map"; empty for None and Uv.
const char* projectionName(Projection projection);

// Surface flag bits of the FLAG sub-chunk.
constexpr uint16_t surfaceOutline = 2;
constexpr uint16_t surfaceSmoothing = 4;
constexpr uint16_t surfaceDoubleSided = 256;

// Texture flag bits of the TFLG sub-chunk: the projection's axis.
constexpr uint16_t textureAxisX = 1;
constexpr uint16_t textureAxisY = 2;
constexpr uint16_t textureAxisZ = 4;

struct Texture {
    Projection projection = Projection::None;
    std::string image;          // as the player opens it, e.g. data\stone.jpg
    uint16_t axis = textureAxisZ;
    Vector size{1.0, 1.0, 1.0}; // the projection's size, LightWave units
    Vector centre;
    bool multiply = false;      // the picture multiplies the surface's colour (LWO2 only) instead of covering it
};

struct Surface {
    std::string name;           // one word: timeline commands name the surface by it
    uint8_t red = 200, green = 200, blue = 200;
    bool smoothing = false;
    bool outline = false;
    bool doubleSided = false;   // only the flag: the player draws front faces alone
    int transparency = 0;       // 0 (opaque) to 255
    Texture texture;            // written when it has a projection and an image
};

// Texture coordinates: u across the picture, v up it (0 at its bottom row).
using Uv = std::array<float, 2>;
// A vertex colour: red, green and blue, 0 to 1.
using Rgb = std::array<float, 3>;

struct Polygon {
    std::vector<uint32_t> corners;  // 1 to 1023 point indices
    uint16_t surface = 0;           // index into the surfaces
    std::vector<Uv> uvs;            // none, or one a corner
    std::vector<Rgb> colors;        // none, or one a corner (LWO2 only)
};

// Where the surfaces stand. The player finds chunks by searching for their tags, so no search
// may cross data that could spell a tag by chance: with the polygons last, any point count is
// safe; with the surfaces last, point indices below maxPointsBeforeSurfaces cannot spell one.
enum class ChunkOrder { PolygonsLast, SurfacesLast };

struct Object {
    std::vector<Vector> points;
    std::vector<Polygon> polygons;
    std::vector<Surface> surfaces;  // at least one
    ChunkOrder order = ChunkOrder::PolygonsLast;
};

// The player addresses an LWOB object's points with unsigned 16-bit indices, an LWO2 object's
// with 24-bit ones.
constexpr size_t maxObjectPoints = 65536;
constexpr size_t maxLwo2Points = 1u << 24;
// With at most this many points no pair of indices can spell a tag such as SURF or CTEX, and
// every index fits a signed 16-bit number.
constexpr size_t maxPointsBeforeSurfaces = 16384;

} // namespace lightwave
