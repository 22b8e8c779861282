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
    v = uv ? 1.0 - (*uv)[1] : 0.0;
}

// How a surface's faces are coloured: its own colour, times its vertex colours where it has them.
struct SurfaceColour {
    std::array<double, 3> color;
    int32_t packed;
    const Lwo2VertexMap* vertexColors;
};

// The surfaces, then the one of polygons without a surface.
std::vector<const Lwo2Surface*> surfacePointers(const std::vector<Lwo2Surface>& surfaces, const Lwo2Surface& none)
{
    std::vector<const Lwo2Surface*> pointers;
    for (const Lwo2Surface& surface : surfaces)
        pointers.push_back(&surface);
    pointers.push_back(&none);
    return pointers;
}

class Triangles {
public:
    Triangles(const Lwo2Object& source, const Lwo2Surface* textured, std::vector<ScenePolygon>& out) : out_(out)
    {
        if (textured && textured->texture.projection == Lwo2Projection::Uv) {
            const auto map = source.uvMaps.find(textured->texture.uvMap);
            uvMap_ = map == source.uvMaps.end() ? nullptr : &map->second;
            texturedSurface_ = static_cast<uint32_t>(textured - source.surfaces.data());
        }
    }

    // The face's triangles, and with backOffset those of its back (on the copied points).
    void add(uint32_t number, const Lwo2Polygon& face, const SurfaceColour& colour, int32_t backOffset)
    {
        const std::vector<uint32_t>& c = face.corners;
        if (c.size() == 2) {
            ScenePolygon line;
            line.point0 = static_cast<int32_t>(c[0]);
            line.point1 = static_cast<int32_t>(c[1]);
            line.color = colour.packed;
            out_.push_back(line);
            return;
        }
        for (size_t k = 1; k + 1 < c.size(); ++k) {
            const ScenePolygon front = triangle(number, face, c[0], c[k], c[k + 1], colour);
            out_.push_back(front);
            if (backOffset > 0) {
                ScenePolygon back = front;
                back.point0 = front.point0 + backOffset;
                back.point1 = front.point2 + backOffset;
                back.point2 = front.point1 + backOffset;
                std::swap(back.u1, back.u2);
                std::swap(back.v1, back.v2);
                out_.push_back(back);
            }
        }
    }

private:
    ScenePolygon triangle(uint32_t number, const Lwo2Polygon& face, uint32_t a, uint32_t b, uint32_t c,
                          const SurfaceColour& colour) const
    {
        ScenePolygon polygon;
        polygon.point0 = static_cast<int32_t>(a);
        polygon.point1 = static_cast<int32_t>(b);
        polygon.point2 = static_cast<int32_t>(c);
        polygon.color = colour.packed;
        // The player draws a triangle in one colour: the mean of its corners' vertex colours.
        if (colour.vertexColors) {
            const Lwo2VertexMap::Value* corners[3] = {colour.vertexColors->at(a, number),
                                                      colour.vertexColors->at(b, number),
                                                      colour.vertexColors->at(c, number)};
            if (corners[0] && corners[1] && corners[2]) {
                std::array<double, 3> mean{};
                for (size_t channel = 0; channel < 3; ++channel)
                    mean[channel] = colour.color[channel] *
                                    ((*corners[0])[channel] + (*corners[1])[channel] + (*corners[2])[channel]) / 3.0;
                polygon.color = packedColor(mean);
            }
        }
        if (uvMap_ && face.surface == texturedSurface_) {
            cornerUv(*uvMap_, a, number, polygon.u0, polygon.v0);
            cornerUv(*uvMap_, b, number, polygon.u1, polygon.v1);
            cornerUv(*uvMap_, c, number, polygon.u2, polygon.v2);
        }
        return polygon;
    }

    std::vector<ScenePolygon>& out_;
    const Lwo2VertexMap* uvMap_ = nullptr;
    uint32_t texturedSurface_ = 0;
};

}  // namespace

void loadLwo2Object(SceneObject& object, const Lwo2Object& source)
{
    const std::vector<Lwo2Surface>& surfaces = source.surfaces;
    const auto texturedAt = std::find_if(surfaces.begin(), surfaces.end(), [&](const Lwo2Surface& s) {
        return s.textured && source.clips.count(s.texture.clip) > 0;
    });
    const Lwo2Surface* textured = texturedAt == surfaces.end() ? nullptr : &*texturedAt;
    const bool anyDoubleSided =
        std::any_of(surfaces.begin(), surfaces.end(), [](const Lwo2Surface& s) { return s.doubleSided; });

    const size_t count = source.points.size();
    object.allocatePoints(static_cast<int32_t>(anyDoubleSided ? 2 * count : count));
    for (size_t copy = 0; copy < (anyDoubleSided ? 2u : 1u); ++copy)
        for (size_t i = 0; i < count; ++i)
            for (size_t axis = 0; axis < 3; ++axis)
                object.points[(copy * count + i) * 3 + axis] = static_cast<double>(source.points[i][axis]) * 100.0;

    std::vector<ScenePolygon> polygons;
    polygons.reserve(source.polygons.size() * 2);
    Triangles triangles(source, textured, polygons);
    const Lwo2Surface none;
    std::vector<SurfaceColour> colours;     // each surface's, and last that of polygons without one
    for (const Lwo2Surface* surface : surfacePointers(surfaces, none)) {
        const auto map = source.colorMaps.find(surface->colorMap);
        colours.push_back({surface->color, packedColor(surface->color),
                           map == source.colorMaps.end() ? nullptr : &map->second});
    }
    for (size_t i = 0; i < source.polygons.size(); ++i) {
        const Lwo2Polygon& face = source.polygons[i];
        const size_t number = std::min<size_t>(face.surface, surfaces.size());
        const bool doubleSided = number < surfaces.size() && surfaces[number].doubleSided;
        if (face.corners.size() >= 2)
            triangles.add(static_cast<uint32_t>(i), face, colours[number], doubleSided ? static_cast<int32_t>(count) : 0);
    }
    object.polygonCount = static_cast<int32_t>(polygons.size());
    object.polygons = std::move(polygons);

    const Lwo2Surface& first = surfaces.empty() ? none : surfaces.front();
    const auto nameEnd = std::find_if(first.name.begin(), first.name.end(),
                                      [](unsigned char c) { return std::isspace(c) != 0; });
    object.surfaceName = std::string(first.name.begin(), nameEnd);
    object.smoothing = first.smoothing;
    object.outline = false;
    object.transparency = first.transparency;
    for (int axis = 0; axis < 3; ++axis) {
        object.position[axis] = 0.0;
        object.rotation[axis] = 0.0;
        object.scale[axis] = 1.0;
        object.mappingAngles[axis] = 0.0;
        object.textureSize[axis] = textured ? textured->texture.size[static_cast<size_t>(axis)] * 101.0 : 101.0;
    }
    object.texture = nullptr;
    object.ownedTexture.reset();
    object.textureType = textured ? projectionType(textured->texture.projection) : "";
    if (!textured)
        return;
    bool loaded = false;
    object.texture = findOrLoadImage(object.pictureRegistry, object.device,
                                     sys::resolvePath(source.clips.at(textured->texture.clip)), object.ownedTexture,
                                     loaded);
    if (loaded && textured->texture.projection != Lwo2Projection::Uv)
        applyTextureMap(object, object.textureType, static_cast<uint16_t>(1u << textured->texture.axis),
                        object.textureSize);
}
