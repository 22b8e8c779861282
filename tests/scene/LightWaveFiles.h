#pragma once
// Small LightWave files built in memory for the reader tests: LWOB objects from their chunks and
// LWS scenes from a short description, written into a temporary folder that goes away with the
// test.

#include "scene/Scene.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lwtest {

// --- LWOB pieces (big-endian)
std::string be16(int value);
std::string be32(int64_t value);
std::string float32(float value);
// A zero-terminated string padded to an even length.
std::string name(const std::string& text);
// A chunk: tag, 32-bit size, body (the size says body.size() unless given).
std::string chunk(const std::string& tag, const std::string& body,
                  std::optional<int64_t> size = std::nullopt);
// A sub-chunk of a surface: tag, 16-bit size, body.
std::string subchunk(const std::string& tag, const std::string& body);
// FORM....LWOB followed by the chunks.
std::string lwob(const std::vector<std::string>& chunks);

std::string srfs(const std::vector<std::string>& names);
std::string pnts(const std::vector<std::array<float, 3>>& points);
struct Polygon {
    std::vector<int> points;
    int surface = 1;
    int detailCount = 0;  // written behind a negative surface index
};
std::string pols(const std::vector<Polygon>& polygons);
std::string surf(const std::string& surfaceName, const std::vector<std::string>& subchunks);
std::string colr(int red, int green, int blue);
std::string flag(int bits);
std::string tran(int value);
std::string ctex(const std::string& type);
std::string timg(const std::string& image);
std::string tflg(int bits);
std::string tsiz(float x, float y, float z);

// A one-surface triangle object: the usual chunks in their usual order.
struct SimpleObject {
    std::string surfaceName = "Skin";
    int color = 0x102030;
    int flags = 0;
    std::optional<int> transparency;
    std::vector<std::array<float, 3>> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<Polygon> polygons = {{{0, 1, 2}}};
};
std::string simpleObject(const SimpleObject& description);

// --- LWS scenes
struct Key {
    double x = 0, y = 0, z = 0, heading = 0, pitch = 0, bank = 0;
    double scaleX = 1, scaleY = 1, scaleZ = 1;
    double frame = 0;
};
struct ObjectEntry {
    std::string path;
    std::vector<Key> keys = std::vector<Key>(1);
};
struct LightEntry {
    std::vector<Key> keys = std::vector<Key>(1);
    double color[3] = {255, 255, 255};
    std::string intensity = "1.0";          // a number, or an envelope block
    std::optional<double> falloff;           // LightFalloff value, with LightRange below
    double range = 0.0;
    std::optional<double> lensFlare;         // LensFlare value, with FlareIntensity below
    std::string flareIntensity = "0.5";
};
struct SceneDescription {
    std::string lastFrame = "60";
    std::vector<ObjectEntry> objects;
    double ambient[3] = {255, 255, 255};
    std::string ambientIntensity = "0.25";
    std::vector<LightEntry> lights = {LightEntry{}};
    std::vector<Key> cameraKeys = std::vector<Key>(1);
    std::string zoomFactor = "3.2";
    std::optional<double> fogDistance;       // FogType 1 with this FogMaxDist
    double fogColor[3] = {0, 0, 0};
};
// The scene as LightWave 5 writes it, with the lines the readers skip.
std::string sceneText(const SceneDescription& description);

// A folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes the file (making its folders) and returns its full path.
    std::string write(const std::string& relativePath, const std::string& bytes) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The folder of the real LightWave files, or empty when the environment does not name one.
std::string fixtureFolder();

}  // namespace lwtest
