// The LWO2 reader: a walk over the FORM's chunks, each read through a cursor that refuses to read
// past its chunk. Indices into points and polygons are those of the layer being read (the last
// PNTS and POLS chunks), and are moved past the earlier layers as they are stored.

#include "scene/Lwo2Reader.h"

#include "platform/system/BigEndian.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Reads numbers, names and indices from [at, end) of the file, failing instead of passing end.
class Cursor {
public:
    // The range must lie within bytes with at no greater than end. Every read keeps it so, and
    // left() relies on that, since its unsigned difference would wrap to a huge number otherwise.
    Cursor(std::string_view bytes, size_t at, size_t end) : bytes_(bytes), at_(at), end_(end) {}

    bool atEnd() const { return at_ >= end_; }
    size_t left() const { return end_ - at_; }

    // When too few bytes remain, neither the value nor the position changes, so a caller's default
    // survives; the other number reads and id keep the same rule.
    bool u16(uint16_t& value)
    {
        if (left() < 2)
            return false;
        value = sys::readU16(bytes_, at_);
        at_ += 2;
        return true;
    }
    bool u32(uint32_t& value)
    {
        if (left() < 4)
            return false;
        value = sys::readU32(bytes_, at_);
        at_ += 4;
        return true;
    }
    bool f32(float& value)
    {
        if (left() < 4)
            return false;
        value = sys::readF32(bytes_, at_);
        at_ += 4;
        return true;
    }
    bool id(std::string& value)
    {
        if (left() < 4)
            return false;
        value = std::string(bytes_.substr(at_, 4));
        at_ += 4;
        return true;
    }
    // An index of two bytes, or of four whose first is 0xFF (then 24 bits of it count).
    bool index(uint32_t& value)
    {
        if (left() < 2)
            return false;
        // Bytes 00 05 give 5, and FF 01 00 00 gives 65536. The first byte alone tells the forms
        // apart, so the short form ends at 0xFEFF.
        if (static_cast<uint8_t>(bytes_[at_]) != 0xFF) {
            value = sys::readU16(bytes_, at_);
            at_ += 2;
            return true;
        }
        if (left() < 4)
            return false;
        value = sys::readU32(bytes_, at_) & 0x00FFFFFF;
        at_ += 4;
        return true;
    }
    // A zero-terminated string, padded to an even length.
    bool name(std::string& value)
    {
        // The search runs over the whole file, so a zero found behind this cursor's range must
        // count as a failure.
        const size_t zero = bytes_.find('\0', at_);
        if (zero == std::string_view::npos || zero >= end_)
            return false;
        value = std::string(bytes_.substr(at_, zero - at_));
        // Evenness is counted from the string's start: "ab" and its zero take 3 bytes and skip a
        // fourth, "abc" takes 4 and skips none. The limit to end_ accepts a last string whose
        // padding is absent.
        at_ = std::min(end_, zero + 1 + ((zero + 1 - at_) & 1));
        return true;
    }
    // A sub-chunk: its tag, then a 16-bit size; body reads its data, and this cursor moves behind
    // it and its padding.
    bool subChunk(std::string& tag, Cursor& body)
    {
        uint16_t size = 0;
        // A failure here can leave the cursor behind the tag or the size, so callers give up on
        // the enclosing data instead of trying again.
        if (!id(tag) || !u16(size) || size > left())
            return false;
        body = Cursor(bytes_, at_, at_ + size);
        at_ = std::min(end_, at_ + size + (size & 1));
        return true;
    }

private:
    std::string_view bytes_;
    size_t at_;
    size_t end_;
};

// What the walk keeps between chunks.
struct Walk {
    // The walk writes straight into the caller's object, so a failed read leaves it partly filled.
    Lwo2Object& object;
    std::string reason;
    std::vector<std::string> tags;
    // Grows in step with the object's polygons, so both are indexed alike.
    std::vector<uint32_t> polygonTags;      // per stored polygon; UINT32_MAX: none
    size_t pointBase = 0;                   // the layer's first point
    size_t polygonBase = 0;                 // the last face chunk's first polygon
    // Non-face polygons count as well, because messages number polygons by their place in the
    // chunk. For a face chunk the count equals the polygons stored since polygonBase.
    size_t layerPolygons = 0;               // polygons of the last POLS chunk, faces or not
    bool lastPolygonsAreFaces = false;

    size_t layerPoints() const { return object.points.size() - pointBase; }

    // Returns false so that a reader can record the reason and stop in one statement.
    bool fail(const std::string& why)
    {
        reason = why;
        return false;
    }
};

bool readPoints(Walk& walk, Cursor body, size_t size)
{
    // A point is three 4-byte floats, and bytes left over are ignored: 40 bytes give 3 points. The
    // limit covers all layers together and is tested before memory is reserved.
    const size_t count = size / 12;
    if (walk.object.points.size() + count > maxLwo2Points)
        return walk.fail("more than " + std::to_string(maxLwo2Points) + " points");
    // Must be set before the new points are added, since layerPoints() counts from it and later
    // chunks number their points from here.
    walk.pointBase = walk.object.points.size();
    walk.object.points.reserve(walk.object.points.size() + count);
    for (size_t i = 0; i < count; ++i) {
        std::array<float, 3> point{};
        if (!body.f32(point[0]) || !body.f32(point[1]) || !body.f32(point[2]))
            return walk.fail("PNTS chunk is cut short");
        walk.object.points.push_back(point);
    }
    // Maps from earlier layers grow with the points, so their arrays cover every stored point; the
    // new entries start as having no value.
    for (auto* maps : {&walk.object.uvMaps, &walk.object.colorMaps})
        for (auto& [name, map] : *maps) {
            map.perPoint.resize(walk.object.points.size());
            map.hasPoint.resize(walk.object.points.size());
        }
    return true;
}

bool readPolygons(Walk& walk, Cursor body)
{
    std::string type;
    if (!body.id(type))
        return walk.fail("POLS chunk is cut short");
    // Other polygon types are still read and checked but not stored. The flag makes later PTAG and
    // VMAD chunks pass over them, as their polygon numbers would match nothing stored.
    walk.lastPolygonsAreFaces = type == "FACE";
    walk.polygonBase = walk.object.polygons.size();
    walk.layerPolygons = 0;
    while (!body.atEnd()) {
        // The polygon's name, made only for a failure.
        const auto number = [&walk] { return "polygon " + std::to_string(walk.layerPolygons + 1); };
        uint16_t countAndFlags = 0;
        if (!body.u16(countAndFlags))
            return walk.fail(number() + " is cut short");
        Lwo2Polygon polygon;
        // The low ten bits are the corner count, at most 1023, and the rest are flags: 0x0404
        // gives 4 corners. A count of 0 or 1 is accepted here and passed over when a part is
        // loaded.
        polygon.corners.resize(countAndFlags & 0x3FF);
        for (uint32_t& corner : polygon.corners) {
            if (!body.index(corner))
                return walk.fail(number() + " runs past the end of its POLS chunk");
            // The test comes before the shift, as the file counts from the layer's first point.
            // With 8 points behind 100 earlier ones, corner 3 becomes 103 and corner 8 fails.
            if (corner >= walk.layerPoints())
                return walk.fail(number() + " names point " + std::to_string(corner) + " of " +
                                 std::to_string(walk.layerPoints()));
            corner += static_cast<uint32_t>(walk.pointBase);
        }
        ++walk.layerPolygons;
        if (!walk.lastPolygonsAreFaces) {
            ++walk.object.skippedPolygons;
            continue;
        }
        walk.object.polygons.push_back(std::move(polygon));
        walk.polygonTags.push_back(UINT32_MAX);
    }
    return true;
}

bool readPolygonTags(Walk& walk, Cursor body)
{
    std::string type;
    if (!body.id(type))
        return walk.fail("PTAG chunk is cut short");
    // Other kinds of tag have no bearing on the surface, and tags for polygons that were not
    // stored have no entry to go to.
    if (type != "SURF" || !walk.lastPolygonsAreFaces)
        return true;
    while (!body.atEnd()) {
        uint32_t polygon = 0;
        uint16_t tag = 0;
        if (!body.index(polygon) || !body.u16(tag))
            return walk.fail("PTAG chunk is cut short");
        if (polygon >= walk.layerPolygons)
            return walk.fail("PTAG names polygon " + std::to_string(polygon) + " of " +
                             std::to_string(walk.layerPolygons));
        // A polygon tagged twice keeps the later tag. The tag number itself is not tested until
        // nameSurfaces, when all the TAGS chunks have been read.
        walk.polygonTags[walk.polygonBase + polygon] = tag;
    }
    return true;
}

// VMAP (per point) and VMAD (per polygon corner) chunks; only UV maps and colour maps are kept.
bool readVertexMap(Walk& walk, Cursor body, bool perCorner)
{
    const char* tag = perCorner ? "VMAD" : "VMAP";
    std::string type;
    uint16_t dimension = 0;
    std::string name;
    if (!body.id(type) || !body.u16(dimension) || !body.name(name))
        return walk.fail(std::string(tag) + " chunk is cut short");
    // Extra dimensions are allowed: an RGBA map has four values, of which the first three are
    // kept.
    const bool uv = type == "TXUV" && dimension >= 2;
    const bool colour = (type == "RGB " || type == "RGBA") && dimension >= 3;
    // Per-corner values need stored polygons to belong to, so they are passed over after a chunk
    // that holds no faces.
    if (!(uv || colour) || (perCorner && !walk.lastPolygonsAreFaces))
        return true;
    const size_t kept = uv ? 2 : 3;
    // Chunks of the same name fill one map, so a VMAD adds to the VMAP it refines and later layers
    // extend it. UV and colour maps are apart, so they may share a name.
    Lwo2VertexMap& map = (uv ? walk.object.uvMaps : walk.object.colorMaps)[name];
    map.perPoint.resize(walk.object.points.size());
    map.hasPoint.resize(walk.object.points.size());
    while (!body.atEnd()) {
        uint32_t point = 0;
        uint32_t polygon = 0;
        Lwo2VertexMap::Value value{};
        if (!body.index(point) || (perCorner && !body.index(polygon)))
            return walk.fail(std::string(tag) + " " + name + " is cut short");
        // Every value is read, even those dropped, because the next record starts behind the last
        // of them.
        for (uint16_t k = 0; k < dimension; ++k) {
            float read = 0.0f;
            if (!body.f32(read))
                return walk.fail(std::string(tag) + " " + name + " is cut short");
            if (k < kept)
                value[k] = read;
        }
        if (point >= walk.layerPoints())
            return walk.fail(std::string(tag) + " " + name + " names point " + std::to_string(point) + " of " +
                             std::to_string(walk.layerPoints()));
        const size_t stored = walk.pointBase + point;
        if (!perCorner) {
            map.perPoint[stored] = value;
            map.hasPoint[stored] = true;
            continue;
        }
        if (polygon >= walk.layerPolygons)
            return walk.fail(std::string(tag) + " " + name + " names polygon " + std::to_string(polygon) + " of " +
                             std::to_string(walk.layerPolygons));
        // The key uses file-wide numbers for both point and polygon, the same ones Triangles asks
        // with. A repeated corner keeps its last value.
        map.perCorner[{static_cast<uint32_t>(stored), static_cast<uint32_t>(walk.polygonBase + polygon)}] = value;
    }
    return true;
}

bool readTags(Walk& walk, Cursor body)
{
    while (!body.atEnd()) {
        std::string name;
        if (!body.name(name))
            return walk.fail("TAGS chunk is cut short");
        // The order matters, as PTAG refers to names by position; a further TAGS chunk continues
        // the numbering.
        walk.tags.push_back(name);
    }
    return true;
}

bool readClip(Walk& walk, Cursor body)
{
    uint32_t index = 0;
    if (!body.u32(index))
        return walk.fail("CLIP chunk is cut short");
    std::string tag;
    Cursor data = body;
    while (!body.atEnd()) {
        if (!body.subChunk(tag, data))
            return walk.fail("CLIP " + std::to_string(index) + " is cut short");
        std::string file;
        // Only still images are kept, and the first file for an index wins. A clip of another kind
        // stays unknown, so surfaces that use it count as untextured.
        if (tag == "STIL" && data.name(file))
            walk.object.clips.emplace(index, file);
    }
    return true;
}

// The texture mapping of a block (TMAP): its size.
void readTextureMapping(Cursor body, Lwo2Texture& texture)
{
    std::string tag;
    Cursor data = body;
    while (!body.atEnd() && body.subChunk(tag, data)) {
        float size[3] = {};
        // All three numbers are needed; a short SIZE leaves the former size. Damage in here ends
        // the loop without failing the file.
        if (tag == "SIZE" && data.f32(size[0]) && data.f32(size[1]) && data.f32(size[2]))
            texture.size = {size[0], size[1], size[2]};
    }
}

// A texture block (BLOK): an image map on the colour channel, unless its header disables it.
bool readBlock(Cursor body, Lwo2Surface& surface, std::string& reason)
{
    std::string tag;
    Cursor header = body;
    if (!body.subChunk(tag, header)) {
        reason = "a BLOK of surface " + surface.name + " is cut short";
        return false;
    }
    // The first image map that yields an image is the surface's texture, and blocks after it are
    // ignored.
    if (tag != "IMAP" || surface.textured)
        return true;
    std::string ordinal;
    if (!header.name(ordinal)) {
        reason = "a BLOK of surface " + surface.name + " is cut short";
        return false;
    }
    // These values hold where the header does not say otherwise: the block is enabled and acts on
    // the colour.
    std::string channel = "COLR";
    uint16_t enabled = 1;
    uint16_t opacityType = 0;
    Cursor data = header;
    while (!header.atEnd() && header.subChunk(tag, data)) {
        if (tag == "CHAN")
            data.id(channel);
        else if (tag == "ENAB")
            data.u16(enabled);
        else if (tag == "OPAC")
            data.u16(opacityType);
    }
    // Leaving before the surface is touched keeps the place open for a later block.
    if (channel != "COLR" || enabled == 0)
        return true;

    Lwo2Texture texture;
    texture.multiply = opacityType == 3;
    bool hasImage = false;
    // An unknown projection keeps the default, and the axis is held to at most 2 because
    // loadLwo2Part shifts a bit by it.
    while (!body.atEnd() && body.subChunk(tag, data)) {
        uint16_t value = 0;
        if (tag == "TMAP")
            readTextureMapping(data, texture);
        else if (tag == "PROJ" && data.u16(value) && value <= static_cast<uint16_t>(Lwo2Projection::Uv))
            texture.projection = static_cast<Lwo2Projection>(value);
        else if (tag == "AXIS" && data.u16(value))
            texture.axis = std::min<uint16_t>(value, 2);
        else if (tag == "IMAG")
            hasImage = data.index(texture.clip);
        else if (tag == "VMAP")
            data.name(texture.uvMap);
    }
    // Without a readable image the surface stays untextured, so a later block can still replace
    // the settings stored here.
    surface.textured = hasImage;
    surface.texture = texture;
    return true;
}

// VCOL: the intensity, its envelope, the map's type and name.
void readColorMapName(Cursor body, Lwo2Surface& surface)
{
    float intensity = 0.0f;
    uint32_t envelope = 0;
    std::string type;
    std::string name;
    // The envelope is read only to reach the name behind it. An intensity of zero, below zero or
    // NaN leaves the surface without a colour map.
    if (body.f32(intensity) && body.index(envelope) && body.id(type) && body.name(name) && intensity > 0.0f)
        surface.colorMap = name;
}

// A colour channel or a level, 0 to 1; one that is not a number is 0.
double level(float value)
{
    // The test must come first because clamping a NaN returns a NaN. Infinity also gives 0, not 1.
    return std::isfinite(value) ? std::clamp(static_cast<double>(value), 0.0, 1.0) : 0.0;
}

bool readSurface(Walk& walk, Cursor body)
{
    Lwo2Surface surface;
    std::string source;
    // The source name is read only to move past it to the sub-chunks.
    if (!body.name(surface.name) || !body.name(source))
        return walk.fail("SURF chunk is cut short");
    std::string tag;
    Cursor data = body;
    while (!body.atEnd()) {
        if (!body.subChunk(tag, data))
            return walk.fail("surface " + surface.name + " is cut short");
        float value[3] = {};
        uint16_t sides = 0;
        // Each value is read inside its condition, so a sub-chunk too short for it matches no
        // branch and the default stays. BLOK works the same way: the block is read by the test
        // itself, and only a failure enters the branch.
        if (tag == "COLR" && data.f32(value[0]) && data.f32(value[1]) && data.f32(value[2]))
            surface.color = {level(value[0]), level(value[1]), level(value[2])};
        else if (tag == "TRAN" && data.f32(value[0]))
            surface.transparency = level(value[0]);
        else if (tag == "SIDE" && data.u16(sides))
            surface.doubleSided = sides == 3;
        else if (tag == "SMAN" && data.f32(value[0]))
            surface.smoothing = value[0] > 0.0f;
        else if (tag == "BLOK" && !readBlock(data, surface, walk.reason))
            return false;
        else if (tag == "VCOL")
            readColorMapName(data, surface);
    }
    // Surfaces are numbered by this order, the numbers that polygons and parts use.
    walk.object.surfaces.push_back(std::move(surface));
    return true;
}

// Chunks are handled in file order, which matters: polygons refer to the points before them, and
// tags and corner values to the polygons before them. The size is passed on for the point count.
bool readChunk(Walk& walk, const std::string& tag, Cursor body, size_t size)
{
    if (tag == "PNTS")
        return readPoints(walk, body, size);
    if (tag == "POLS")
        return readPolygons(walk, body);
    if (tag == "PTAG")
        return readPolygonTags(walk, body);
    if (tag == "VMAP" || tag == "VMAD")
        return readVertexMap(walk, body, tag == "VMAD");
    if (tag == "TAGS")
        return readTags(walk, body);
    if (tag == "CLIP")
        return readClip(walk, body);
    if (tag == "SURF")
        return readSurface(walk, body);
    return true;    // LAYR, BBOX, DESC, TEXT, ICON and the rest change nothing drawn
}

// Each polygon's surface: its tag's name, found among the surfaces.
void nameSurfaces(Walk& walk)
{
    // This has to wait for the end of the walk, since a SURF chunk may come after the polygons
    // that use it.
    Lwo2Object& object = walk.object;
    for (size_t i = 0; i < object.polygons.size(); ++i) {
        object.polygons[i].surface = static_cast<uint32_t>(object.surfaces.size());
        const uint32_t tag = walk.polygonTags[i];
        // An untagged polygon holds UINT32_MAX and leaves here too, keeping the number past the
        // last surface.
        if (tag >= walk.tags.size())
            continue;
        const auto named = std::find_if(object.surfaces.begin(), object.surfaces.end(),
                                        [&](const Lwo2Surface& s) { return s.name == walk.tags[tag]; });
        // A name that is not found gives that same number, as the search ends at end(). With 3
        // surfaces, a match on the second gives 1 and no match gives 3; of two with the same name
        // the first is taken.
        object.polygons[i].surface = static_cast<uint32_t>(named - object.surfaces.begin());
    }
}

}  // namespace

// Returns null where neither the corner nor the point has a value. The pointer leads into the map,
// so it holds only while the map is unchanged.
const Lwo2VertexMap::Value* Lwo2VertexMap::at(uint32_t point, uint32_t polygon) const
{
    if (!perCorner.empty())
        if (const auto own = perCorner.find({point, polygon}); own != perCorner.end())
            return &own->second;
    return point < hasPoint.size() && hasPoint[point] ? &perPoint[point] : nullptr;
}

bool isLwo2(std::string_view bytes)
{
    // Twelve bytes cover the FORM tag, its 4-byte length and the type.
    return bytes.size() >= 12 && bytes.substr(0, 4) == "FORM" && bytes.substr(8, 4) == "LWO2";
}

bool readLwo2(std::string_view bytes, Lwo2Object& object, std::string& reason)
{
    if (!isLwo2(bytes)) {
        reason = "not an LWO2 object";
        return false;
    }
    // Clears what an earlier read left, so layers and surfaces of two files never mix; bytes of
    // another type are turned away before this and leave the object as it was.
    object = {};
    Walk walk{object};
    // The length counts from byte 8, so 100 puts the end at 108. A length beyond the file is cut
    // to the file's size, and bytes after the FORM are not read.
    const size_t formEnd = std::min<size_t>(bytes.size(), 8 + static_cast<size_t>(sys::readU32(bytes, 4)));
    size_t position = 12;
    while (position < formEnd) {
        if (formEnd - position < 8) {
            reason = "a chunk header is cut short at byte " + std::to_string(position);
            return false;
        }
        const std::string tag(bytes.substr(position, 4));
        const size_t size = sys::readU32(bytes, position + 4);
        const size_t body = position + 8;
        // Comparing with the room left avoids adding an unchecked size to the position, and the
        // header test above ensures that body does not exceed formEnd.
        if (size > formEnd - body) {
            reason = "the " + tag + " chunk runs past the end of the file";
            return false;
        }
        if (!readChunk(walk, tag, Cursor(bytes, body, body + size), size)) {
            reason = walk.reason;
            return false;
        }
        // Chunks start at even distances, so a size of 5 moves on by 6. This may step one past
        // formEnd when the last padding byte is absent, which just ends the loop.
        position = body + size + (size & 1);
    }
    nameSurfaces(walk);
    return true;
}
