#pragma once
// Writes LightWave 5 scene files (LWSC version 1, text): the frame range, the objects with their
// motion keys, the ambient light, point lights with colour, optional falloff range and lens
// flare, the camera with its keys and zoom, and linear fog.
//
// Sections stand in the order the format writes them (header, objects, ambient light, lights,
// camera, fog), and within each item the keywords stand in the format's order, since readers
// walk the file as a stream of words in that order.

#include "tools/showmaker/Mesh.h"

#include <cstdint>
#include <string>
#include <vector>

namespace showmaker {

// One motion key. Positions in LightWave units, angles in degrees.
struct MotionKey {
    double frame = 0.0;
    Vec3 position;
    double heading = 0.0, pitch = 0.0, bank = 0.0;
    Vec3 scale{1.0, 1.0, 1.0};
};

// An item's keys in strictly ascending frame order.
using Motion = std::vector<MotionKey>;

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
};

struct SceneObjectEntry {
    std::string path;         // as the readers open it, e.g. data\tower.lwo
    Motion motion;
};

struct SceneLightEntry {
    std::string name = "Light";
    Motion motion;
    Rgb color{255, 255, 255};
    double intensity = 1.0;
    double range = 0.0;       // LightWave units; 0 = the light does not fall off
    double flare = 0.0;       // lens flare intensity; 0 = no flare
};

struct SceneDescription {
    int firstFrame = 0;
    int lastFrame = 100;
    std::vector<SceneObjectEntry> objects;
    Rgb ambient{255, 255, 255};
    double ambientIntensity = 0.25;
    std::vector<SceneLightEntry> lights; // at least one: the format always has a light
    Motion camera;
    double zoomFactor = 3.2;
    double fogDistance = 0.0; // LightWave units at which fog is total; 0 = no fog
    Rgb fogColor;
};

// The whole file as text with LF line ends.
std::string writeLws(const SceneDescription& scene);

} // namespace showmaker
