/*
 * Builds the scene text line by line in one SceneText, which holds both the growing text and the
 * scene's number style. writeLws lays out the sections and calls writeMotion for each moving item
 * and writeLight for each light; these append to the same text. Ordinary numbers follow the chosen
 * style, while colours are always short and frames always whole. The order of the calls is the
 * order of the file.
 */
#include "lightwave/LwsWriter.h"

#include <cstdio>

namespace lightwave {

namespace {

// Colours are written in the fewest digits: a whole number as an integer, as LightWave does.
std::string shortest(double value)
{
    char text[32];
    // %g drops trailing zeros, so 255.0 becomes 255 and 0.25 stays as it is. Negative zero
    // compares equal to 0.0 and is replaced by the plain one.
    std::snprintf(text, sizeof text, "%.9g", value == 0.0 ? 0.0 : value);    // no "-0"
    return text;
}

class SceneText {
public:
    explicit SceneText(NumberStyle style) : style_(style) {}

    // A zoom of 3.2 reads 3.200000 with six decimals and 3.2 in the shortest style.
    std::string number(double value) const
    {
        if (style_ == NumberStyle::Shortest)
            return shortest(value);
        // A sign, 309 digits, the point, six decimals and the final null make 318 characters at
        // most.
        char text[352];     // the widest double with six decimals
        std::snprintf(text, sizeof text, "%f", value);
        return text;
    }

    void line(const std::string& text)
    {
        text_ += text;
        text_ += '\n';
    }
    // The argument's type picks the overload: a double follows the number style, an int is written
    // whole. A literal meant as a measure therefore has to be 0.0, not 0.
    void line(const std::string& keyword, double value) { line(keyword + " " + number(value)); }
    void line(const std::string& keyword, int value) { line(keyword + " " + std::to_string(value)); }
    void line(const std::string& keyword, const Color& color)
    {
        line(keyword + " " + shortest(color[0]) + " " + shortest(color[1]) + " " + shortest(color[2]));
    }
    void blank() { text_ += '\n'; }
    // Moves the text out, so this must be the last call on the object.
    std::string take() { return std::move(text_); }

private:
    NumberStyle style_;
    std::string text_;
};

// A key block: channel count, key count, then per key the nine channels on one line and the
// frame with the spline settings (linear flag, tension, continuity, bias) on the next.
void writeMotion(SceneText& out, const char* keyword, const Motion& motion, bool linear)
{
    out.line(std::string(keyword) + " (unnamed)");
    out.line("  9");
    // A motion without keys writes a count of 0 and no key lines.
    out.line("  " + std::to_string(motion.size()));
    // The three spline settings are zero for every key, so their text is made once, in the scene's
    // style.
    const std::string zero = out.number(0.0);
    for (const Key& key : motion) {
        out.line("  " + out.number(key.position.x) + " " + out.number(key.position.y) + " " +
                 out.number(key.position.z) + " " + out.number(key.heading) + " " + out.number(key.pitch) + " " +
                 out.number(key.bank) + " " + out.number(key.scale.x) + " " + out.number(key.scale.y) + " " +
                 out.number(key.scale.z));
        // A linear key at frame 30 in the shortest style reads 30 1 0 0 0.
        out.line("  " + std::to_string(key.frame) + (linear ? " 1 " : " 0 ") + zero + " " + zero + " " + zero);
    }
    out.line("EndBehavior 1");
}

void writeLight(SceneText& out, const LightItem& light, bool linearKeys)
{
    out.line("AddLight");
    out.line("LightName " + light.name);
    out.line("ShowLight 0 7");
    writeMotion(out, "LightMotion", light.motion, linearKeys);
    out.line("LightColor", light.color);
    out.line("LgtIntensity", light.intensity);
    out.line("LightType 1");
    // Without a range both falloff keywords are left out, rather than written with a zero; the
    // flare keywords below work the same way.
    if (light.range > 0.0) {
        out.line("LightFalloff 1");
        out.line("LightRange", light.range);
    }
    if (light.flare > 0.0) {
        out.line("LensFlare 1");
        out.line("FlareIntensity", light.flare);
        out.line("FlareDissolve", 0.0);
        out.line("LensFlareOptions 7");
    }
    out.line("ShadowType 1");
    out.blank();
}

} // namespace

std::string writeLws(const Scene& scene)
{
    SceneText out(scene.numbers);
    out.line("LWSC");
    out.line("1");
    out.blank();
    out.line("FirstFrame", scene.firstFrame);
    out.line("LastFrame", scene.lastFrame);
    out.line("FrameStep 1");
    out.line("PreviewFirstFrame", scene.firstFrame);
    out.line("PreviewLastFrame", scene.lastFrame);
    out.line("PreviewFrameStep 1");
    out.line("FramesPerSecond 30");
    out.blank();

    for (const ObjectItem& object : scene.objects) {
        out.line("LoadObject " + object.path);
        out.line("ShowObject 6 7");
        writeMotion(out, "ObjectMotion", object.motion, scene.linearKeys);
        out.line("ShadowOptions 7");
        out.blank();
    }

    out.line("AmbientColor", scene.ambient);
    out.line("AmbIntensity", scene.ambientIntensity);
    out.blank();

    // No light is made up for an empty list, so the caller must supply at least one.
    for (const LightItem& light : scene.lights)
        writeLight(out, light, scene.linearKeys);

    out.line("ShowCamera 1 7");
    writeMotion(out, "CameraMotion", scene.camera, scene.linearKeys);
    out.line("ZoomFactor", scene.zoomFactor);
    out.line("RenderMode 2");
    out.line("Resolution 1");
    out.blank();

    // Fog starts at distance 0 and is total at fogDistance: 40 gives a minimum of 0 and a maximum
    // of 40. At 0 the distances and the colour are omitted.
    if (scene.fogDistance > 0.0) {
        out.line("FogType 1");
        out.line("FogMinDist", 0.0);
        out.line("FogMaxDist", scene.fogDistance);
        out.line("FogColor", scene.fogColor);
    } else {
        out.line("FogType 0");
    }
    out.line("BackdropFog 0");
    out.line("DitherIntensity 1");
    return out.take();
}

} // namespace lightwave
