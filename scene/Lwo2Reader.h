#pragma once
// The reader of LightWave 6 objects (IFF FORM of type LWO2), as LightWave 6 to 2015 and today's
// converters write them. Unlike LWOB files, whose chunks the object reader finds by searching for
// their tags, an LWO2 file is walked chunk by chunk, each chunk's size checked against the file,
// and every count and index checked against what it counts or names.
//
// Every layer is read, its points after the layers before it: a layer is a part of one model, as
// LightWave's modeler shows it, and the player draws the object whole. Of the polygons only faces
// (FACE) are kept; curves, patches, metaballs and bones are counted and skipped. Of the vertex
// maps, the UV maps (TXUV) and the vertex colours (RGB, RGBA: their alpha is dropped) are kept,
// per point (VMAP) and per polygon corner (VMAD). Of a surface, its colour, transparency,
// sidedness, smoothing angle, vertex colour map (VCOL) and first colour image block are kept.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The most points an LWO2 object may hold (its indices hold 24 bits).
constexpr size_t maxLwo2Points = 1u << 24;

// Image projections of a texture block (PROJ).
enum class Lwo2Projection : uint16_t { Planar = 0, Cylindrical = 1, Spherical = 2, Cubic = 3, Front = 4, Uv = 5 };

struct Lwo2Texture {
    Lwo2Projection projection = Lwo2Projection::Planar;
    uint16_t axis = 2;              // 0 x, 1 y, 2 z
    uint32_t clip = 0;              // the CLIP holding the image
    std::string uvMap;              // the UV map's name, for the UV projection
    std::array<double, 3> size{1.0, 1.0, 1.0};  // LightWave units
    bool multiply = false;          // the layer multiplies the surface's colour (OPAC 3) instead of covering it
};

struct Lwo2Surface {
    std::string name;
    std::array<double, 3> color{200.0 / 255, 200.0 / 255, 200.0 / 255};   // 0 to 1
    std::string colorMap;           // the vertex colour map it is painted with (VCOL); empty: none
    double transparency = 0.0;      // 0 to 1
    bool doubleSided = false;       // SIDE 3
    bool smoothing = false;         // a smoothing angle above 0
    bool textured = false;          // an enabled image block on the colour channel
    Lwo2Texture texture;
};

struct Lwo2Polygon {
    std::vector<uint32_t> corners;  // point indices, every layer's points counted
    uint32_t surface = 0;           // index into the surfaces; one past them for none
};

// A vertex map: values per point, and per corner of a polygon where they differ. A UV map uses
// the first two of each value, a colour map all three (red, green, blue, 0 to 1).
struct Lwo2VertexMap {
    using Value = std::array<float, 3>;
    std::vector<Value> perPoint;
    std::vector<bool> hasPoint;
    std::map<std::pair<uint32_t, uint32_t>, Value> perCorner;  // (point, polygon)

    // The value at a polygon's corner: its own where it has one, else its point's, else none.
    const Value* at(uint32_t point, uint32_t polygon) const;
};

struct Lwo2Object {
    std::vector<std::array<float, 3>> points;   // LightWave units
    std::vector<Lwo2Polygon> polygons;          // faces, in file order
    std::vector<Lwo2Surface> surfaces;          // in the order of their SURF chunks
    std::map<uint32_t, std::string> clips;      // still images by their CLIP index
    std::map<std::string, Lwo2VertexMap> uvMaps;
    std::map<std::string, Lwo2VertexMap> colorMaps;
    size_t skippedPolygons = 0;                 // polygons that are not faces
};

// Whether the bytes start as an IFF FORM of type LWO2.
bool isLwo2(std::string_view bytes);

// Reads the whole file. False, with the reason, for a file that is not an LWO2 object or whose
// chunks, counts or indices do not fit.
bool readLwo2(std::string_view bytes, Lwo2Object& object, std::string& reason);
