#pragma once
// The LightWave 5 scene (LWSC 1) the converter writes: baked items, each placed by its own keys
// in world space (no parents, no envelopes), point lights, the camera and its zoom. Sections and
// keywords stand in the order the format writes them, since readers walk the file as words.

#include "tools/convert/Triangulate.h"

#include <string>
#include <vector>

// One key: position in LightWave units, angles in degrees, scale factors, at a frame.
struct BakedKey {
    int frame = 0;
    Point3 position{0.0, 0.0, 0.0};
    double heading = 0.0, pitch = 0.0, bank = 0.0;
    Point3 scale{1.0, 1.0, 1.0};

    bool samePlace(const BakedKey& other) const
    {
        return position == other.position && heading == other.heading && pitch == other.pitch &&
               bank == other.bank && scale == other.scale;
    }
};

using BakedMotion = std::vector<BakedKey>;

struct BakedObject {
    std::string path;           // as the player opens it, e.g. data\ship-1.lwo
    BakedMotion motion;
};

struct BakedLight {
    std::string name;
    BakedMotion motion;
    double color[3] = {255, 255, 255};
    double intensity = 1.0;
    double range = 0.0;         // LightWave units; 0: the light does not fall off
    double flare = 0.0;         // lens flare intensity; 0: no flare
};

struct BakedScene {
    int lastFrame = 1;
    std::vector<BakedObject> objects;
    double ambient[3] = {255, 255, 255};
    double ambientIntensity = 0.25;
    std::vector<BakedLight> lights;     // at least one: the format always has a light
    BakedMotion camera;
    double zoomFactor = 3.2;
    double fogDistance = 0.0;           // LightWave units; 0: no fog
    double fogColor[3] = {0, 0, 0};
};

// The scene file's text, lines ending in LF.
std::string writeSceneFile(const BakedScene& scene);

// The most keys a baked scene holds, all its items together (about 400 MB while they are made).
constexpr double maxBakedKeys = 4.0e6;

// How far from the origin a distant light is placed: a thousand times beyond every object's keys.
double farBeyondObjects(const BakedScene& scene);

// A light's name as one word (blanks become underscores), or the fallback when it has none.
std::string oneWordName(const std::string& name, const std::string& fallback);

// One key for an item that does not move; every key otherwise, since the player's curve through
// neighbouring keys would swing where keys of a still stretch were left out.
BakedMotion withoutStillKeys(const BakedMotion& motion);
