/*
 * Turns a scene description into text by appending formatted lines to one TextWriter, whose string
 * is moved out at the end. writeLws goes through the description once, in file order, and passes
 * the keys of objects, lights and camera alike to writeMotion. A range, flare or fog distance of
 * zero leaves out the lines that belong to it. The description is not checked on the way, so
 * ascending key frames and at least one light are up to the caller.
 */
#include "tools/showmaker/LwsWriter.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace showmaker {

namespace {

// Collects the file's text line by line; line() adds the line end itself, so formats carry none.
class TextWriter {
public:
    // The attribute lets the compiler check the arguments against the format. The numbers are 2
    // and 3 because the hidden this pointer counts as the first parameter.
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char buffer[512];
        va_list arguments;
        va_start(arguments, format);
        // A line holds at most 511 characters, as vsnprintf cuts what does not fit and ends the
        // text with a zero byte. This bounds the length of object paths and light names.
        std::vsnprintf(buffer, sizeof buffer, format, arguments);
        va_end(arguments);
        text_ += buffer;
        text_ += '\n';
    }
    void blank() { text_ += '\n'; }
    // Moves the text out, so it is the last call on a writer.
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// A key block: channel count, key count, then per key the nine channels on one line and the
// frame with the spline settings (linear flag, tension, continuity, bias) on the next.
void writeMotion(TextWriter& out, const char* keyword, const Motion& motion)
{
    out.line("%s (unnamed)", keyword);
    out.line("  9");
    // Readers learn from this count how many pairs of lines follow, so it must match the loop
    // below. An empty motion writes 0 and no keys.
    out.line("  %d", static_cast<int>(motion.size()));
    for (const MotionKey& key : motion) {
        out.line("  %f %f %f %f %f %f %f %f %f", key.position.x, key.position.y, key.position.z,
                 key.heading, key.pitch, key.bank, key.scale.x, key.scale.y, key.scale.z);
        // Frames are written as whole numbers with the fraction cut off: 12.7 becomes 12.
        out.line("  %d 0 0.000000 0.000000 0.000000", static_cast<int>(key.frame));
    }
    out.line("EndBehavior 1");
}

void writeLight(TextWriter& out, const SceneLightEntry& light)
{
    out.line("AddLight");
    out.line("LightName %s", light.name.c_str());
    out.line("ShowLight 0 7");
    writeMotion(out, "LightMotion", light.motion);
    // The channels are bytes, but they are promoted to int when passed through the variable
    // arguments, which is why %d fits.
    out.line("LightColor %d %d %d", light.color.red, light.color.green, light.color.blue);
    out.line("LgtIntensity %f", light.intensity);
    out.line("LightType 1");
    // Without a range both falloff lines are missing, rather than a range of 0 being written.
    if (light.range > 0.0) {
        out.line("LightFalloff 1");
        out.line("LightRange %f", light.range);
    }
    if (light.flare > 0.0) {
        out.line("LensFlare 1");
        out.line("FlareIntensity %f", light.flare);
        out.line("FlareDissolve 0.000000");
        out.line("LensFlareOptions 7");
    }
    out.line("ShadowType 1");
    out.blank();
}

} // namespace

std::string writeLws(const SceneDescription& scene)
{
    TextWriter out;
    out.line("LWSC");
    out.line("1");
    out.blank();
    out.line("FirstFrame %d", scene.firstFrame);
    out.line("LastFrame %d", scene.lastFrame);
    out.line("FrameStep 1");
    out.line("PreviewFirstFrame %d", scene.firstFrame);
    out.line("PreviewLastFrame %d", scene.lastFrame);
    out.line("PreviewFrameStep 1");
    out.line("FramesPerSecond 30");
    out.blank();

    for (const SceneObjectEntry& object : scene.objects) {
        out.line("LoadObject %s", object.path.c_str());
        out.line("ShowObject 6 7");
        writeMotion(out, "ObjectMotion", object.motion);
        out.line("ShadowOptions 7");
        out.blank();
    }

    out.line("AmbientColor %d %d %d", scene.ambient.red, scene.ambient.green, scene.ambient.blue);
    out.line("AmbIntensity %f", scene.ambientIntensity);
    out.blank();

    for (const SceneLightEntry& light : scene.lights)
        writeLight(out, light);

    out.line("ShowCamera 1 7");
    writeMotion(out, "CameraMotion", scene.camera);
    out.line("ZoomFactor %f", scene.zoomFactor);
    out.line("RenderMode 2");
    out.line("Resolution 1");
    out.blank();

    // Without fog the type line stands alone, with no distances and no colour.
    if (scene.fogDistance > 0.0) {
        out.line("FogType 1");
        out.line("FogMinDist 0.000000");
        out.line("FogMaxDist %f", scene.fogDistance);
        out.line("FogColor %d %d %d", scene.fogColor.red, scene.fogColor.green, scene.fogColor.blue);
    } else {
        out.line("FogType 0");
    }
    out.line("BackdropFog 0");
    out.line("DitherIntensity 1");
    return out.take();
}

} // namespace showmaker
