// The LWOB reader. The whole file is loaded and each chunk the renderer needs is found by
// scanning for its four-character tag, each search starting where the previous relevant one
// left off: the first surface's name (SRFS), its colour, flags and transparency (SURF with COLR,
// FLAG, TRAN), the points (PNTS), the polygons behind them (POLS, or PCHS in files that keep
// them there) and the first colour texture (CTEX with TIMG, TFLG, TSIZ in its block). Everything
// else in the file is ignored. All numbers are big-endian.
//
// The file is untrusted: every read is checked against the end of the file (and of its chunk),
// every point index against the point count, and a file that lacks what the reader needs is
// refused with its reason.

#include "scene/ObjectReader.h"

#include "platform/system/Path.h"
#include "scene/LightWaveVersion.h"
#include "scene/Lwo2Object.h"
#include "scene/ReaderSupport.h"
#include "scene/TextureMap.h"

#include <bit>
#include <cctype>
#include <cstring>
#include <optional>

namespace {

constexpr size_t surfaceNameLimit = 255;
constexpr size_t textureTypeLimit = 79;
constexpr size_t imageNameLimit = 255;

// A file's bytes with big-endian reads that are only made once has() said they fit.
class Bytes {
public:
    explicit Bytes(const std::string& bytes)
        : data_(reinterpret_cast<const uint8_t*>(bytes.data())), size_(bytes.size())
    {
    }

    size_t size() const { return size_; }
    bool has(size_t position, size_t count) const
    {
        return position <= size_ && count <= size_ - position;
    }
    uint8_t u8(size_t position) const { return data_[position]; }
    uint16_t u16(size_t position) const
    {
        return static_cast<uint16_t>(data_[position] << 8 | data_[position + 1]);
    }
    int16_t s16(size_t position) const { return static_cast<int16_t>(u16(position)); }
    uint32_t u32(size_t position) const
    {
        return static_cast<uint32_t>(data_[position]) << 24 |
               static_cast<uint32_t>(data_[position + 1]) << 16 |
               static_cast<uint32_t>(data_[position + 2]) << 8 | data_[position + 3];
    }
    int32_t s32(size_t position) const { return static_cast<int32_t>(u32(position)); }
    float f32(size_t position) const { return std::bit_cast<float>(u32(position)); }

    // The first position in [from, end) where the tag's four bytes stand wholly before end.
    std::optional<size_t> find(const char* tag, size_t from, size_t end) const
    {
        end = end < size_ ? end : size_;
        size_t position = from;
        while (position + 4 <= end) {
            const void* first = std::memchr(data_ + position, tag[0], end - 3 - position);
            if (!first)
                break;
            position = static_cast<size_t>(static_cast<const uint8_t*>(first) - data_);
            if (std::memcmp(data_ + position, tag, 4) == 0)
                return position;
            ++position;
        }
        return std::nullopt;
    }
    std::optional<size_t> find(const char* tag, size_t from) const { return find(tag, from, size_); }

    // The string of length bytes at position, up to its first NUL, cut to limit characters.
    std::string text(size_t position, size_t length, size_t limit) const
    {
        const char* start = reinterpret_cast<const char*>(data_ + position);
        size_t used = 0;
        while (used < length && start[used] != '\0')
            ++used;
        return std::string(start, used < limit ? used : limit);
    }

private:
    const uint8_t* data_;
    size_t size_;
};

// What the reader takes from the first surface.
struct FirstSurface {
    std::string name;
    size_t nameEnd = 0;       // right behind the name in the file
    int32_t color = 0xFFFFFF;
    bool smoothing = false;
    bool outline = false;
    double transparency = 0.0;
};

// Reads the first surface's name, colour, flags and transparency. A first surface without COLR or
// FLAG inside its chunk is refused; a file with no SURF behind the name keeps white, no flags and
// no transparency.
bool readFirstSurface(const Bytes& file, FirstSurface& surface, std::string& reason)
{
    const std::optional<size_t> names = file.find("SRFS", 0);
    if (!names) {
        reason = "no SRFS chunk (surface names)";
        return false;
    }
    if (!file.has(*names + 4, 4)) {
        reason = "SRFS chunk is cut short";
        return false;
    }
    const size_t namesSize = file.u32(*names + 4);
    if (!file.has(*names + 8, namesSize)) {
        reason = "SRFS chunk runs past the end of the file";
        return false;
    }
    // The first name runs to the first white-space character or NUL; a name with a blank in it
    // is known by its first word.
    const size_t nameStart = *names + 8;
    size_t nameLength = 0;
    while (nameLength < namesSize && file.u8(nameStart + nameLength) != '\0' &&
           !std::isspace(file.u8(nameStart + nameLength)))
        ++nameLength;
    surface.name = file.text(nameStart, nameLength, surfaceNameLimit);
    surface.nameEnd = nameStart + nameLength;

    const std::optional<size_t> first = file.find("SURF", surface.nameEnd);
    if (!first)
        return true;
    if (!file.has(*first + 4, 4)) {
        reason = "SURF chunk is cut short";
        return false;
    }
    const size_t surfaceSize = file.u32(*first + 4);
    if (!file.has(*first + 8, surfaceSize)) {
        reason = "SURF chunk runs past the end of the file";
        return false;
    }
    const size_t surfaceEnd = *first + 8 + surfaceSize;

    const std::optional<size_t> colour = file.find("COLR", *first + 4, surfaceEnd);
    if (!colour || !file.has(*colour + 6, 3) || *colour + 9 > surfaceEnd) {
        reason = "the first surface has no colour (COLR)";
        return false;
    }
    surface.color = file.u8(*colour + 6) << 16 | file.u8(*colour + 7) << 8 | file.u8(*colour + 8);

    const std::optional<size_t> flags = file.find("FLAG", *colour + 10, surfaceEnd);
    if (!flags || *flags + 8 > surfaceEnd) {
        reason = "the first surface has no flags (FLAG)";
        return false;
    }
    const uint16_t flagBits = file.u16(*flags + 6);
    surface.smoothing = (flagBits & 4) != 0;
    surface.outline = (flagBits & 2) != 0;

    // The transparency may come from a later surface: the first TRAN behind these flags.
    if (const std::optional<size_t> transparency = file.find("TRAN", *flags + 8)) {
        if (!file.has(*transparency + 6, 2)) {
            reason = "TRAN is cut short";
            return false;
        }
        surface.transparency = file.s16(*transparency + 6) / 255.0;
    }
    return true;
}

bool readPoints(const Bytes& file, std::vector<double>& points, int32_t& count, size_t& pointsEnd,
                std::string& reason)
{
    const std::optional<size_t> chunk = file.find("PNTS", 0);
    if (!chunk) {
        reason = "no PNTS chunk (points)";
        return false;
    }
    if (!file.has(*chunk + 4, 4)) {
        reason = "PNTS chunk is cut short";
        return false;
    }
    const int32_t size = file.s32(*chunk + 4);
    if (size < 0 || !file.has(*chunk + 8, static_cast<size_t>(size))) {
        reason = "PNTS chunk runs past the end of the file";
        return false;
    }
    count = size / 12;
    points.resize(static_cast<size_t>(count) * 3);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = static_cast<double>(file.f32(*chunk + 8 + i * 4)) * 100.0;
    pointsEnd = *chunk + 8 + static_cast<size_t>(count) * 12;
    return true;
}

// The chunk that holds the polygons: the POLS chunk behind the points or, in a file without one,
// the PCHS chunk there, whose records are laid out alike.
std::optional<size_t> findPolygonChunk(const Bytes& file, size_t from, const char*& tag)
{
    for (const char* candidate : {"POLS", "PCHS"})
        if (const std::optional<size_t> chunk = file.find(candidate, from)) {
            tag = candidate;
            return chunk;
        }
    return std::nullopt;
}

// Reads the polygon records: a vertex count, the point indices (unsigned 16-bit, so up to 65536
// points are addressable) and a surface index. A polygon keeps its first two indices and, when it
// is a triangle, its third; a one-point polygon (a single point, which draws nothing) and detail
// polygons (announced by a negative surface index and their count) are stepped over.
bool readPolygons(const Bytes& file, size_t from, int32_t pointCount, int32_t color,
                  std::vector<ScenePolygon>& polygons, std::string& reason)
{
    const char* tag = nullptr;
    const std::optional<size_t> chunk = findPolygonChunk(file, from, tag);
    if (!chunk) {
        reason = "no POLS or PCHS chunk (polygons) behind the points";
        return false;
    }
    if (!file.has(*chunk + 4, 4)) {
        reason = std::string(tag) + " chunk is cut short";
        return false;
    }
    const int32_t size = file.s32(*chunk + 4);
    if (size < 0 || !file.has(*chunk + 8, static_cast<size_t>(size))) {
        reason = std::string(tag) + " chunk runs past the end of the file";
        return false;
    }
    const size_t end = *chunk + 8 + static_cast<size_t>(size);
    size_t position = *chunk + 8;
    size_t number = 0;
    int64_t detailsLeft = 0;
    while (position < end) {
        ++number;
        if (position + 2 > end) {
            reason = "polygon " + std::to_string(number) + " is cut short";
            return false;
        }
        const uint16_t vertices = file.u16(position);
        if (vertices == 0) {
            reason = "polygon " + std::to_string(number) + " has no points";
            return false;
        }
        const size_t length = 2 + 2 * static_cast<size_t>(vertices) + 2;
        if (length > end - position) {
            reason = "polygon " + std::to_string(number) + " runs past the end of " + tag;
            return false;
        }
        for (uint16_t k = 0; k < vertices; ++k) {
            const uint16_t index = file.u16(position + 2 + 2 * static_cast<size_t>(k));
            if (index >= pointCount) {
                reason = "polygon " + std::to_string(number) + " names point " +
                         std::to_string(index) + " of " + std::to_string(pointCount);
                return false;
            }
        }
        const int16_t surface = file.s16(position + length - 2);
        const bool isDetail = detailsLeft > 0;
        if (isDetail) {
            --detailsLeft;
        } else if (vertices >= 2) {
            ScenePolygon polygon;
            polygon.point0 = file.u16(position + 2);
            polygon.point1 = file.u16(position + 4);
            polygon.point2 = vertices == 3 ? file.u16(position + 6) : -1;
            polygon.color = color;
            polygons.push_back(polygon);
        }
        position += length;
        if (surface < 0) {
            if (position + 2 > end) {
                reason = "the detail count of polygon " + std::to_string(number) +
                         " is cut short";
                return false;
            }
            detailsLeft += file.u16(position);
            position += 2;
        }
    }
    return true;
}

// The first colour texture: its type, image name, flags and size.
struct ColourTexture {
    std::string type;
    std::string image;
    uint16_t flags = 0;
    double size[3] = {101.0, 101.0, 101.0};  // LightWave's default of 1 x 1 x 1
};

// Where the sub-chunks of the texture that starts at from end: at the next texture of any kind,
// the next surface, or the end of the file.
size_t textureBlockEnd(const Bytes& file, size_t from)
{
    size_t end = file.size();
    for (const char* tag : {"CTEX", "DTEX", "STEX", "RTEX", "TTEX", "LTEX", "BTEX", "SURF"})
        if (const std::optional<size_t> next = file.find(tag, from, end))
            end = *next;
    return end;
}

// A texture sub-chunk holding a string: its 16-bit length, then the characters.
bool readTextureString(const Bytes& file, size_t tag, size_t limit, std::string& text)
{
    if (!file.has(tag + 4, 2) || file.s16(tag + 4) < 0 ||
        !file.has(tag + 6, static_cast<size_t>(file.s16(tag + 4))))
        return false;
    text = file.text(tag + 6, static_cast<size_t>(file.s16(tag + 4)), limit);
    return true;
}

// The colour texture's image, flags and size are looked for among the sub-chunks of its own
// block, in whatever order the file writes them (LightWave writes the flags and size before the
// image name).
bool readColourTexture(const Bytes& file, ColourTexture& texture, std::string& reason)
{
    const std::optional<size_t> type = file.find("CTEX", 0);
    if (!type)
        return true;
    if (!readTextureString(file, *type, textureTypeLimit, texture.type)) {
        reason = "CTEX is cut short";
        return false;
    }
    const size_t blockStart = *type + 6;
    const size_t blockEnd = textureBlockEnd(file, blockStart);

    if (const std::optional<size_t> image = file.find("TIMG", blockStart, blockEnd)) {
        if (!readTextureString(file, *image, imageNameLimit, texture.image)) {
            reason = "TIMG is cut short";
            return false;
        }
    }
    if (const std::optional<size_t> flags = file.find("TFLG", blockStart, blockEnd)) {
        if (!file.has(*flags + 6, 2)) {
            reason = "TFLG is cut short";
            return false;
        }
        texture.flags = file.u16(*flags + 6);
    }
    if (const std::optional<size_t> size = file.find("TSIZ", blockStart, blockEnd)) {
        if (!file.has(*size + 6, 12)) {
            reason = "TSIZ is cut short";
            return false;
        }
        for (int axis = 0; axis < 3; ++axis)
            texture.size[axis] = static_cast<double>(file.f32(*size + 6 + 4 * axis)) * 101.0;
    }
    return true;
}

// Reads the object file. Paths in scenes from other machines often start with a volume or drive
// ("HD1:Objects\ship.lwo"); a path that cannot be opened as written is tried again without it.
// An empty file and the object forms of later LightWave versions are refused as what they are.
bool readObjectFile(const char* path, std::string& bytes, std::string* failure)
{
    const std::string_view withoutPrefix = sys::withoutVolumePrefix(path);
    if (!readWholeFile(sys::resolvePath(path), bytes) &&
        (withoutPrefix == path || !readWholeFile(sys::resolvePath(withoutPrefix), bytes)))
        return refuseFile(failure, path, "cannot open the object file");
    if (const std::optional<std::string> refused = refusedObjectForm(bytes))
        return refuseFile(failure, path, *refused);
    return true;
}

// A further part of the object, set up as the object is for loading.
SceneObject& addPart(const SceneObject& object, ObjectParts& parts)
{
    SceneObject& part = *parts.emplace_back(std::make_unique<SceneObject>());
    part.camera = object.camera;
    part.device = object.device;
    part.pictureRegistry = object.pictureRegistry;
    return part;
}

}  // namespace

bool readObject(SceneObject& object, const char* path, std::string* failure, ObjectParts* otherParts)
{
    std::string bytes;
    if (!readObjectFile(path, bytes, failure))
        return false;
    if (isLwo2(bytes)) {
        Lwo2Object lwo2;
        std::string reason;
        if (!readLwo2(bytes, lwo2, reason))
            return refuseFile(failure, path, reason);
        if (!otherParts) {
            loadLwo2Part(object, lwo2, wholeLwo2Object(lwo2));
            return true;
        }
        const std::vector<Lwo2Part> parts = lwo2Parts(lwo2);
        loadLwo2Part(object, lwo2, parts.front());
        for (size_t i = 1; i < parts.size(); ++i)
            loadLwo2Part(addPart(object, *otherParts), lwo2, parts[i]);
        return true;
    }
    const Bytes file(bytes);

    std::string reason;
    FirstSurface surface;
    std::vector<double> points;
    int32_t pointCount = 0;
    size_t pointsEnd = 0;
    std::vector<ScenePolygon> polygons;
    ColourTexture texture;
    if (!readFirstSurface(file, surface, reason) ||
        !readPoints(file, points, pointCount, pointsEnd, reason) ||
        !readPolygons(file, pointsEnd, pointCount, surface.color, polygons, reason) ||
        !readColourTexture(file, texture, reason))
        return refuseFile(failure, path, reason);

    for (int axis = 0; axis < 3; ++axis) {
        object.position[axis] = 0.0;
        object.rotation[axis] = 0.0;
        object.scale[axis] = 1.0;
        object.mappingAngles[axis] = 0.0;
        object.textureSize[axis] = texture.size[axis];
    }
    object.surfaceName = surface.name;
    object.smoothing = surface.smoothing;
    object.outline = surface.outline;
    object.transparency = surface.transparency;
    object.allocatePoints(pointCount);
    object.points = std::move(points);
    object.polygonCount = static_cast<int32_t>(polygons.size());
    object.polygons = std::move(polygons);
    object.textureType = texture.type;
    object.texture = nullptr;
    object.ownedTexture.reset();

    if (!texture.image.empty()) {
        bool loaded = false;
        object.texture = findOrLoadImage(object.pictureRegistry, object.device,
                                         sys::resolvePath(texture.image), object.ownedTexture,
                                         loaded);
        // A picture that could not be loaded is still the object's texture; its polygons keep
        // texture coordinates 0.
        if (loaded)
            applyTextureMap(object, texture.type, texture.flags, texture.size);
    }
    return true;
}

bool readSurfaceFlags(SceneObject& object, const char* path, std::string* failure, ObjectParts* otherParts)
{
    std::string bytes;
    if (!readObjectFile(path, bytes, failure))
        return false;
    std::string reason;
    if (isLwo2(bytes)) {
        Lwo2Object lwo2;
        if (!readLwo2(bytes, lwo2, reason))
            return refuseFile(failure, path, reason);
        const std::vector<Lwo2Part> parts =
            otherParts ? lwo2Parts(lwo2) : std::vector<Lwo2Part>{wholeLwo2Object(lwo2)};
        setLwo2PartLook(object, lwo2, parts.front());
        for (size_t i = 1; i < parts.size(); ++i)
            setLwo2PartLook(addPart(object, *otherParts), lwo2, parts[i]);
        return true;
    }
    FirstSurface surface;
    if (!readFirstSurface(Bytes(bytes), surface, reason))
        return refuseFile(failure, path, reason);
    object.smoothing = surface.smoothing;
    object.outline = surface.outline;
    object.transparency = surface.transparency;
    return true;
}
