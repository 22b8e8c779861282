/*
 * Builds LWOB objects and LWS scenes for tests and puts them on disk. Objects grow from the inside
 * out: the number helpers make bodies, subchunk and chunk put a tag and size in front of a
 * finished body, and lwob wraps the lot, so every length is known before its header is written.
 * Scenes are plain text, streamed in order by sceneText. Counts, indices and names are not checked
 * against each other, which lets a test build a file that contradicts itself.
 */
#include "LightWaveFiles.h"

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lwtest {

std::string be16(int value)
{
    // The conversion keeps the low 16 bits, so -1 becomes FF FF and 258 becomes 01 02. Going
    // through an unsigned type keeps the shift free of sign bits.
    const auto bits = static_cast<uint16_t>(value);
    return {static_cast<char>(bits >> 8), static_cast<char>(bits & 0xFF)};
}

std::string be32(int64_t value)
{
    // The wide parameter takes any unsigned 32-bit size as well as negative numbers; only the low
    // 32 bits are written.
    const auto bits = static_cast<uint32_t>(value);
    return {static_cast<char>(bits >> 24), static_cast<char>(bits >> 16 & 0xFF),
            static_cast<char>(bits >> 8 & 0xFF), static_cast<char>(bits & 0xFF)};
}

std::string float32(float value)
{
    // Writes the bits of the float, not its rounded value: 1.0f gives 3F 80 00 00.
    return be32(std::bit_cast<uint32_t>(value));
}

std::string name(const std::string& text)
{
    // The terminator counts towards the even length: "Skin" takes 5 bytes and is padded to 6,
    // "abc" takes exactly 4, and an empty name takes 2.
    std::string bytes = text + '\0';
    if (bytes.size() % 2)
        bytes += '\0';
    return bytes;
}

std::string chunk(const std::string& tag, const std::string& body, std::optional<int64_t> size)
{
    // A given size replaces the true one in the header while the body stays as it is, so a test
    // can make a chunk that claims too much or too little. No pad byte is added, so an odd body
    // stays odd.
    return tag + be32(size.value_or(static_cast<int64_t>(body.size()))) + body;
}

std::string subchunk(const std::string& tag, const std::string& body)
{
    // The size field has 16 bits, so a body has to stay below 65536 bytes; at that length the
    // field would read 0.
    return tag + be16(static_cast<int>(body.size())) + body;
}

std::string lwob(const std::vector<std::string>& chunks)
{
    std::string body = "LWOB";
    for (const std::string& piece : chunks)
        body += piece;
    // The FORM size covers the LWOB tag and the chunks but not its own 8-byte header, so an object
    // without chunks says 4.
    return "FORM" + be32(static_cast<int64_t>(body.size())) + body;
}

std::string srfs(const std::vector<std::string>& names)
{
    std::string body;
    for (const std::string& surfaceName : names)
        body += name(surfaceName);
    return chunk("SRFS", body);
}

std::string pnts(const std::vector<std::array<float, 3>>& points)
{
    std::string body;
    for (const auto& point : points)
        body += float32(point[0]) + float32(point[1]) + float32(point[2]);
    return chunk("PNTS", body);
}

std::string pols(const std::vector<Polygon>& polygons)
{
    std::string body;
    // Each polygon is its point count, its point indices and its surface index. The triangle 0, 1,
    // 2 on surface 1 is 00 03 00 00 00 01 00 02 00 01.
    for (const Polygon& polygon : polygons) {
        body += be16(static_cast<int>(polygon.points.size()));
        for (int index : polygon.points)
            body += be16(index);
        body += be16(polygon.surface);
        // The extra count is present only behind a negative index. It is written as given, and the
        // detail polygons are simply the next entries of the list.
        if (polygon.surface < 0)
            body += be16(polygon.detailCount);
    }
    return chunk("POLS", body);
}

std::string surf(const std::string& surfaceName, const std::vector<std::string>& subchunks)
{
    std::string body = name(surfaceName);
    for (const std::string& piece : subchunks)
        body += piece;
    return chunk("SURF", body);
}

std::string colr(int red, int green, int blue)
{
    // Four bytes, with a zero behind the three channels. The braces build the string from single
    // characters, so zero bytes inside it are kept.
    return subchunk("COLR", std::string{static_cast<char>(red), static_cast<char>(green),
                                        static_cast<char>(blue), '\0'});
}

std::string flag(int bits) { return subchunk("FLAG", be16(bits)); }
std::string tran(int value) { return subchunk("TRAN", be16(value)); }
std::string ctex(const std::string& type) { return subchunk("CTEX", name(type)); }
std::string timg(const std::string& image) { return subchunk("TIMG", name(image)); }
std::string tflg(int bits) { return subchunk("TFLG", be16(bits)); }

std::string tsiz(float x, float y, float z)
{
    return subchunk("TSIZ", float32(x) + float32(y) + float32(z));
}

std::string simpleObject(const SimpleObject& description)
{
    // Shifts bind tighter than &, so 0x102030 splits into 10, 20 and 30.
    std::vector<std::string> surface = {
        colr(description.color >> 16 & 0xFF, description.color >> 8 & 0xFF,
             description.color & 0xFF),
        flag(description.flags)};
    // Without a value the sub-chunk is left out altogether, which is a different file from one
    // with a transparency of 0.
    if (description.transparency)
        surface.push_back(tran(*description.transparency));
    // The surface name goes into both SRFS and SURF; the reader needs the two to match to connect
    // the polygons to their surface.
    return lwob({pnts(description.points), srfs({description.surfaceName}),
                 pols(description.polygons), surf(description.surfaceName, surface)});
}

namespace {

void writeKeys(std::ostringstream& out, const std::vector<Key>& keys)
{
    // The 9 is the number of values on each key's first line; the number of keys follows. A key
    // takes two lines, with its frame at the start of the second.
    out << "  9\n  " << keys.size() << "\n";
    for (const Key& key : keys) {
        out << "  " << key.x << " " << key.y << " " << key.z << " " << key.heading << " "
            << key.pitch << " " << key.bank << " " << key.scaleX << " " << key.scaleY << " "
            << key.scaleZ << "\n";
        out << "  " << key.frame << " 0 0.0 0.0 0.0\n";
    }
    out << "EndBehavior 1\n";
}

}  // namespace

std::string sceneText(const SceneDescription& d)
{
    std::ostringstream out;
    // Seventeen digits bring any double back unchanged when it is read, while whole numbers stay
    // short: 4 is written as 4.
    out.precision(17);
    out << "LWSC\n1\n\nFirstFrame 1\nLastFrame " << d.lastFrame << "\nFrameStep 1\n\n";
    for (const ObjectEntry& object : d.objects) {
        out << "LoadObject " << object.path << "\nShowObject 6 7\nObjectMotion (unnamed)\n";
        writeKeys(out, object.keys);
        out << "ShadowOptions 7\n\n";
    }
    out << "AmbientColor " << d.ambient[0] << " " << d.ambient[1] << " " << d.ambient[2]
        << "\nAmbIntensity " << d.ambientIntensity << "\n\n";
    for (const LightEntry& light : d.lights) {
        out << "AddLight\nLightName Light\nShowLight 0 7\nLightMotion (unnamed)\n";
        writeKeys(out, light.keys);
        out << "LightColor " << light.color[0] << " " << light.color[1] << " " << light.color[2]
            << "\nLgtIntensity " << light.intensity << "\nLightType 1\n";
        // Tests whether a value is present, not whether it is nonzero: a falloff of 0 still writes
        // both lines. The flare and the fog below work the same way.
        if (light.falloff)
            out << "LightFalloff " << *light.falloff << "\nLightRange " << light.range << "\n";
        if (light.lensFlare)
            out << "LensFlare " << *light.lensFlare << "\nFlareIntensity " << light.flareIntensity
                << "\nFlareDissolve 0\n";
        out << "ShadowType 1\n\n";
    }
    out << "ShowCamera 1 2\nCameraMotion (unnamed)\n";
    writeKeys(out, d.cameraKeys);
    out << "ZoomFactor " << d.zoomFactor << "\nRenderMode 2\n\n";
    if (d.fogDistance) {
        out << "FogType 1\nFogMinDist 0\nFogMaxDist " << *d.fogDistance
            << "\nFogMinAmount 0\nFogMaxAmount 1\nFogColor " << d.fogColor[0] << " "
            << d.fogColor[1] << " " << d.fogColor[2] << "\n";
    } else {
        out << "FogType 0\n";
    }
    out << "DitherIntensity 1\n";
    return out.str();
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sarvelin-scene-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, so it needs the writable pattern.data().
    // If it fails, path_ stays empty and the destructor has nothing to remove.
    if (const char* made = mkdtemp(pattern.data()))
        path_ = made;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The error_code form reports a failed removal instead of throwing, which a destructor must
    // not do.
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& relativePath, const std::string& bytes) const
{
    // The path must be relative, because operator/ drops the folder in front of an absolute one.
    const std::filesystem::path full = std::filesystem::path(path_) / relativePath;
    std::filesystem::create_directories(full.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when its
    // path is returned. An existing file of that name is replaced.
    std::ofstream(full, std::ios::binary) << bytes;
    return full.string();
}

std::string fixtureFolder()
{
    const char* root = std::getenv("SARVELIN_FIXTURES");
    if (!root)
        return {};
    const std::filesystem::path folder = std::filesystem::path(root) / "lightwave";
    std::error_code error;
    // A root without a lightwave folder gives the same empty result as an unset variable, and the
    // error_code form keeps a bad path from throwing.
    return std::filesystem::is_directory(folder, error) ? folder.string() : std::string();
}

}  // namespace lwtest
