// The scene file walk. The reader does not parse lines; it reads words and looks, in a fixed
// order, for the keywords it needs: LastFrame; LoadObject lines up to AmbientColor, each object
// file read at once with the object's keys behind it; the ambient colour; then from AddLight on
// each light's keys, colour, falloff range and lens flare up to the camera; the camera's keys;
// ZoomFactor; FogType and FogColor. Every item's keys are found by the keyword of its motion
// (ObjectMotion, LightMotion, CameraMotion), so scenes written before LightWave 5, whose blocks
// lack ShowObject and keep ShowCamera for the end, read as LightWave 5 scenes do. Whatever stands
// between (parent links, null objects, plug-in lines, envelopes of fields not read) is skipped.
// The keys-only walk follows the same order and builds the same items in the same groups, without
// geometry, colours or fog.
//
// A file that ends before the walk is done is refused, and so are key counts that are negative or
// larger than the rest of the file can hold.

#include "scene/SceneReader.h"

#include "platform/system/Path.h"
#include "scene/LightWaveVersion.h"
#include "scene/ObjectLookup.h"
#include "scene/ObjectReader.h"
#include "scene/ReaderSupport.h"
#include "scene/WordStream.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t pathLimit = 255;
constexpr const char* flarePicturePath = "data\\lens.jpg";
// Each key is ten numbers and four words, each at least one character and one separator.
constexpr size_t smallestKeyBytes = 14 * 2;

// One walk over a scene file, remembering the file's name for the reasons it gives.
class SceneWalk {
public:
    SceneWalk(Scene& scene, const char* path, std::string text, std::string* failure)
        : scene_(scene), path_(path), words_(std::move(text)), failure_(failure)
    {
    }

    bool readFull();
    bool readKeysOnly();

private:
    bool refuse(std::string_view reason) { return refuseFile(failure_, path_, reason); }

    // The path to open an object by: as the scene writes it where the working folder holds it (so
    // that what it says of the file names it so), else where the scene's own folders hold it.
    std::string objectToOpen(const std::string& written) const
    {
        const FoundObject found = findSceneObject(written, sys::resolvePath(path_));
        return found.path.empty() || found.inWorkingFolder ? written : found.path;
    }
    bool endsBefore(std::string_view keyword)
    {
        return refuse("the file ends before " + std::string(keyword));
    }
    bool seek(std::string_view keyword) { return words_.seek(keyword) || endsBefore(keyword); }
    bool number(double& value, std::string_view what)
    {
        return words_.readNumber(value) || refuse("the file ends inside " + std::string(what));
    }
    bool skip(int count, std::string_view what)
    {
        return words_.skipWords(count) || refuse("the file ends inside " + std::string(what));
    }
    bool readLastFrame();
    bool readKeyBlock(int32_t& count, MotionKeys& keys, std::string_view what);
    bool readMotion(int32_t& count, MotionKeys& keys, std::string_view what);
    bool readColor(double color[3], std::string_view what);
    bool readObjects(bool keysOnly);
    bool readLights(bool keysOnly);
    bool readLight(bool keysOnly);
    bool readCamera();
    bool readFog();
    bool nextAfterLight(bool& anotherLight);
    Picture* flarePicture();
    void appendFlare(const SceneLight& light, bool keysOnly, double intensity);

    Scene& scene_;
    const char* path_;
    WordStream words_;
    std::string* failure_;
    Picture* flarePicture_ = nullptr;
};

bool SceneWalk::readLastFrame()
{
    double last = 0.0;
    if (!seek("LastFrame") || !number(last, "LastFrame"))
        return false;
    scene_.lastFrame = static_cast<int32_t>(std::clamp(last, -2147483648.0, 2147483647.0));
    return true;
}

bool SceneWalk::readKeyBlock(int32_t& count, MotionKeys& keys, std::string_view what)
{
    double declared = 0.0;
    if (!number(declared, what))
        return false;
    declared = std::trunc(declared);
    if (declared < 0.0)
        return refuse("negative key count in " + std::string(what));
    if (declared > static_cast<double>(words_.remaining() / smallestKeyBytes + 1))
        return refuse("key count in " + std::string(what) + " is larger than the file holds");

    const int32_t n = static_cast<int32_t>(declared);
    MotionKeys block = n > 0 ? std::make_shared<MotionKey[]>(static_cast<size_t>(n)) : nullptr;
    for (int32_t k = 0; k < n; ++k) {
        for (int channel = 0; channel < 10; ++channel) {
            double value = 0.0;
            if (!number(value, what))
                return false;
            block[k].setChannel(channel, value);
        }
        if (!skip(4, what))  // linear, tension, continuity, bias
            return false;
    }
    count = n;
    keys = std::move(block);
    return true;
}

// A motion block, the current word being its keyword (ObjectMotion, LightMotion, CameraMotion):
// the rest of that line (the motion's name), the channel count, then the key block. Finding the
// keys by this keyword reads scenes of every LightWave version alike; the lines in front of it
// differ between them.
bool SceneWalk::readMotion(int32_t& count, MotionKeys& keys, std::string_view what)
{
    words_.skipLine();
    double channels = 0.0;
    return number(channels, what) && readKeyBlock(count, keys, what);
}

// Three numbers r, g, b, one skipped word and the intensity: colour = intensity x c / 255.
bool SceneWalk::readColor(double color[3], std::string_view what)
{
    double rgb[3], intensity = 0.0;
    for (double& channel : rgb)
        if (!number(channel, what))
            return false;
    if (!skip(1, what) || !number(intensity, what))
        return false;
    for (int c = 0; c < 3; ++c)
        color[c] = intensity * rgb[c] / 255;
    return true;
}

bool SceneWalk::readObjects(bool keysOnly)
{
    if (!words_.next())
        return endsBefore("AmbientColor");
    while (words_.current() != "AmbientColor") {
        if (words_.current() == "LoadObject") {
            // The path is the rest of the line, blanks inside included, blanks around it not.
            std::string objectPath = words_.restOfLine();
            const size_t start = objectPath.find_first_not_of(" \t");
            objectPath.erase(0, start == std::string::npos ? objectPath.size() : start);
            while (!objectPath.empty() && (objectPath.back() == ' ' || objectPath.back() == '\t'))
                objectPath.pop_back();
            if (objectPath.empty())
                return refuse("a LoadObject line names no file");
            if (objectPath.size() > pathLimit)
                return refuse("a LoadObject path is longer than 255 characters");

            objectPath = objectToOpen(objectPath);
            auto object = std::make_unique<SceneObject>();
            scene_.currentObject = object.get();
            object->camera = &scene_.camera;
            ObjectParts otherParts;
            if (keysOnly) {
                if (!readSurfaceFlags(*object, objectPath.c_str(), failure_, &otherParts))
                    return false;
            } else {
                object->device = scene_.device;
                object->pictureRegistry = scene_.pictureRegistry;
                if (!readObject(*object, objectPath.c_str(), failure_, &otherParts))
                    return false;
            }
            // The object's motion follows in its own block, before the next item or the ambient
            // colour.
            if (!words_.seekAny({"ObjectMotion", "LoadObject", "AddNullObject", "AmbientColor"},
                                false))
                return endsBefore("ObjectMotion");
            if (words_.current() != "ObjectMotion")
                return refuse("the object " + objectPath + " has no ObjectMotion");
            if (!keysOnly)
                object->computeExtent();
            if (!readMotion(object->keyCount, object->keys, "an object's motion"))
                return false;
            // An object's parts move as one: they share its keys.
            for (std::unique_ptr<SceneObject>& part : otherParts) {
                if (!keysOnly)
                    part->computeExtent();
                part->keyCount = object->keyCount;
                part->keys = object->keys;
            }
            scene_.appendObject(std::move(object));
            for (std::unique_ptr<SceneObject>& part : otherParts)
                scene_.appendObject(std::move(part));
        }
        if (!words_.next())
            return endsBefore("AmbientColor");
    }
    return true;
}

Picture* SceneWalk::flarePicture()
{
    // The first flare of the scene loads the picture; every flare shares it, loaded or not.
    if (!flarePicture_) {
        bool loaded = false;
        flarePicture_ = findOrLoadImage(scene_.pictureRegistry, scene_.device,
                                        sys::resolvePath(flarePicturePath),
                                        scene_.ownedFlarePicture, loaded);
    }
    return flarePicture_;
}

// A light's flare follows the light's position and rotation keys at scale 1. A keys-only scene
// holds a plain object with those keys in its place.
void SceneWalk::appendFlare(const SceneLight& light, bool keysOnly, double intensity)
{
    std::unique_ptr<SceneObject> flare;
    if (keysOnly)
        flare = std::make_unique<SceneObject>();
    else
        flare = std::make_unique<LensFlare>(intensity * 600, flarePicture());
    flare->camera = &scene_.camera;
    flare->keyCount = light.keyCount;
    if (light.keyCount > 0) {
        flare->keys = std::make_shared<MotionKey[]>(static_cast<size_t>(light.keyCount));
        for (int32_t k = 0; k < light.keyCount; ++k) {
            flare->keys[k] = light.keys[k];
            flare->keys[k].scaleX = flare->keys[k].scaleY = flare->keys[k].scaleZ = 1.0;
        }
    }
    scene_.currentObject = scene_.plainGroup.append(std::move(flare));
}

bool SceneWalk::readLight(bool keysOnly)
{
    if (!seek("LightMotion"))
        return false;
    auto light = std::make_unique<SceneLight>();
    scene_.currentLight = light.get();
    if (!readMotion(light->keyCount, light->keys, "a light's motion"))
        return false;

    if (!keysOnly) {
        if (!seek("LightColor") || !readColor(light->color, "LightColor"))
            return false;
        light->range = 0.0;
        if (!words_.seekAny({"LightFalloff", "LensFlare", "ShadowType"}, false))
            return endsBefore("ShadowType");
        if (words_.current() == "LightFalloff") {
            double falloff = 0.0;
            if (!number(falloff, "LightFalloff"))
                return false;
            if (falloff == 1.0) {
                double range = 0.0;
                if (!seek("LightRange") || !number(range, "LightRange"))
                    return false;
                light->range = range == 0.0 ? -1.0 : range * 100;
            }
        }
    }
    if (!words_.seekAny({"LensFlare", "ShadowType"}, true))
        return endsBefore("ShadowType");
    if (words_.current() == "LensFlare") {
        double hasFlare = 0.0;
        if (!number(hasFlare, "LensFlare"))
            return false;
        if (hasFlare == 1.0) {
            double intensity = 0.0;
            if (!seek("FlareIntensity") || !number(intensity, "FlareIntensity"))
                return false;
            appendFlare(*light, keysOnly, intensity);
        }
    }

    light->camera = &scene_.camera;
    // A light with falloff and no range takes no part in lighting; its flare stays. A keys-only
    // scene knows no ranges and keeps every light.
    if (light->range == -1.0) {
        scene_.currentLight = nullptr;
        return true;
    }
    scene_.lights.append(std::move(light));
    return true;
}

// The lights end at the camera: its ShowCamera line or, in scenes written before LightWave 5
// (which keep ShowCamera for the end of the file), its motion.
bool SceneWalk::nextAfterLight(bool& anotherLight)
{
    while (words_.next()) {
        if (words_.current() == "ShowCamera" || words_.current() == "CameraMotion") {
            anotherLight = false;
            return true;
        }
        if (words_.current() == "AddLight") {
            anotherLight = true;
            return true;
        }
    }
    return endsBefore("ShowCamera");
}

bool SceneWalk::readLights(bool keysOnly)
{
    if (!seek("AddLight"))
        return false;
    bool anotherLight = true;
    while (anotherLight)
        if (!readLight(keysOnly) || !nextAfterLight(anotherLight))
            return false;
    return true;
}

bool SceneWalk::readCamera()
{
    if (!words_.seekAny({"CameraMotion"}, true))
        return endsBefore("CameraMotion");
    if (!readMotion(scene_.camera.keyCount, scene_.camera.keys, "the camera's motion"))
        return false;
    return seek("ZoomFactor") && number(scene_.zoomFactor, "ZoomFactor");
}

bool SceneWalk::readFog()
{
    double type = 0.0;
    if (!seek("FogType") || !number(type, "FogType"))
        return false;
    if (type != 1.0) {
        scene_.fogDistance = 0.0;
        return true;
    }
    double distance = 0.0, rgb[3];
    if (!skip(3, "the fog") || !number(distance, "the fog") || !seek("FogColor"))
        return false;
    for (double& channel : rgb) {
        if (!number(channel, "FogColor"))
            return false;
        channel = std::clamp(channel, 0.0, 255.0);
    }
    scene_.fogDistance = distance * 100;
    scene_.fogColor = static_cast<int32_t>(rgb[0] * 65536 + rgb[1] * 256 + rgb[2]);
    return true;
}

bool SceneWalk::readFull()
{
    if (!readLastFrame() || !readObjects(false))
        return false;
    if (!readColor(scene_.ambientColor, "AmbientColor"))
        return false;
    return readLights(false) && readCamera() && readFog();
}

bool SceneWalk::readKeysOnly()
{
    return readLastFrame() && readObjects(true) && readLights(true) && readCamera();
}

// The scene file's text; false, with the reason given, when it cannot be opened or is not a scene
// the walk can read (empty, or of a later LightWave version).
bool readSceneText(const char* path, std::string& text, std::string* failure)
{
    if (!readWholeFile(sys::resolvePath(path), text))
        return refuseFile(failure, path, "cannot open the scene file");
    if (const std::optional<std::string> refused = refusedSceneVersion(text))
        return refuseFile(failure, path, *refused);
    return true;
}

}  // namespace

bool readScene(Scene& scene, const char* path, std::string* failure)
{
    std::string text;
    return readSceneText(path, text, failure) &&
           SceneWalk(scene, path, std::move(text), failure).readFull();
}

bool readKeysScene(Scene& scene, const char* path, std::string* failure)
{
    std::string text;
    return readSceneText(path, text, failure) &&
           SceneWalk(scene, path, std::move(text), failure).readKeysOnly();
}
