#pragma once
// Writes LightWave 5 object files (IFF FORM of type LWOB): the points, one surface, the polygons
// and the surface's description. Every number is big-endian; chunks are padded to even lengths.
//
// The surface carries its colour, its flags (smoothing, outline), its transparency and, when it
// names an image, a colour texture: the projection type, the image path, the axis flags, the
// size and the centre of the projection.

#include "tools/showmaker/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace showmaker {

// Surface flag bits of the FLAG sub-chunk.
constexpr uint16_t kSurfaceOutline = 2;
constexpr uint16_t kSurfaceSmoothing = 4;
constexpr uint16_t kSurfaceDoubleSided = 256;

// Texture flag bits of the TFLG sub-chunk: the projection axis.
constexpr uint16_t kTextureAxisX = 1;
constexpr uint16_t kTextureAxisY = 2;
constexpr uint16_t kTextureAxisZ = 4;

enum class TextureMap { None, Planar, Cubic, Spherical };

struct Texture {
    TextureMap map = TextureMap::None;
    std::string image;           // the image path as the scene's readers see it, e.g. data\stone.jpg
    uint16_t flags = kTextureAxisZ;
    Vec3 size{1.0, 1.0, 1.0};    // the projection's size, LightWave units
    Vec3 centre;
};

struct Surface {
    std::string name;            // one word: the object's surface is named by it in the timeline
    uint8_t red = 200, green = 200, blue = 200;
    bool smoothing = false;
    bool outline = false;
    int transparency = 0;        // 0 (opaque) to 255
    Texture texture;
};

// The CTEX name of a texture map, e.g. "Planar Image Map".
const char* textureMapName(TextureMap map);

// Readers find chunks by searching for their tags, and polygon point indices are two bytes each:
// with at most this many points no pair of indices can spell a tag such as SURF or CTEX, and every
// index fits a signed 16-bit number.
constexpr size_t kMaxObjectPoints = 16384;

// The whole file. The mesh must have at most kMaxObjectPoints points and every polygon 1 to 1023
// points; the surface name must not be empty.
std::vector<uint8_t> writeLwob(const Mesh& mesh, const Surface& surface);

} // namespace showmaker
