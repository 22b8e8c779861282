#include "tools/convert/SceneFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value == 0.0 ? 0.0 : value);    // no "-0"
    return text;
}

// A key block: channel count, key count, then per key its nine channels on one line and its
// frame with the spline settings (linear, tension, continuity, bias) on the next. Baked keys
// stand a frame apart, so LightWave takes them as linear too.
void writeMotion(std::string& out, const char* keyword, const BakedMotion& motion)
{
    out += std::string(keyword) + " (unnamed)\n  9\n  " + std::to_string(motion.size()) + "\n";
    for (const BakedKey& key : motion) {
        out += "  " + number(key.position[0]) + " " + number(key.position[1]) + " " + number(key.position[2]) + " " +
               number(key.heading) + " " + number(key.pitch) + " " + number(key.bank) + " " + number(key.scale[0]) +
               " " + number(key.scale[1]) + " " + number(key.scale[2]) + "\n";
        out += "  " + std::to_string(key.frame) + " 1 0 0 0\n";
    }
    out += "EndBehavior 1\n";
}

std::string colour(const double rgb[3])
{
    return number(rgb[0]) + " " + number(rgb[1]) + " " + number(rgb[2]);
}

}  // namespace

double farBeyondObjects(const BakedScene& scene)
{
    double far = 1.0;
    for (const BakedObject& object : scene.objects)
        for (const BakedKey& key : object.motion)
            for (double c : key.position)
                far = std::max(far, std::fabs(c));
    return far * 1000.0;
}

std::string oneWordName(const std::string& name, const std::string& fallback)
{
    std::string word = name.empty() ? fallback : name;
    for (char& c : word)
        if (std::isspace(static_cast<unsigned char>(c)))
            c = '_';
    return word;
}

BakedMotion withoutStillKeys(const BakedMotion& motion)
{
    for (const BakedKey& key : motion)
        if (!key.samePlace(motion.front()))
            return motion;
    return motion.empty() ? motion : BakedMotion{motion.front()};
}

std::string writeSceneFile(const BakedScene& scene)
{
    std::string out = "LWSC\n1\n\nFirstFrame 0\nLastFrame " + std::to_string(scene.lastFrame) +
                      "\nFrameStep 1\nPreviewFirstFrame 0\nPreviewLastFrame " + std::to_string(scene.lastFrame) +
                      "\nPreviewFrameStep 1\nFramesPerSecond 30\n\n";
    for (const BakedObject& object : scene.objects) {
        out += "LoadObject " + object.path + "\nShowObject 6 7\n";
        writeMotion(out, "ObjectMotion", object.motion);
        out += "ShadowOptions 7\n\n";
    }
    out += "AmbientColor " + colour(scene.ambient) + "\nAmbIntensity " + number(scene.ambientIntensity) + "\n\n";
    for (const BakedLight& light : scene.lights) {
        out += "AddLight\nLightName " + light.name + "\nShowLight 0 7\n";
        writeMotion(out, "LightMotion", light.motion);
        out += "LightColor " + colour(light.color) + "\nLgtIntensity " + number(light.intensity) + "\nLightType 1\n";
        if (light.range > 0.0)
            out += "LightFalloff 1\nLightRange " + number(light.range) + "\n";
        if (light.flare > 0.0)
            out += "LensFlare 1\nFlareIntensity " + number(light.flare) + "\nFlareDissolve 0\nLensFlareOptions 7\n";
        out += "ShadowType 1\n\n";
    }
    out += "ShowCamera 1 7\n";
    writeMotion(out, "CameraMotion", scene.camera);
    out += "ZoomFactor " + number(scene.zoomFactor) + "\nRenderMode 2\nResolution 1\n\n";
    if (scene.fogDistance > 0.0)
        out += "FogType 1\nFogMinDist 0\nFogMaxDist " + number(scene.fogDistance) + "\nFogColor " +
               colour(scene.fogColor) + "\n";
    else
        out += "FogType 0\n";
    out += "BackdropFog 0\nDitherIntensity 1\n";
    return out;
}
