/*
 * Rebuilds the bytes of an LWOB file with its larger polygons cut into triangles. triangulateLwob
 * checks the header, splits the file into chunks and gathers the points before touching a polygon,
 * so the order of the chunks does not matter. It then walks the chunks in file order, copying them
 * verbatim except POLS and PCHS, whose bodies go through one PolygonRewrite. That walks the
 * variable-length records and calls itself for detail polygons, adding to the counts in the shared
 * result. The FORM size is patched at the end, once the new length is known.
 */
#include "tools/convert/LwobTriangulate.h"

#include "platform/system/BigEndian.h"
#include "tools/convert/IffChunks.h"
#include "tools/convert/Triangulate.h"

#include <cstring>
#include <vector>

namespace {

// Keeps references to the file, the points and the result, so all three must outlive it. One
// object serves every polygon chunk of a file.
class PolygonRewrite {
public:
    PolygonRewrite(const std::string& file, const std::vector<Point3>& points, LwobTriangulation& result)
        : file_(file), points_(points), result_(result)
    {
    }

    // Rewrites the records in [position, end) into out; false with the reason on a broken record.
    bool records(size_t position, size_t end, sys::BigEndianWriter& out, std::string& reason);

private:
    // One record at position (and its detail polygons), moving position behind it; count is the
    // number of records written for it at the top level of out.
    bool record(size_t& position, size_t end, sys::BigEndianWriter& out, size_t& count, std::string& reason);

    const std::string& file_;
    const std::vector<Point3>& points_;
    LwobTriangulation& result_;
    // Counts records across chunks, detail polygons included, so the numbers in messages start at
    // 1 and run on from one chunk to the next.
    size_t number_ = 0;
};

bool PolygonRewrite::records(size_t position, size_t end, sys::BigEndianWriter& out, std::string& reason)
{
    // A chunk stores no number of polygons, just its size, so the count matters to detail lists
    // alone.
    size_t ignored = 0;
    while (position < end)
        if (!record(position, end, out, ignored, reason))
            return false;
    return true;
}

bool PolygonRewrite::record(size_t& position, size_t end, sys::BigEndianWriter& out, size_t& count,
                            std::string& reason)
{
    const std::string name = "polygon " + std::to_string(++number_);
    if (end - position < 2) {
        reason = name + " is cut short";
        return false;
    }
    const size_t vertices = sys::readU16(file_, position);
    if (vertices == 0) {
        reason = name + " has no points";
        return false;
    }
    // A record is a point count, the indices and a surface, 16 bits each: five points take 4 + 2 *
    // 5 = 14 bytes.
    if (end - position < 4 + 2 * vertices) {
        reason = name + " runs past the end of its chunk";
        return false;
    }
    std::vector<uint16_t> indices(vertices);
    std::vector<Point3> corners;
    for (size_t k = 0; k < vertices; ++k) {
        indices[k] = sys::readU16(file_, position + 2 + 2 * k);
        // Must come before the lookup below, as the index is taken straight from the file.
        if (indices[k] >= points_.size()) {
            reason = name + " names point " + std::to_string(indices[k]) + " of " +
                     std::to_string(points_.size());
            return false;
        }
        corners.push_back(points_[indices[k]]);
    }
    const int16_t surface = static_cast<int16_t>(sys::readU16(file_, position + 2 + 2 * vertices));
    position += 4 + 2 * vertices;

    // Detail polygons follow a negative surface index, behind their count.
    sys::BigEndianWriter details;
    // Details are collected apart because their count stands before them and may grow: one
    // declared quad cut into two triangles counts as 2. Records nested deeper are not added, since
    // they follow a count of their own.
    size_t detailCount = 0;
    if (surface < 0) {
        if (end - position < 2) {
            reason = "the detail count of " + name + " is cut short";
            return false;
        }
        const size_t declared = sys::readU16(file_, position);
        position += 2;
        for (size_t d = 0; d < declared; ++d) {
            size_t written = 0;
            if (position >= end) {
                reason = "the detail polygons of " + name + " run past the end of their chunk";
                return false;
            }
            if (!record(position, end, details, written, reason))
                return false;
            detailCount += written;
        }
    }
    const int16_t plainSurface = static_cast<int16_t>(surface < 0 ? -surface : surface);

    std::vector<Corners> triangles;
    if (vertices >= 4) {
        triangles = triangulatePolygon(corners);
        ++result_.polygonsCut;
        result_.fannedLarge += vertices > maxClippedCorners;
        result_.trianglesMade += triangles.size();
    }
    auto writeRecord = [&out](const std::vector<uint16_t>& points, int16_t surfaceIndex) {
        out.u16(static_cast<uint16_t>(points.size()));
        for (uint16_t index : points)
            out.u16(index);
        out.u16(static_cast<uint16_t>(surfaceIndex));
    };
    // Empty for polygons of fewer than four points, and also when the cut yields nothing; the
    // record then goes out with its points and signed surface unchanged.
    if (triangles.empty()) {
        writeRecord(indices, surface);
        count = 1;
    } else {
        // The detail polygons stay behind the last triangle of their polygon.
        for (size_t t = 0; t < triangles.size(); ++t) {
            // A negative surface announces a detail count right behind the record, so one triangle
            // alone may carry it. With surface -3 and two triangles, the first gets 3 and the last
            // -3.
            const bool last = t + 1 == triangles.size();
            writeRecord({indices[triangles[t][0]], indices[triangles[t][1]], indices[triangles[t][2]]},
                        last ? surface : plainSurface);
        }
        count = triangles.size();
    }
    if (surface < 0) {
        if (detailCount > 0xFFFF) {
            reason = name + " has more detail triangles than a count can hold";
            return false;
        }
        out.u16(static_cast<uint16_t>(detailCount));
        out.raw(details.bytes());
    }
    return true;
}

}  // namespace

bool triangulateLwob(const std::string& bytes, LwobTriangulation& result, std::string& reason)
{
    if (!isFormOfType(bytes, "LWOB")) {
        reason = "not a LightWave object (no FORM LWOB header)";
        return false;
    }
    std::vector<Chunk> chunks;
    if (!readChunks(bytes, chunks, reason))
        return false;

    std::vector<Point3> points;
    // Takes the points from the first PNTS chunk that holds any, 12 bytes each; a shorter
    // remainder is ignored.
    for (const Chunk& chunk : chunks)
        if (chunk.tag == "PNTS" && points.empty())
            for (size_t at = chunk.body; at + 12 <= chunk.body + chunk.size; at += 12)
                points.push_back({sys::readF32(bytes, at), sys::readF32(bytes, at + 4), sys::readF32(bytes, at + 8)});

    PolygonRewrite rewrite(bytes, points, result);
    sys::BigEndianWriter out;
    out.raw(std::string_view(bytes).substr(0, 12));
    for (const Chunk& chunk : chunks) {
        if (chunk.tag != "POLS" && chunk.tag != "PCHS") {
            // Starts 8 bytes before the body to take the chunk's tag and size along.
            out.raw(std::string_view(bytes).substr(chunk.body - 8, chunk.end - chunk.body + 8));
            continue;
        }
        sys::BigEndianWriter polygons;
        if (!rewrite.records(chunk.body, chunk.body + chunk.size, polygons, reason)) {
            reason = chunk.tag + ": " + reason;
            return false;
        }
        if (polygons.size() > 0x7FFFFFFF) {
            reason = chunk.tag + ": the triangles do not fit a chunk";
            return false;
        }
        out.tag(chunk.tag.c_str());
        // Records consist of 16-bit values, so this size is always even and needs no pad byte.
        out.u32(static_cast<uint32_t>(polygons.size()));
        out.raw(polygons.bytes());
    }
    if (out.size() - 8 > 0xFFFFFFFFu) {
        reason = "the triangulated object does not fit a FORM";
        return false;
    }
    // The FORM size leaves out its own tag and size field, hence the 8; until here the header
    // still holds the old size.
    out.patchU32(4, static_cast<uint32_t>(out.size() - 8));
    result.bytes = out.take();
    return true;
}
