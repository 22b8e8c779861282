/*
 * Builds an object file front to back in one BigEndianWriter, although a chunk's size is not known
 * until its content has been written. The begin functions therefore write a tag and a zero size
 * and return where that size stands, and the matching end functions go back and patch it. Chunks
 * nest: FORM encloses all the others and SURF encloses its sub-chunks, so an inner chunk must be
 * ended before the outer one. The surface's name goes into both SRFS and SURF and has to be the
 * same in the two.
 */
#include "tools/showmaker/LwobWriter.h"

#include "tools/showmaker/BigEndian.h"

#include <cassert>

namespace showmaker {

namespace {

// Starts a chunk (tag and a 32-bit size to be patched); returns where the size stands.
size_t beginChunk(BigEndianWriter& out, const char* tag)
{
    out.tag(tag);
    const size_t sizeAt = out.size();
    out.u32(0);
    return sizeAt;
}

void endChunk(BigEndianWriter& out, size_t sizeAt)
{
    if (out.size() % 2 != 0)
        out.u8(0);
    // The size counts what follows the size field, hence the 4 taken off. For FORM, whose field
    // stands at offset 4, the result is the file's length less 8.
    out.patchU32(sizeAt, static_cast<uint32_t>(out.size() - sizeAt - 4));
}

// Sub-chunks of a SURF chunk have a 16-bit size.
size_t beginSubChunk(BigEndianWriter& out, const char* tag)
{
    out.tag(tag);
    const size_t sizeAt = out.size();
    out.u16(0);
    return sizeAt;
}

void endSubChunk(BigEndianWriter& out, size_t sizeAt)
{
    if (out.size() % 2 != 0)
        out.u8(0);
    out.patchU16(sizeAt, static_cast<uint16_t>(out.size() - sizeAt - 2));
}

void writeVector(BigEndianWriter& out, Vec3 v)
{
    out.f32(static_cast<float>(v.x));
    out.f32(static_cast<float>(v.y));
    out.f32(static_cast<float>(v.z));
}

void writeSurface(BigEndianWriter& out, const Surface& surface)
{
    const size_t surf = beginChunk(out, "SURF");
    out.paddedString(surface.name);

    size_t sub = beginSubChunk(out, "COLR");
    out.u8(surface.red);
    out.u8(surface.green);
    out.u8(surface.blue);
    out.u8(0);
    endSubChunk(out, sub);

    // The flags add up as bits: a surface that is both smooth and outlined gets 4 + 2 = 6.
    uint16_t flags = 0;
    if (surface.outline)
        flags |= kSurfaceOutline;
    if (surface.smoothing)
        flags |= kSurfaceSmoothing;
    sub = beginSubChunk(out, "FLAG");
    out.u16(flags);
    endSubChunk(out, sub);

    // Diffuse level at 100 percent (256 in the format's fixed point), so other readers light the
    // surface as ours does.
    sub = beginSubChunk(out, "DIFF");
    out.u16(256);
    endSubChunk(out, sub);

    // An opaque surface has no TRAN sub-chunk at all.
    if (surface.transparency > 0) {
        sub = beginSubChunk(out, "TRAN");
        out.i16(static_cast<int16_t>(surface.transparency));
        endSubChunk(out, sub);
    }

    const Texture& texture = surface.texture;
    // Both a projection and an image are needed; with either missing, none of the texture
    // sub-chunks is written.
    if (texture.map != TextureMap::None && !texture.image.empty()) {
        // CTEX opens the colour texture and the T sub-chunks after it describe that texture, so it
        // has to come first.
        sub = beginSubChunk(out, "CTEX");
        out.paddedString(textureMapName(texture.map));
        endSubChunk(out, sub);
        sub = beginSubChunk(out, "TIMG");
        out.paddedString(texture.image);
        endSubChunk(out, sub);
        sub = beginSubChunk(out, "TFLG");
        out.u16(texture.flags);
        endSubChunk(out, sub);
        sub = beginSubChunk(out, "TSIZ");
        writeVector(out, texture.size);
        endSubChunk(out, sub);
        sub = beginSubChunk(out, "TCTR");
        writeVector(out, texture.centre);
        endSubChunk(out, sub);
    }
    endChunk(out, surf);
}

} // namespace

const char* textureMapName(TextureMap map)
{
    switch (map) {
    case TextureMap::Planar:
        return "Planar Image Map";
    case TextureMap::Cubic:
        return "Cubic Image Map";
    case TextureMap::Spherical:
        return "Spherical Image Map";
    case TextureMap::None:
        break;
    }
    // Reached for None, which has no name in the format; writeSurface does not ask for it.
    return "";
}

std::vector<uint8_t> writeLwob(const Mesh& mesh, const Surface& surface)
{
    // The caller has to keep these limits, since asserts vanish in a build with NDEBUG. The
    // highest index, 16383, is 0x3FFF, so an index's high byte stays below the letter A (0x41).
    assert(mesh.points.size() <= kMaxObjectPoints && !surface.name.empty());
    BigEndianWriter out;
    const size_t form = beginChunk(out, "FORM");
    out.tag("LWOB");

    const size_t pnts = beginChunk(out, "PNTS");
    for (const Vec3& p : mesh.points)
        writeVector(out, p);
    endChunk(out, pnts);

    const size_t srfs = beginChunk(out, "SRFS");
    out.paddedString(surface.name);
    endChunk(out, srfs);

    const size_t pols = beginChunk(out, "POLS");
    for (const std::vector<int>& polygon : mesh.polygons) {
        assert(!polygon.empty() && polygon.size() < 1024);
        // A polygon is its point count, its indices and its surface number, two bytes each: a
        // triangle takes 2 + 6 + 2 = 10 bytes.
        out.u16(static_cast<uint16_t>(polygon.size()));
        for (int index : polygon)
            out.u16(static_cast<uint16_t>(index));
        out.i16(1); // the first (and only) surface; surface numbers count from 1
    }
    endChunk(out, pols);

    writeSurface(out, surface);
    endChunk(out, form);
    return out.data();
}

} // namespace showmaker
