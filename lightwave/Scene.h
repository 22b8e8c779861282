#pragma once
// A LightWave 5 scene (LWSC 1) as it is written: the frame range, the objects with their motion
// keys, the ambient light, point lights with colour, optional falloff range and lens flare, the
// camera with its keys and zoom, and linear fog.

#include "lightwave/Vector.h"

#include <array>
#include <string>
#include <vector>

namespace lightwave {

// One motion key: position in LightWave units, angles in degrees, scale factors, at a frame.
struct Key {
    int frame = 0;
    Vector position;
    double heading = 0.0, pitch = 0.0, bank = 0.0;
    Vector scale{1.0, 1.0, 1.0};
};

// An item's keys in strictly ascending frame order.
using Motion = std::vector<Key>;

// Red, green and blue, 0 to 255.
using Color = std::array<double, 3>;

struct ObjectItem {
    std::string path;           // as the player opens it, e.g. data\tower.lwo
    Motion motion;
};

struct LightItem {
    std::string name = "Light"; // one word
    Motion motion;
    Color color{255, 255, 255};
    double intensity = 1.0;
    double range = 0.0;         // LightWave units; 0: the light does not fall off
    double flare = 0.0;         // lens flare intensity; 0: no flare
};

// How numbers other than frames and colours are written: with six decimals as LightWave writes
// them, or in the fewest digits that give back the number (to nine significant digits).
enum class NumberStyle { SixDecimals, Shortest };

struct Scene {
    int firstFrame = 0;
    int lastFrame = 100;
    std::vector<ObjectItem> objects;
    Color ambient{255, 255, 255};
    double ambientIntensity = 0.25;
    std::vector<LightItem> lights;  // at least one: the format always has a light
    Motion camera;
    double zoomFactor = 3.2;
    double fogDistance = 0.0;       // LightWave units at which fog is total; 0: no fog
    Color fogColor{0, 0, 0};

    NumberStyle numbers = NumberStyle::SixDecimals;
    // Whether keys are marked linear; keys a frame apart are linear to LightWave either way.
    bool linearKeys = false;
};

} // namespace lightwave
