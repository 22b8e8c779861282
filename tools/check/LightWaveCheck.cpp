/*
 * Reads LightWave scene and object files in a simplified way and turns what the player would draw
 * differently into findings. A scene is split into words, and one pass over them reacts to the
 * keyword that starts each line, looking up and checking each object file as its LoadObject line
 * is met. The object check hands back surface names and a radius; the names go to the caller, and
 * the radius joins the object's first position for the fog test after the pass. Object results are
 * cached by path, so an object used by several scenes is examined fully once.
 */
#include "tools/check/LightWaveCheck.h"

#include "scene/LightWaveVersion.h"
#include "scene/Lwo2Object.h"
#include "scene/Lwo2Reader.h"
#include "scene/ObjectLookup.h"
#include "scene/ObjectReader.h"
#include "tools/check/DrawnSurfaceCheck.h"
#include "tools/check/FileLookup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

// How far below the scene's extent a fog distance must be to be reported: the fog then hides all
// but a small part of the scene.
constexpr double farBelowExtent = 0.1;
// A fixed relative name, looked up like the names written in the files; the script and scene have
// no say in it.
constexpr const char* flarePicture = "data\\lens.jpg";

// Scene fields whose numbers the player reads; an envelope there is held at its first key.
constexpr const char* readFields[] = {"AmbIntensity", "LgtIntensity", "LightRange",
                                      "FlareIntensity", "ZoomFactor", "FogMaxDist"};

// Type 1, the point light, has no name here because the caller reports only the other types.
const char* lightTypeName(int type)
{
    switch (type) {
    case 0: return "a distant light";
    case 2: return "a spot light";
    default: return "a light of another type";
    }
}

// Binary mode keeps the bytes exact, which the object files need; for scene text it means a
// carriage return may remain, and SceneWords removes it. Returns false when the file does not open
// or a read error occurs.
bool readFile(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// A word counts as a number only if all of it is one: "12" and "+1.5" do, "12abc" and "(unnamed)"
// do not. Words such as "inf" and "nan" parse but are refused, so callers can calculate with any
// value they get.
std::optional<double> number(const std::string& word)
{
    double value = 0.0;
    // from_chars does not accept a leading plus sign, so it is stepped over.
    const char* first = word.data() + (word.starts_with('+') ? 1 : 0);
    const auto [end, error] = std::from_chars(first, word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// %g keeps at most six significant digits and drops trailing zeros, so messages show 0.1 rather
// than 0.100000.
std::string shortNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The line counts from 1, so the text of the word's line is lines[line - 1].
struct Word {
    std::string text;
    int32_t line;
};

// The scene file as words with their lines, and each line's text.
struct SceneWords {
    std::vector<Word> words;
    std::vector<std::string> lines;

    explicit SceneWords(const std::string& text)
    {
        size_t begin = 0;
        // Less-or-equal lets the text after a final line break count as a last, empty line; even
        // an empty file gives one line. The loop ends because begin moves past the end of the text
        // once the last line is taken.
        while (begin <= text.size()) {
            size_t end = text.find('\n', begin);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(begin, end - begin);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            // Taken after the push, so the first line has number 1; blank lines count too and keep
            // the numbers equal to an editor's.
            const auto number = static_cast<int32_t>(lines.size());
            size_t p = 0;
            while (p < line.size()) {
                while (p < line.size() && std::isspace(static_cast<unsigned char>(line[p])))
                    ++p;
                const size_t start = p;
                while (p < line.size() && !std::isspace(static_cast<unsigned char>(line[p])))
                    ++p;
                if (p > start)
                    words.push_back({line.substr(start, p - start), number});
            }
            begin = end + 1;
        }
    }

    // The numbers from index on, skipping words that are not numbers (an item's "(unnamed)").
    std::optional<double> numberAt(size_t& index) const
    {
        for (; index < words.size(); ++index)
            if (auto value = number(words[index].text)) {
                ++index;
                return value;
            }
        return std::nullopt;
    }
};

// An envelope's first key's first value, read from the words behind "(envelope)": channel count,
// key count, then the keys.
double envelopeFirstValue(const SceneWords& scene, size_t index)
{
    const std::optional<double> channels = scene.numberAt(index);
    const std::optional<double> keys = scene.numberAt(index);
    if (!channels || !keys || *channels < 1.0 || *keys < 1.0)
        return 0.0;
    return scene.numberAt(index).value_or(0.0);
}

// A key block's first position (x, y, z), from the words after a ...Motion keyword.
std::optional<std::array<double, 3>> firstKeyPosition(const SceneWords& scene, size_t index)
{
    const std::optional<double> channels = scene.numberAt(index);
    const std::optional<double> keys = scene.numberAt(index);
    if (!channels || !keys || *keys < 1.0)
        return std::nullopt;
    std::array<double, 3> position{};
    for (double& axis : position) {
        const std::optional<double> value = scene.numberAt(index);
        if (!value)
            return std::nullopt;
        axis = *value;
    }
    return position;
}

// Removes spaces and tabs at both ends only; blanks inside a file name stay. A text of nothing but
// blanks becomes empty.
std::string trimmed(std::string text)
{
    const size_t start = text.find_first_not_of(" \t");
    text.erase(0, start == std::string::npos ? text.size() : start);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// Big-endian reads from an object file's bytes, bounds-checked.
class Chunks {
public:
    // Keeps a reference, so the byte string must outlive this object.
    explicit Chunks(const std::string& bytes) : bytes_(bytes) {}

    // Compares at every byte offset rather than stepping from chunk to chunk, so data that happens
    // to spell a tag would match as well. Callers choose the starting offset to keep clear of such
    // data.
    std::optional<size_t> find(const char* tag, size_t from) const
    {
        if (bytes_.size() < 4)
            return std::nullopt;
        for (size_t p = from; p + 4 <= bytes_.size(); ++p)
            if (std::memcmp(bytes_.data() + p, tag, 4) == 0)
                return p;
        return std::nullopt;
    }
    // Subtracts instead of adding at and count, since a huge count read from a damaged file could
    // wrap the sum around and pass the test.
    bool has(size_t at, size_t count) const { return at <= bytes_.size() && count <= bytes_.size() - at; }
    // Reads without a check of its own, as do u32 and f32 built on it: callers first ask has() for
    // the bytes they need. The casts to uint8_t stop bytes of 0x80 and above from being
    // sign-extended; the bytes 01 02 give 258.
    uint16_t u16(size_t at) const
    {
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes_[at]) << 8 | static_cast<uint8_t>(bytes_[at + 1]));
    }
    uint32_t u32(size_t at) const { return static_cast<uint32_t>(u16(at)) << 16 | u16(at + 2); }
    float f32(size_t at) const
    {
        const uint32_t bits = u32(at);
        float value = 0.0f;
        // Copies the bit pattern, since converting the integer to float would change the number it
        // stands for.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A length that runs past the file is cut to what is left, and the result ends at the first
    // zero byte. A caller can therefore pass the whole file size to mean "up to the terminator".
    std::string text(size_t at, size_t length) const
    {
        length = has(at, length) ? length : (at < bytes_.size() ? bytes_.size() - at : 0);
        std::string out = bytes_.substr(std::min(at, bytes_.size()), length);
        return out.substr(0, out.find('\0'));
    }

private:
    const std::string& bytes_;
};

// Filled by countPolygons; a polygon of exactly three points adds to all and to neither of the two
// size counts.
struct PolygonCounts {
    size_t all = 0;
    size_t moreThanThree = 0;
    size_t fewerThanThree = 0;
    size_t details = 0;     // polygons with a negative surface index: detail polygons follow
};

// Walks the records of one polygon chunk, whose tag is at the offset chunk: four bytes of tag,
// four of size, then the records. A record holds a point count, that many point indices and a
// surface index, two bytes each, so a triangle takes 2 + 6 + 2 = 10 bytes.
PolygonCounts countPolygons(const Chunks& file, size_t chunk)
{
    PolygonCounts counts;
    if (!file.has(chunk + 4, 4))
        return counts;
    const size_t size = file.u32(chunk + 4);
    size_t p = chunk + 8;
    // A size reaching beyond the file leaves an empty range, so nothing is counted.
    const size_t end = file.has(chunk + 8, size) ? chunk + 8 + size : chunk + 8;
    while (p + 2 <= end) {
        const size_t vertices = file.u16(p);
        const size_t next = p + 2 + 2 * vertices + 2;
        // A record that would cross the chunk's end stops the walk before it is counted, which
        // also keeps the reads below inside the file.
        if (next > end)
            break;
        ++counts.all;
        if (vertices > 3)
            ++counts.moreThanThree;
        else if (vertices < 3)
            ++counts.fewerThanThree;
        p = next;
        // The surface index is the record's last two bytes, read as signed: 0xFFFE is -2 and marks
        // details.
        if (static_cast<int16_t>(file.u16(next - 2)) < 0 && p + 2 <= end) {
            ++counts.details;
            p += 2;     // the detail polygons' count; the detail polygons follow as records
        }
    }
    return counts;
}

}  // namespace

void LightWaveCheck::checkLwo2Object(const std::string& path, const std::string& bytes, ObjectFacts& facts)
{
    Lwo2Object object;
    std::string reason;
    // A file the player's reader refuses is reported by the loading, in the reader's own words.
    if (!readLwo2(bytes, object, reason))
        return;
    for (const Lwo2Part& part : lwo2Parts(object))
        facts.surfaces.push_back(lwo2PartName(object, part));
    // The three-argument hypot gives the point's distance from the origin; in double, as the
    // radius is kept.
    for (const std::array<float, 3>& p : object.points)
        facts.radius = std::max(facts.radius, std::hypot(double(p[0]), double(p[1]), double(p[2])));
    if (object.skippedPolygons > 0)
        findings_.warning(path, 0, "POLS: " + std::to_string(object.skippedPolygons) +
                                       (object.skippedPolygons == 1 ? " polygon is" : " polygons are") +
                                       " not a face (a curve, patch, metaball or bone) and is not drawn");
    for (const Lwo2Surface& surface : object.surfaces) {
        if (!surface.textured)
            continue;
        // A surface refers to its image by clip number. When the number is unknown the image name
        // stays empty, and the test for that comes first below, so the lookup of the empty name is
        // not reported.
        const auto clip = object.clips.find(surface.texture.clip);
        const std::string image = clip == object.clips.end() ? std::string() : clip->second;
        const FileLookup lookup = lookUpFile(image);
        if (clip == object.clips.end())
            findings_.warning(path, 0, "surface " + surface.name + ": its image names no still image (CLIP " +
                                           std::to_string(surface.texture.clip) + "); it is drawn without it");
        else if (lookup.state == FileLookup::Missing)
            findings_.warning(path, 0, "CLIP: the texture image " + image + ": " + lookup.problem +
                                           "; surface " + surface.name + " is drawn without its texture");
    }
}

// Returns the cached facts for the path, examining the file only on its first full check. A file
// that cannot be read, or whose form is refused, leaves the facts empty and gives no finding here.
const LightWaveCheck::ObjectFacts& LightWaveCheck::checkObject(const std::string& path, bool keysOnly)
{
    // Creates an empty entry for a new path. References into a std::map stay valid when others are
    // added, so the result can be handed out.
    ObjectFacts& facts = objects_[path];
    // keysOnly is tested first so that a keys-only use does not mark the path as checked; a later
    // full scene with the same object still examines it.
    if (keysOnly || !objectsCheckedFully_.insert(path).second)
        return facts;
    std::string bytes;
    // An object of a later LightWave version is refused by the player's reader, in its own words.
    if (!readFile(path, bytes) || refusedObjectForm(bytes))
        return facts;
    if (isLwo2(bytes)) {
        checkLwo2Object(path, bytes, facts);
        return facts;
    }
    const Chunks file(bytes);

    // Eight bytes of tag and size come before the first name, which ends at a zero byte.
    std::string names;
    if (const auto srfs = file.find("SRFS", 0))
        names = file.text(*srfs + 8, bytes.size());
    // Only the part before the first blank is kept, so "Hull Red" gives "Hull". Without an SRFS
    // chunk the list holds one empty name.
    facts.surfaces = {names.substr(0, names.find_first_of(" \t\r\n"))};
    size_t pointsEnd = 0;
    if (const auto pnts = file.find("PNTS", 0); pnts && file.has(*pnts + 4, 4)) {
        // A point is three four-byte floats, 12 bytes: a chunk size of 36 means three points. The
        // loop tests each point against the file as well, so a size too large for the file ends
        // the reading early.
        const size_t count = file.u32(*pnts + 4) / 12;
        for (size_t i = 0; i < count && file.has(*pnts + 8 + 12 * i, 12); ++i) {
            const size_t at = *pnts + 8 + 12 * i;
            const double x = file.f32(at), y = file.f32(at + 4), z = file.f32(at + 8);
            facts.radius = std::max(facts.radius, std::sqrt(x * x + y * y + z * z));
            pointsEnd = at + 12;
        }
    }
    // The search starts behind the last point read, because coordinate bytes could by chance spell
    // the tag. Without points it starts at the beginning of the file.
    std::optional<size_t> polygons = file.find("POLS", pointsEnd);
    const char* polygonTag = "POLS";
    if (!polygons) {
        // PCHS is looked for only when there is no POLS; the tag found is kept for the messages.
        polygons = file.find("PCHS", pointsEnd);
        polygonTag = "PCHS";
    }
    if (polygons) {
        const PolygonCounts counts = countPolygons(file, *polygons);
        // Of ten polygons, with two quads and one two-point line, 3 are unfilled, and the message
        // gives both groups their own count.
        const size_t unfilled = counts.moreThanThree + counts.fewerThanThree;
        if (unfilled > 0) {
            std::string message = std::string(polygonTag) + ": " + std::to_string(unfilled) + " of " +
                                  std::to_string(counts.all) + " polygons are not filled: only triangles are";
            if (counts.moreThanThree > 0)
                message += "; " + std::to_string(counts.moreThanThree) +
                           " have more than three points (sarvelin-convert IN OUT triangulates them)";
            if (counts.fewerThanThree > 0)
                message += "; " + std::to_string(counts.fewerThanThree) +
                           " have fewer (two-point polygons are drawn as lines on outlined surfaces only)";
            findings_.warning(path, 0, message);
        }
        if (counts.details > 0)
            findings_.warning(path, 0, std::string(polygonTag) + ": " + std::to_string(counts.details) +
                                           " polygons carry detail polygons, which are not read: the polygons "
                                           "after them are read wrongly");
    }
    // Stays 0 when there is no texture block or flag, and is passed on to the drawn-surface check
    // below.
    uint16_t textureFlags = 0;
    if (const auto ctex = file.find("CTEX", 0)) {
        // Inside CTEX the headers are six bytes, a four-byte tag and a two-byte size: the search
        // begins behind the block's own header and the flag word lies six bytes past its tag.
        if (const auto tflg = file.find("TFLG", *ctex + 6); tflg && file.has(*tflg + 6, 2))
            textureFlags = file.u16(*tflg + 6);
        // The two bytes after the tag give the length of the name that follows them.
        if (const auto timg = file.find("TIMG", *ctex + 6); timg && file.has(*timg + 4, 2)) {
            const std::string image = file.text(*timg + 6, file.u16(*timg + 4));
            const FileLookup lookup = lookUpFile(image);
            // An empty name is not reported as a missing picture.
            if (!image.empty() && lookup.state == FileLookup::Missing)
                findings_.warning(path, 0, "TIMG: the texture image " + image + ": " + lookup.problem +
                                               "; the object is drawn without its texture");
            else if (lookup.state == FileLookup::FoundWithoutVolumePrefix)
                findings_.warning(path, 0, "TIMG: the texture image " + image +
                                               " is found only without its volume prefix, as " + lookup.stripped);
        }
    }
    // The object as the player reads it, without its picture (no device): its shape and flags.
    SceneObject drawn;
    std::string failure;
    // This check needs the whole object, so it is skipped when the player's reader cannot load it.
    if (readObject(drawn, path.c_str(), &failure))
        for (const std::string& problem : drawnSurfaceProblems(drawn, textureFlags))
            findings_.warning(path, 0, problem);
    return facts;
}

// One pass collects findings along with the camera, the objects' places and the fog; the fog test
// waits until the end because it needs all of them.
bool LightWaveCheck::checkScene(const std::string& path, bool keysOnly, std::vector<std::string>& surfaces)
{
    std::string text;
    if (!readFile(path, text))
        return false;
    // A scene of a later LightWave version is refused by the player's reader, in its own words.
    if (refusedSceneVersion(text))
        return true;
    const SceneWords scene(text);
    // Cleared by an object that is missing or found only without its prefix; the pass still goes
    // on, so all such lines in the scene are reported together.
    bool objectsOpen = true;
    // LoadObject lines after the AmbientColor line are passed over.
    bool afterAmbient = false;
    std::optional<std::array<double, 3>> camera;
    struct Placed {
        std::array<double, 3> position;
        double radius;
    };
    std::vector<Placed> placed;
    double lastObjectRadius = 0.0;
    bool objectPending = false;     // a LoadObject whose motion comes next
    bool fog = false;
    std::optional<Word> fogDistance;
    double fogValue = 0.0;
    bool flareChecked = false;

    for (size_t i = 0; i < scene.words.size(); ++i) {
        const Word& word = scene.words[i];
        const std::string& keyword = word.text;
        // Only a line's first word can be a keyword, so a file or item name that happens to equal
        // one is not taken for it.
        const bool startsLine = i == 0 || scene.words[i - 1].line != word.line;
        if (!startsLine)
            continue;
        // The number k words after the keyword, if it is on the same line: for "FogType 1",
        // next(1) is 1. A line that ends early gives nothing instead of borrowing from the next
        // line.
        const auto next = [&](size_t k) -> std::optional<double> {
            return i + k < scene.words.size() && scene.words[i + k].line == word.line
                       ? number(scene.words[i + k].text)
                       : std::nullopt;
        };
        if (keyword == "LoadObject" && !afterAmbient) {
            const std::string& line = scene.lines[static_cast<size_t>(word.line - 1)];
            // The name is the rest of the line behind the ten letters of the keyword, not just the
            // next word, because file names may contain blanks.
            const std::string written = trimmed(line.substr(line.find("LoadObject") + 10));
            FileLookup lookup = lookUpFile(written);
            // The player looks for it from the scene's own folders too.
            if (lookup.state == FileLookup::Missing)
                if (const std::string found = findSceneObject(written, path).path; !found.empty())
                    lookup = {FileLookup::Found, found, {}, {}};
            // Reset before the missing case leaves the loop step, so the motion of an object that
            // was not found is not paired with an earlier object's radius.
            objectPending = false;
            if (lookup.state == FileLookup::Missing) {
                findings_.error(path, word.line, "LoadObject: " + written + ": " + lookup.problem +
                                                     "; the scene does not load");
                objectsOpen = false;
                continue;
            }
            if (lookup.state == FileLookup::FoundWithoutVolumePrefix) {
                findings_.warning(path, word.line, "LoadObject: " + written +
                                                       " is found only without its volume prefix, as " + lookup.stripped);
                objectsOpen = false;
            }
            const ObjectFacts& facts = checkObject(lookup.path, keysOnly);
            // A keys-only scene contributes no surface names.
            if (!keysOnly)
                surfaces.insert(surfaces.end(), facts.surfaces.begin(), facts.surfaces.end());
            lastObjectRadius = facts.radius;
            objectPending = true;
        } else if (keyword == "ObjectMotion" && objectPending) {
            // One motion is taken for each loaded object; a further ObjectMotion without a
            // LoadObject before it is ignored.
            objectPending = false;
            if (const auto position = firstKeyPosition(scene, i + 1))
                placed.push_back({*position, lastObjectRadius});
        } else if (keyword == "CameraMotion") {
            // A later CameraMotion replaces an earlier one.
            camera = firstKeyPosition(scene, i + 1);
        } else if (keyword == "AmbientColor") {
            afterAmbient = true;
        } else if (keyword == "ParentObject") {
            findings_.warning(path, word.line, "ParentObject: items are not parented: this item moves by its own "
                                               "keys alone, without its parent's motion");
        } else if (keyword == "LightType" && !keysOnly) {
            // A missing or unreadable number counts as 1, the point light, and so gives no
            // warning.
            const int type = static_cast<int>(next(1).value_or(1.0));
            if (type != 1)
                findings_.warning(path, word.line, "LightType " + std::to_string(type) + ": " + lightTypeName(type) +
                                                       " is lit as a point light from its position");
        } else if (keyword == "LensFlare" && next(1) == 1.0 && !keysOnly && !flareChecked) {
            // One warning is enough for a scene, as its flares all use the same picture.
            flareChecked = true;
            const FileLookup lookup = lookUpFile(flarePicture);
            if (lookup.state != FileLookup::Found)
                findings_.warning(path, word.line, std::string("LensFlare: the flare picture ") + flarePicture + ": " +
                                                       lookup.problem + "; the flares are drawn without it");
        } else if (keyword == "FogType") {
            fog = next(1) == 1.0;
        } else if (keyword == "FogMaxDist") {
            fogDistance = word;
            // For "FogMaxDist (envelope)" the next word is no number and this gives 0; the
            // envelope step below then puts in the first key's value.
            fogValue = next(1).value_or(0.0);
        }
        if (i + 1 < scene.words.size() && scene.words[i + 1].text == "(envelope)" && !keysOnly &&
            std::find(std::begin(readFields), std::end(readFields), keyword) != std::end(readFields)) {
            // Two words on from the keyword is the first word behind "(envelope)".
            const double value = envelopeFirstValue(scene, i + 2);
            if (keyword == "FogMaxDist")
                fogValue = value;
            findings_.warning(path, word.line, keyword + " is an envelope, which the player does not follow: "
                                               "its first key's value, " + shortNumber(value) + ", holds throughout");
        }
    }

    // Without a camera position or a fog distance there is nothing to compare, and a keys-only
    // scene skips the test.
    if (fog && fogDistance && camera && !keysOnly) {
        double extent = 0.0;
        for (const Placed& item : placed) {
            const double dx = item.position[0] - (*camera)[0], dy = item.position[1] - (*camera)[1],
                         dz = item.position[2] - (*camera)[2];
            // The object's far side counts: 100 from the camera with a radius of 20 reaches 120.
            extent = std::max(extent, std::sqrt(dx * dx + dy * dy + dz * dz) + item.radius);
        }
        // With an extent of 120 the limit is 12, so a fog distance of 10 is reported and one of 12
        // is not. With no placed objects the extent is 0 and only a negative distance would be.
        if (fogValue < extent * farBelowExtent)
            findings_.warning(path, fogDistance->line,
                              "FogMaxDist " + shortNumber(fogValue) + " is far below the scene's extent (" +
                                  shortNumber(extent) + " from the camera's first position to the farthest object): "
                                  "everything beyond it vanishes in the fog");
    }
    return objectsOpen;
}
