// The LWOB writer of the converter. The player finds chunks by searching for their tags, so the
// chunks stand in an order where no search crosses data that could spell a tag by chance: the
// points first (found at once), the surfaces behind the names, the polygons last.

#include "tools/convert/BigEndian.h"
#include "tools/convert/Model.h"

#include <cassert>

namespace {

size_t beginChunk(std::string& out, const char* tag)
{
    out += tag;
    const size_t sizeAt = out.size();
    be::put32(out, 0);
    return sizeAt;
}

void endChunk(std::string& out, size_t sizeAt)
{
    if (out.size() % 2 != 0)
        out += '\0';
    be::set32(out, sizeAt, static_cast<uint32_t>(out.size() - sizeAt - 4));
}

// A sub-chunk of a surface: tag, 16-bit size, body padded to an even length.
void subChunk(std::string& out, const char* tag, std::string body)
{
    if (body.size() % 2 != 0)
        body += '\0';
    out += tag;
    be::put16(out, static_cast<uint16_t>(body.size()));
    out += body;
}

std::string padded(const std::string& text)
{
    std::string bytes = text + '\0';
    if (bytes.size() % 2 != 0)
        bytes += '\0';
    return bytes;
}

std::string u16Body(uint16_t value)
{
    std::string body;
    be::put16(body, value);
    return body;
}

std::string vectorBody(const Point3& v)
{
    std::string body;
    for (double c : v)
        be::putFloat(body, static_cast<float>(c));
    return body;
}

void writeSurface(std::string& out, const Surface& surface)
{
    const size_t at = beginChunk(out, "SURF");
    out += padded(surface.name);
    subChunk(out, "COLR", std::string{static_cast<char>(surface.red), static_cast<char>(surface.green),
                                      static_cast<char>(surface.blue), '\0'});
    const uint16_t flags = static_cast<uint16_t>((surface.smoothing ? 4 : 0) | (surface.doubleSided ? 256 : 0));
    subChunk(out, "FLAG", u16Body(flags));
    subChunk(out, "DIFF", u16Body(256));    // full diffuse, so that LightWave lights it as the player does
    if (surface.transparency > 0)
        subChunk(out, "TRAN", u16Body(static_cast<uint16_t>(surface.transparency)));
    const SurfaceTexture& texture = surface.texture;
    if (texture.projection != Projection::None && !texture.image.empty()) {
        subChunk(out, "CTEX", padded(projectionName(texture.projection)));
        subChunk(out, "TIMG", padded(texture.image));
        subChunk(out, "TFLG", u16Body(texture.axis));
        subChunk(out, "TSIZ", vectorBody(texture.size));
        subChunk(out, "TCTR", vectorBody(texture.centre));
    }
    endChunk(out, at);
}

void writeTriangle(std::string& out, uint32_t a, uint32_t b, uint32_t c, uint16_t surface)
{
    be::put16(out, 3);
    be::put16(out, static_cast<uint16_t>(a));
    be::put16(out, static_cast<uint16_t>(b));
    be::put16(out, static_cast<uint16_t>(c));
    be::put16(out, static_cast<uint16_t>(surface + 1));
}

}  // namespace

const char* projectionName(Projection projection)
{
    switch (projection) {
    case Projection::Planar: return "Planar Image Map";
    case Projection::Cylindrical: return "Cylindrical Image Map";
    case Projection::Spherical: return "Spherical Image Map";
    case Projection::Cubic: return "Cubic Image Map";
    case Projection::None: break;
    }
    return "";
}

std::string writeModelLwob(const Model& model)
{
    assert(model.points.size() <= maxObjectPoints && !model.surfaces.empty());
    std::string out;
    const size_t form = beginChunk(out, "FORM");
    out += "LWOB";

    size_t at = beginChunk(out, "PNTS");
    for (const Point3& p : model.points)
        out += vectorBody(p);
    endChunk(out, at);

    at = beginChunk(out, "SRFS");
    for (const Surface& surface : model.surfaces)
        out += padded(surface.name);
    endChunk(out, at);

    for (const Surface& surface : model.surfaces)
        writeSurface(out, surface);

    at = beginChunk(out, "POLS");
    for (const Triangle& t : model.triangles) {
        writeTriangle(out, t.corners[0], t.corners[1], t.corners[2], t.surface);
        if (model.surfaces[t.surface].doubleSided)
            writeTriangle(out, t.corners[0], t.corners[2], t.corners[1], t.surface);
    }
    endChunk(out, at);

    endChunk(out, form);
    return out;
}
