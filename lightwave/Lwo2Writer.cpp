/*
 * Serialises an Object into one FORM held in memory. Image numbers and the surfaces with vertex
 * colours are worked out first, because the surface chunks at the end refer to them. Each point
 * gets one value per vertex map, and that same table decides which polygon corners need an entry
 * of their own after the faces. Chunks refer to each other by position, number or name: polygons
 * to surfaces by their place in the tag list, image blocks to clips by number, and surfaces to
 * vertex maps by name. Most preconditions on the object are checked by asserts alone.
 */
#include "lightwave/Lwo2Writer.h"

#include "lightwave/IffWriter.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <optional>
#include <tuple>

namespace lightwave {

namespace {

using sys::BigEndianWriter;

// The smoothing angle of a smooth surface: LightWave's usual 89.5 degrees, in radians.
constexpr float smoothingAngle = 1.5620697f;

// An index into points or polygons: two bytes below 0xFF00, else four with the first 0xFF.
void writeIndex(BigEndianWriter& out, uint32_t index)
{
    // 0x1234 is written as the bytes 12 34, while 0xFF00 becomes FF 00 FF 00. The long form leaves
    // 24 bits for the index, so larger values would lose their top byte.
    if (index < 0xFF00)
        out.u16(static_cast<uint16_t>(index));
    else
        out.u32(index | 0xFF000000u);
}

// None shares planar's 0, but that number never reaches the file for it, since hasTexture keeps
// such surfaces from getting an image block.
uint16_t projectionNumber(Projection projection)
{
    switch (projection) {
    case Projection::Cylindrical: return 1;
    case Projection::Spherical: return 2;
    case Projection::Cubic: return 3;
    case Projection::Uv: return 5;
    case Projection::None:
    case Projection::Planar: break;
    }
    return 0;
}

// Only an exact match with the X or Y flag gives 0 or 1; every other value gives 2.
uint16_t axisNumber(uint16_t axisFlags)
{
    return axisFlags == textureAxisX ? 0 : axisFlags == textureAxisY ? 1 : 2;
}

// Used both for numbering the images and for writing the image blocks, so every block finds its
// clip number.
bool hasTexture(const Surface& surface)
{
    return surface.texture.projection != Projection::None && !surface.texture.image.empty();
}

// The images the surfaces name, each once, numbered from 1 in the order first named.
std::map<std::string, uint32_t> clipNumbers(const Object& object)
{
    std::map<std::string, uint32_t> clips;
    // The new number is computed before the insertion, and emplace leaves an image that is already
    // there alone. Surfaces naming b, a, b give b 1 and a 2, with no gaps.
    for (const Surface& surface : object.surfaces)
        if (hasTexture(surface))
            clips.emplace(surface.texture.image, static_cast<uint32_t>(clips.size() + 1));
    return clips;
}

// The names keep the order of object.surfaces, because the polygon tags written later are indices
// into this list.
void writeTags(BigEndianWriter& out, const Object& object)
{
    const OpenChunk tags = beginChunk(out, "TAGS");
    for (const Surface& surface : object.surfaces)
        out.paddedString(surface.name);
    endChunk(out, tags);
}

void writeLayerAndPoints(BigEndianWriter& out, const Object& object)
{
    const OpenChunk layer = beginChunk(out, "LAYR");
    out.u16(0);     // its number
    out.u16(0);     // its flags
    // The layer's pivot, at the origin, followed by an empty name.
    writeVector(out, {});
    out.paddedString("");
    endChunk(out, layer);

    const OpenChunk points = beginChunk(out, "PNTS");
    for (const Vector& p : object.points)
        writeVector(out, p);
    endChunk(out, points);
}

// A vertex map's value at each point: that of its first corner with one.
template <class Value>
std::vector<std::optional<Value>> pointValues(const Object& object, std::vector<Value> Polygon::*values)
{
    // The first polygon in object order wins. If point 7 has (0, 0) in polygon 0 and (1, 0) in
    // polygon 2, it keeps (0, 0) here, and writeCornerValues later adds an entry for point 7 in
    // polygon 2. Points that no valued corner uses stay empty.
    std::vector<std::optional<Value>> perPoint(object.points.size());
    for (const Polygon& polygon : object.polygons)
        for (size_t k = 0; k < (polygon.*values).size(); ++k)
            if (!perPoint[polygon.corners[k]])
                perPoint[polygon.corners[k]] = (polygon.*values)[k];
    return perPoint;
}

template <class Value>
void writeValue(BigEndianWriter& out, const Value& value)
{
    for (float channel : value)
        out.f32(channel);
}

// VMAP: the values of the points that have one.
template <class Value>
void writePointValues(BigEndianWriter& out, const char* type, const char* name,
                      const std::vector<std::optional<Value>>& perPoint)
{
    // With no values at all the whole chunk is left out, as for an object without texture
    // coordinates.
    if (std::none_of(perPoint.begin(), perPoint.end(), [](const std::optional<Value>& v) { return v.has_value(); }))
        return;
    const OpenChunk map = beginChunk(out, "VMAP");
    out.tag(type);
    // The map's dimension comes from the value type, so it must equal the number of floats
    // writeValue puts out per entry.
    out.u16(static_cast<uint16_t>(std::tuple_size_v<Value>));
    out.paddedString(name);
    for (size_t point = 0; point < perPoint.size(); ++point) {
        if (!perPoint[point])
            continue;
        writeIndex(out, static_cast<uint32_t>(point));
        writeValue(out, *perPoint[point]);
    }
    endChunk(out, map);
}

// VMAD: the corners whose values differ from their point's, behind the polygons they name.
template <class Value>
void writeCornerValues(BigEndianWriter& out, const char* type, const char* name, const Object& object,
                       std::vector<Value> Polygon::*values, const std::vector<std::optional<Value>>& perPoint)
{
    // Entries are gathered in a buffer of their own, so the chunk is begun only when at least one
    // corner differs.
    BigEndianWriter corners;
    for (size_t number = 0; number < object.polygons.size(); ++number) {
        const Polygon& polygon = object.polygons[number];
        for (size_t k = 0; k < (polygon.*values).size(); ++k) {
            // The point's value is always present here, because pointValues filled one for every
            // point with a valued corner. The comparison is exact.
            if ((polygon.*values)[k] == *perPoint[polygon.corners[k]])
                continue;
            writeIndex(corners, polygon.corners[k]);
            writeIndex(corners, static_cast<uint32_t>(number));
            writeValue(corners, (polygon.*values)[k]);
        }
    }
    if (corners.size() == 0)
        return;
    const OpenChunk discontinuous = beginChunk(out, "VMAD");
    // Type, dimension and name repeat those of the matching VMAP, which ties these corner values
    // to that map.
    out.tag(type);
    out.u16(static_cast<uint16_t>(std::tuple_size_v<Value>));
    out.paddedString(name);
    out.raw(corners.bytes());
    endChunk(out, discontinuous);
}

void writePolygons(BigEndianWriter& out, const Object& object)
{
    const OpenChunk faces = beginChunk(out, "POLS");
    out.tag("FACE");
    for (const Polygon& polygon : object.polygons) {
        // The corner count shares its 16 bits with flags in the upper six, hence the limit of
        // 1023.
        assert(!polygon.corners.empty() && polygon.corners.size() < 1024);
        assert(polygon.uvs.empty() || polygon.uvs.size() == polygon.corners.size());
        out.u16(static_cast<uint16_t>(polygon.corners.size()));
        for (uint32_t corner : polygon.corners) {
            assert(corner < object.points.size());
            writeIndex(out, corner);
        }
    }
    endChunk(out, faces);

    const OpenChunk tags = beginChunk(out, "PTAG");
    out.tag("SURF");
    // Each entry pairs a polygon's position in the POLS chunk with its surface's position in TAGS,
    // so both lists must keep the object's order.
    for (size_t number = 0; number < object.polygons.size(); ++number) {
        assert(object.polygons[number].surface < object.surfaces.size());
        writeIndex(out, static_cast<uint32_t>(number));
        out.u16(object.polygons[number].surface);
    }
    endChunk(out, tags);
}

void writeClips(BigEndianWriter& out, const std::map<std::string, uint32_t>& clips)
{
    // The map iterates by image name, not by number: if b is 1 and a is 2, a's chunk comes first.
    // Image blocks look clips up by the number stored inside, so this order does not matter.
    for (const auto& [image, number] : clips) {
        const OpenChunk clip = beginChunk(out, "CLIP");
        out.u32(number);
        const OpenChunk still = beginSubChunk(out, "STIL");
        out.paddedString(image);
        endChunk(out, still);
        endChunk(out, clip);
    }
}

// A sub-chunk of one number and an envelope of none, as COLR, DIFF and TRAN hold them.
void writeLevel(BigEndianWriter& out, const char* tag, float value)
{
    const OpenChunk sub = beginSubChunk(out, tag);
    out.f32(value);
    writeIndex(out, 0);
    endChunk(out, sub);
}

void writeVectorSubChunk(BigEndianWriter& out, const char* tag, Vector v)
{
    const OpenChunk sub = beginSubChunk(out, tag);
    writeVector(out, v);
    writeIndex(out, 0);
    endChunk(out, sub);
}

void writeImageBlock(BigEndianWriter& out, const Texture& texture, uint32_t clip)
{
    // The block holds the IMAP header, which must be ended before TMAP begins, as the mapping and
    // the sub-chunks after it are its siblings and not its contents.
    const OpenChunk block = beginSubChunk(out, "BLOK");
    const OpenChunk header = beginSubChunk(out, "IMAP");
    // The ordinal string, by which a surface's blocks are sorted; at most one block is written per
    // surface.
    out.paddedString("\x80");
    const OpenChunk channel = beginSubChunk(out, "CHAN");
    out.tag("COLR");
    endChunk(out, channel);
    writeU16SubChunk(out, "ENAB", 1);
    // Without multiply no opacity is written, which leaves the blending to the reader's default.
    if (texture.multiply) {
        const OpenChunk opacity = beginSubChunk(out, "OPAC");
        out.u16(3);             // multiply
        out.f32(1.0f);
        writeIndex(out, 0);     // no envelope
        endChunk(out, opacity);
    }
    endChunk(out, header);

    const OpenChunk mapping = beginSubChunk(out, "TMAP");
    writeVectorSubChunk(out, "CNTR", texture.centre);
    writeVectorSubChunk(out, "SIZE", texture.size);
    writeVectorSubChunk(out, "ROTA", {});
    // Zero ties the mapping to the object's own coordinates.
    writeU16SubChunk(out, "CSYS", 0);
    endChunk(out, mapping);

    writeU16SubChunk(out, "PROJ", projectionNumber(texture.projection));
    writeU16SubChunk(out, "AXIS", axisNumber(texture.axis));
    const OpenChunk image = beginSubChunk(out, "IMAG");
    writeIndex(out, clip);
    endChunk(out, image);
    // Here VMAP is a sub-chunk holding just a name, which must be the one the texture coordinate
    // map was written under.
    if (texture.projection == Projection::Uv) {
        const OpenChunk map = beginSubChunk(out, "VMAP");
        out.paddedString(uvMapName);
        endChunk(out, map);
    }
    endChunk(out, block);
}

void writeSurface(BigEndianWriter& out, const Surface& surface, const std::map<std::string, uint32_t>& clips,
                  bool painted)
{
    assert(!surface.name.empty());
    const OpenChunk surf = beginChunk(out, "SURF");
    out.paddedString(surface.name);
    // The name of a parent surface, of which there is none.
    out.paddedString("");

    const OpenChunk colour = beginSubChunk(out, "COLR");
    // Colour bytes become fractions: 255 gives 1.0 and 51 gives 0.2.
    out.f32(surface.red / 255.0f);
    out.f32(surface.green / 255.0f);
    out.f32(surface.blue / 255.0f);
    writeIndex(out, 0);
    endChunk(out, colour);
    writeLevel(out, "DIFF", 1.0f);
    if (surface.transparency > 0)
        writeLevel(out, "TRAN", static_cast<float>(surface.transparency) / 255.0f);
    // 1 shows the front only, 3 both sides.
    writeU16SubChunk(out, "SIDE", surface.doubleSided ? 3 : 1);
    if (surface.smoothing) {
        const OpenChunk angle = beginSubChunk(out, "SMAN");
        out.f32(smoothingAngle);
        endChunk(out, angle);
    }
    if (painted) {
        const OpenChunk colors = beginSubChunk(out, "VCOL");
        out.f32(1.0f);          // the intensity
        writeIndex(out, 0);     // no envelope
        // Type and name together select the vertex colour map, so they must match those given to
        // writePointValues for the colours.
        out.tag("RGB ");
        out.paddedString(colorMapName);
        endChunk(out, colors);
    }
    if (hasTexture(surface))
        writeImageBlock(out, surface.texture, clips.at(surface.texture.image));
    endChunk(out, surf);
}

} // namespace

std::string writeLwo2(const Object& object)
{
    assert(!object.surfaces.empty() && object.points.size() <= maxLwo2Points);
    const std::map<std::string, uint32_t> clips = clipNumbers(object);
    // The surfaces some of whose polygons carry vertex colours are painted with them.
    std::vector<bool> paintedSurfaces(object.surfaces.size());
    // One coloured polygon is enough to mark its whole surface.
    for (const Polygon& polygon : object.polygons)
        if (!polygon.colors.empty())
            paintedSurfaces[polygon.surface] = true;
    BigEndianWriter out;
    const OpenChunk form = beginChunk(out, "FORM");
    out.tag("LWO2");
    writeTags(out, object);
    writeLayerAndPoints(out, object);
    // Both tables serve twice, for the point maps before the faces and for the differing corners
    // after them, so the two chunks cannot disagree about a point's value.
    const std::vector<std::optional<Uv>> pointUvs = pointValues(object, &Polygon::uvs);
    const std::vector<std::optional<Rgb>> pointColors = pointValues(object, &Polygon::colors);
    writePointValues(out, "TXUV", uvMapName, pointUvs);
    writePointValues(out, "RGB ", colorMapName, pointColors);
    writePolygons(out, object);
    writeCornerValues(out, "TXUV", uvMapName, object, &Polygon::uvs, pointUvs);
    writeCornerValues(out, "RGB ", colorMapName, object, &Polygon::colors, pointColors);
    writeClips(out, clips);
    for (size_t s = 0; s < object.surfaces.size(); ++s)
        writeSurface(out, object.surfaces[s], clips, paintedSurfaces[s]);
    // Ended last, since its size covers every chunk above.
    endChunk(out, form);
    return out.take();
}

} // namespace lightwave
