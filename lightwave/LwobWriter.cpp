/*
 * Turns an Object into the bytes of one LWOB form. Everything is appended to a single
 * BigEndianWriter, and each chunk is opened, filled and closed in turn, so the nesting in the file
 * is the order of the calls. writeLwob puts down the points and the surface names, then lets the
 * object's chunk order decide whether surfaces or polygons follow. The object's limits are checked
 * by assert alone, so callers must meet them beforehand.
 */
#include "lightwave/LwobWriter.h"

#include "lightwave/IffWriter.h"

#include <cassert>

namespace lightwave {

namespace {

void writeStringSubChunk(sys::BigEndianWriter& out, const char* tag, const std::string& text)
{
    const OpenChunk sub = beginSubChunk(out, tag);
    out.paddedString(text);
    endChunk(out, sub);
}

void writeVectorSubChunk(sys::BigEndianWriter& out, const char* tag, Vector v)
{
    const OpenChunk sub = beginSubChunk(out, tag);
    writeVector(out, v);
    endChunk(out, sub);
}

void writeTexture(sys::BigEndianWriter& out, const Texture& texture)
{
    // CTEX starts the texture and the sub-chunks after it describe that texture, so it has to come
    // first.
    writeStringSubChunk(out, "CTEX", projectionName(texture.projection));
    writeStringSubChunk(out, "TIMG", texture.image);
    writeU16SubChunk(out, "TFLG", texture.axis);
    writeVectorSubChunk(out, "TSIZ", texture.size);
    writeVectorSubChunk(out, "TCTR", texture.centre);
}

void writeSurface(sys::BigEndianWriter& out, const Surface& surface)
{
    const OpenChunk surf = beginChunk(out, "SURF");
    out.paddedString(surface.name);

    const OpenChunk colour = beginSubChunk(out, "COLR");
    out.u8(surface.red);
    out.u8(surface.green);
    out.u8(surface.blue);
    // The fourth byte fills COLR up to four bytes; the default grey is written 200, 200, 200, 0.
    out.u8(0);
    endChunk(out, colour);

    // Each set flag adds its own bit: smoothing with double-sided gives 4 + 256 = 260.
    const uint16_t flags = static_cast<uint16_t>((surface.outline ? surfaceOutline : 0) |
                                                 (surface.smoothing ? surfaceSmoothing : 0) |
                                                 (surface.doubleSided ? surfaceDoubleSided : 0));
    writeU16SubChunk(out, "FLAG", flags);
    // Diffuse level at 100 percent (256 in the format's fixed point), so that LightWave lights the
    // surface as the player does.
    writeU16SubChunk(out, "DIFF", 256);
    if (surface.transparency > 0)
        writeU16SubChunk(out, "TRAN", static_cast<uint16_t>(surface.transparency));
    // An empty projection name stands for None and Uv, which LWOB cannot express; such a surface
    // keeps its colour and loses only the texture.
    if (*projectionName(surface.texture.projection) != '\0' && !surface.texture.image.empty())
        writeTexture(out, surface.texture);
    endChunk(out, surf);
}

void writeSurfaces(sys::BigEndianWriter& out, const Object& object)
{
    for (const Surface& surface : object.surfaces)
        writeSurface(out, surface);
}

void writePolygons(sys::BigEndianWriter& out, const Object& object)
{
    // Records follow one another without separators, so the corner count is what tells a reader
    // where the next begins. A triangle 0, 1, 2 on surface 0 is written as 3, 0, 1, 2, 1.
    const OpenChunk pols = beginChunk(out, "POLS");
    for (const Polygon& polygon : object.polygons) {
        assert(!polygon.corners.empty() && polygon.corners.size() < 1024);
        assert(polygon.surface < object.surfaces.size());
        out.u16(static_cast<uint16_t>(polygon.corners.size()));
        for (uint32_t corner : polygon.corners) {
            assert(corner < object.points.size());
            // The cast loses nothing: with at most 65536 points the highest index is 65535.
            out.u16(static_cast<uint16_t>(corner));
        }
        out.u16(static_cast<uint16_t>(polygon.surface + 1));   // surface numbers count from 1
    }
    endChunk(out, pols);
}

} // namespace

const char* projectionName(Projection projection)
{
    switch (projection) {
    case Projection::Planar:
        return "Planar Image Map";
    case Projection::Cylindrical:
        return "Cylindrical Image Map";
    case Projection::Spherical:
        return "Spherical Image Map";
    case Projection::Cubic:
        return "Cubic Image Map";
    case Projection::None:
    case Projection::Uv:
        break;
    }
    return "";
}

std::string writeLwob(const Object& object)
{
    assert(!object.surfaces.empty() && object.points.size() <= maxObjectPoints);
    // With 16384 points the highest index is 16383, or 0x3FFF, so the high byte of an index stays
    // below 0x41, the letter A, and indices cannot spell a tag.
    assert(object.order == ChunkOrder::PolygonsLast || object.points.size() <= maxPointsBeforeSurfaces);
    sys::BigEndianWriter out;
    const OpenChunk form = beginChunk(out, "FORM");
    out.tag("LWOB");

    const OpenChunk pnts = beginChunk(out, "PNTS");
    for (const Vector& p : object.points)
        writeVector(out, p);
    endChunk(out, pnts);

    // A name's place in this list is the number POLS uses for it, so the list must keep the order
    // of object.surfaces.
    const OpenChunk srfs = beginChunk(out, "SRFS");
    for (const Surface& surface : object.surfaces) {
        assert(!surface.name.empty());
        out.paddedString(surface.name);
    }
    endChunk(out, srfs);

    if (object.order == ChunkOrder::PolygonsLast) {
        writeSurfaces(out, object);
        writePolygons(out, object);
    } else {
        writePolygons(out, object);
        writeSurfaces(out, object);
    }
    // The FORM encloses all the other chunks, so it is closed after them.
    endChunk(out, form);
    return out.take();
}

} // namespace lightwave
