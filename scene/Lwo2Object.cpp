/*
 * Groups an LWO2 object's surfaces into parts and turns a part into points, triangles, a look and
 * a texture on a renderer object. Everything is keyed by surface number, where the number just
 * past the last surface is valid and means default settings, so tables indexed by it need one
 * extra entry. Loading first gathers the part's points and renumbers them, then builds triangles
 * through that renumbering, and only then fetches the image and maps it. The source must stay
 * alive and unchanged meanwhile, as pointers into its surfaces and vertex maps are held.
 */
#include "scene/Lwo2Object.h"

#include "platform/system/Path.h"
#include "scene/ReaderSupport.h"
#include "scene/TextureMap.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

int32_t packedColor(const std::array<double, 3>& color)
{
    int32_t packed = 0;
    // Red ends up in the highest byte: {1.0, 0.5, 0.0} becomes 255, 128, 0 and so 0xFF8000. A
    // channel that is not finite counts as 0, since clamping would let a NaN through to the
    // rounding.
    for (double channel : color)
        packed = packed << 8 |
                 static_cast<int32_t>(std::lround(std::isfinite(channel) ? std::clamp(channel, 0.0, 1.0) * 255.0 : 0.0));
    return packed;
}

// The CTEX name the texture maps take for a projection; empty where none generates coordinates.
const char* projectionType(Lwo2Projection projection)
{
    switch (projection) {
    case Lwo2Projection::Planar: return "Planar Image Map";
    case Lwo2Projection::Spherical: return "Spherical Image Map";
    case Lwo2Projection::Cubic: return "Cubic Image Map";
    case Lwo2Projection::Cylindrical: return "Cylindrical Image Map";
    case Lwo2Projection::Front:
    case Lwo2Projection::Uv: break;
    }
    return "";
}

// A corner's texture coordinates from a UV map: the polygon's own where it has them, else the
// point's. The picture's rows run down, UV's v up.
void cornerUv(const Lwo2VertexMap& map, uint32_t point, uint32_t polygon, double& u, double& v)
{
    const Lwo2VertexMap::Value* uv = map.at(point, polygon);
    u = uv ? (*uv)[0] : 0.0;
    // The flip applies only to a value that was found: v = 0.25 gives 0.75, while a corner without
    // one gets 0, 0.
    v = uv ? 1.0 - (*uv)[1] : 0.0;
}

// How a surface's faces are coloured: its own colour, times its vertex colours where it has them.
struct SurfaceColour {
    std::array<double, 3> color;
    int32_t packed;
    const Lwo2VertexMap* vertexColors;
};

// The surface a number stands for: the file's, or one of defaults for faces without a surface.
const Lwo2Surface& surfaceAt(const Lwo2Object& source, uint32_t number)
{
    static const Lwo2Surface none;
    return number < source.surfaces.size() ? source.surfaces[number] : none;
}

bool hasTexture(const Lwo2Object& source, const Lwo2Surface& surface)
{
    // A clip number the file gives no still image for counts as no texture, which is what lets
    // loadLwo2Part look the clip up without a further test.
    return surface.textured && source.clips.count(surface.texture.clip) > 0;
}

// Whether two surfaces can be one renderer object: the same smoothing, transparency and texture.
bool drawnAlike(const Lwo2Object& source, const Lwo2Surface& a, const Lwo2Surface& b)
{
    if (a.smoothing != b.smoothing || a.transparency != b.transparency ||
        hasTexture(source, a) != hasTexture(source, b))
        return false;
    // The texture settings of two untextured surfaces have no effect, so differences there must
    // not split a part.
    if (!hasTexture(source, a))
        return true;
    const Lwo2Texture& s = a.texture;
    const Lwo2Texture& t = b.texture;
    return s.projection == t.projection && s.axis == t.axis && s.clip == t.clip && s.uvMap == t.uvMap &&
           s.size == t.size && s.multiply == t.multiply;
}

// The part's first surface with a texture whose image the file names; null where none has one.
const Lwo2Surface* texturedSurface(const Lwo2Object& source, const Lwo2Part& part)
{
    for (uint32_t number : part)
        if (hasTexture(source, surfaceAt(source, number)))
            return &surfaceAt(source, number);
    return nullptr;
}

// The points the part's faces use, in file order, and each one's place among them (-1: unused).
struct PartPoints {
    std::vector<uint32_t> used;
    std::vector<int32_t> place;
};

PartPoints partPoints(const Lwo2Object& source, const std::vector<bool>& inPart)
{
    PartPoints points;
    points.place.assign(source.points.size(), -1);
    // The first pass only marks used points with 0; inPart needs an entry for the number past the
    // last surface, which faces without a surface carry.
    for (const Lwo2Polygon& face : source.polygons)
        if (inPart[face.surface] && face.corners.size() >= 2)
            for (uint32_t corner : face.corners)
                points.place[corner] = 0;
    for (size_t i = 0; i < points.place.size(); ++i)
        if (points.place[i] == 0) {
            // The second pass replaces each mark by the point's place. If the faces use points 2,
            // 5 and 7, their places become 0, 1 and 2, and the rest stay -1.
            points.place[i] = static_cast<int32_t>(points.used.size());
            points.used.push_back(static_cast<uint32_t>(i));
        }
    return points;
}

// Turns faces into renderer polygons appended to out. It keeps references to place and out and a
// pointer into the source's UV maps, so all three must outlive it.
class Triangles {
public:
    Triangles(const Lwo2Object& source, const Lwo2Surface* textured, const std::vector<int32_t>& place,
              std::vector<ScenePolygon>& out)
        : place_(place), out_(out)
    {
        if (textured && textured->texture.projection == Lwo2Projection::Uv) {
            const auto map = source.uvMaps.find(textured->texture.uvMap);
            // A UV map the file names but does not hold leaves the pointer null, and the triangles
            // then keep their default coordinates.
            uvMap_ = map == source.uvMaps.end() ? nullptr : &map->second;
        }
    }

    // The face's triangles, and with backOffset those of its back (on the copied points).
    void add(uint32_t number, const Lwo2Polygon& face, const SurfaceColour& colour, bool textured,
             int32_t backOffset)
    {
        const std::vector<uint32_t>& c = face.corners;
        // A line takes the surface's plain colour and gets no back, vertex colours or texture
        // coordinates.
        if (c.size() == 2) {
            ScenePolygon line;
            line.point0 = place_[c[0]];
            line.point1 = place_[c[1]];
            line.color = colour.packed;
            out_.push_back(line);
            return;
        }
        // A face of n corners gives n - 2 triangles: five corners give (0, 1, 2), (0, 2, 3) and
        // (0, 3, 4).
        for (size_t k = 1; k + 1 < c.size(); ++k) {
            const ScenePolygon front = triangle(number, c[0], c[k], c[k + 1], colour, textured);
            out_.push_back(front);
            // Zero can mean single-sided because the offset is otherwise the part's point count,
            // which is at least 1 once there is a face to add.
            if (backOffset > 0) {
                ScenePolygon back = front;
                back.point0 = front.point0 + backOffset;
                // Exchanging two corners reverses the winding: with an offset of 4, front 0, 1, 2
                // gives back 4, 6, 5. The texture coordinates are exchanged as well, so that each
                // stays with its corner.
                back.point1 = front.point2 + backOffset;
                back.point2 = front.point1 + backOffset;
                std::swap(back.u1, back.u2);
                std::swap(back.v1, back.v2);
                out_.push_back(back);
            }
        }
    }

private:
    ScenePolygon triangle(uint32_t number, uint32_t a, uint32_t b, uint32_t c, const SurfaceColour& colour,
                          bool textured) const
    {
        ScenePolygon polygon;
        polygon.point0 = place_[a];
        polygon.point1 = place_[b];
        polygon.point2 = place_[c];
        polygon.color = colour.packed;
        // The player draws a triangle in one colour: the mean of its corners' vertex colours.
        if (colour.vertexColors) {
            const Lwo2VertexMap::Value* corners[3] = {colour.vertexColors->at(a, number),
                                                      colour.vertexColors->at(b, number),
                                                      colour.vertexColors->at(c, number)};
            // One corner without a vertex colour leaves the whole triangle in the surface's own
            // colour.
            if (corners[0] && corners[1] && corners[2]) {
                std::array<double, 3> mean{};
                for (size_t channel = 0; channel < 3; ++channel)
                    mean[channel] = colour.color[channel] *
                                    ((*corners[0])[channel] + (*corners[1])[channel] + (*corners[2])[channel]) / 3.0;
                polygon.color = packedColor(mean);
            }
        }
        // A part made of the whole object can mix surfaces, so only faces drawn like the textured
        // surface take coordinates from its UV map.
        if (uvMap_ && textured) {
            cornerUv(*uvMap_, a, number, polygon.u0, polygon.v0);
            cornerUv(*uvMap_, b, number, polygon.u1, polygon.v1);
            cornerUv(*uvMap_, c, number, polygon.u2, polygon.v2);
        }
        return polygon;
    }

    const std::vector<int32_t>& place_;
    std::vector<ScenePolygon>& out_;
    const Lwo2VertexMap* uvMap_ = nullptr;
};

}  // namespace

std::vector<Lwo2Part> lwo2Parts(const Lwo2Object& source)
{
    const uint32_t numbers = static_cast<uint32_t>(source.surfaces.size()) + 1;
    std::vector<bool> hasFaces(numbers, false);
    for (const Lwo2Polygon& face : source.polygons)
        hasFaces[face.surface] = true;
    // Surface 0 opens the first part without a look at hasFaces. In a file without surfaces, 0 is
    // also the number for faces without one, so the list is never empty.
    std::vector<Lwo2Part> parts{{0}};
    for (uint32_t number = 1; number < numbers; ++number) {
        if (!hasFaces[number])
            continue;
        const Lwo2Surface& surface = surfaceAt(source, number);
        // Comparing with a part's first surface is enough, as the others joined by matching it.
        // Numbers are visited in rising order, so the front stays the lowest.
        const auto alike = std::find_if(parts.begin(), parts.end(), [&](const Lwo2Part& part) {
            return drawnAlike(source, surfaceAt(source, part.front()), surface);
        });
        if (alike == parts.end())
            parts.push_back({number});
        else
            alike->push_back(number);
    }
    return parts;
}

Lwo2Part wholeLwo2Object(const Lwo2Object& source)
{
    // The extra entry takes in the faces without a surface.
    Lwo2Part part(source.surfaces.size() + 1);
    for (uint32_t number = 0; number < part.size(); ++number)
        part[number] = number;
    return part;
}

std::string lwo2PartName(const Lwo2Object& source, const Lwo2Part& part)
{
    const std::string& name = surfaceAt(source, part.front()).name;
    // "Wing Left" gives "Wing", and a name that begins with a blank gives an empty one. Taking
    // unsigned char keeps std::isspace defined for bytes above 127.
    return std::string(name.begin(),
                       std::find_if(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; }));
}

void setLwo2PartLook(SceneObject& object, const Lwo2Object& source, const Lwo2Part& part)
{
    const Lwo2Surface& first = surfaceAt(source, part.front());
    object.surfaceName = lwo2PartName(source, part);
    object.smoothing = first.smoothing;
    object.outline = false;
    object.transparency = first.transparency;
}

void loadLwo2Part(SceneObject& object, const Lwo2Object& source, const Lwo2Part& part)
{
    std::vector<bool> inPart(source.surfaces.size() + 1, false);
    bool anyDoubleSided = false;
    for (uint32_t number : part) {
        inPart[number] = true;
        anyDoubleSided = anyDoubleSided || surfaceAt(source, number).doubleSided;
    }
    const Lwo2Surface* textured = texturedSurface(source, part);

    const PartPoints points = partPoints(source, inPart);
    const size_t count = points.used.size();
    // One double-sided surface is enough to copy all the part's points, so the back of point i is
    // at count + i whichever face uses it.
    object.allocatePoints(static_cast<int32_t>(anyDoubleSided ? 2 * count : count));
    for (size_t copy = 0; copy < (anyDoubleSided ? 2u : 1u); ++copy)
        for (size_t i = 0; i < count; ++i)
            for (size_t axis = 0; axis < 3; ++axis)
                object.points[(copy * count + i) * 3 + axis] =
                    static_cast<double>(source.points[points.used[i]][axis]) * 100.0;

    std::vector<SurfaceColour> colours(inPart.size());
    for (uint32_t number : part) {
        const Lwo2Surface& surface = surfaceAt(source, number);
        // A surface without a colour map, or naming one the file lacks, gets a null pointer and
        // keeps its plain colour.
        const auto map = source.colorMaps.find(surface.colorMap);
        colours[number] = {surface.color, packedColor(surface.color),
                           map == source.colorMaps.end() ? nullptr : &map->second};
    }
    std::vector<ScenePolygon> polygons;
    Triangles triangles(source, textured, points.place, polygons);
    // The index i must count every stored polygon, also those passed over, because the vertex
    // maps' per-corner values are keyed by it.
    for (size_t i = 0; i < source.polygons.size(); ++i) {
        const Lwo2Polygon& face = source.polygons[i];
        if (!inPart[face.surface] || face.corners.size() < 2)
            continue;
        const Lwo2Surface& surface = surfaceAt(source, face.surface);
        triangles.add(static_cast<uint32_t>(i), face, colours[face.surface],
                      textured && drawnAlike(source, surface, *textured),
                      surface.doubleSided ? static_cast<int32_t>(count) : 0);
    }
    // The count is taken before the move empties the list.
    object.polygonCount = static_cast<int32_t>(polygons.size());
    object.polygons = std::move(polygons);

    setLwo2PartLook(object, source, part);
    for (int axis = 0; axis < 3; ++axis) {
        object.position[axis] = 0.0;
        object.rotation[axis] = 0.0;
        object.scale[axis] = 1.0;
        object.mappingAngles[axis] = 0.0;
        // Texture sizes are scaled by 101 where points are scaled by 100, so a size of 2 becomes
        // 202 against 200 for the same length in the geometry.
        object.textureSize[axis] = textured ? textured->texture.size[static_cast<size_t>(axis)] * 101.0 : 101.0;
    }
    object.texture = nullptr;
    object.ownedTexture.reset();
    object.textureType = textured ? projectionType(textured->texture.projection) : "";
    object.textureTimesColour = textured && textured->texture.multiply;
    if (!textured)
        return;
    bool loaded = false;
    // The clip is present for certain, as texturedSurface returns only surfaces that pass
    // hasTexture.
    object.texture = findOrLoadImage(object.pictureRegistry, object.device,
                                     sys::resolvePath(source.clips.at(textured->texture.clip)), object.ownedTexture,
                                     loaded);
    // The axis becomes a bit: 0, 1, 2 give 1, 2, 4. The mapping comes last because it works on the
    // finished points and polygons; UV coordinates were already set with the triangles.
    if (loaded && textured->texture.projection != Lwo2Projection::Uv)
        applyTextureMap(object, object.textureType, static_cast<uint16_t>(1u << textured->texture.axis),
                        object.textureSize);
}
