/*
 * Builds the orb scene in two linked halves: meshes and surfaces are registered with the content
 * builder under file names, and the scene's objects refer to the same names through dataPath, so
 * both must change together. Motions, lights and camera are functions of the frame, sampled into
 * keys by sampledMotion. Each of them completes whole turns in 360 frames, which makes the last
 * key show the same pose as the first.
 */
#include "tools/showmaker/ShowScenes.h"

#include "tools/showmaker/Path.h"
#include "tools/showmaker/Shapes.h"

#include <cmath>
#include <numbers>

namespace showmaker {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// The orb: a turning planet inside a wire ring and a glowing shell, with moons, seen from a
// camera circling it. Everything repeats every 360 frames, so any speed and offset loops cleanly.

constexpr int kOrbLastFrame = 360;

} // namespace

lightwave::Scene orbScene(ContentBuilder& content)
{
    Surface core = texturedSurface("OrbCore", Projection::Spherical, "planet.jpg", textureAxisX, 1.0);
    core.smoothing = true;
    Surface ring = plainSurface("OrbRing", 120, 220, 255);
    ring.outline = true;
    Surface shell = plainSurface("OrbShell", 150, 60, 25);
    shell.outline = true;
    shell.transparency = 220;
    content.object("orbcore.lwo", std::make_shared<Mesh>(sphere(2.0, 32, 16)), core);
    content.object("orbring.lwo", std::make_shared<Mesh>(torus(3.4, 0.12, 48, 6)), ring);
    content.object("orbshell.lwo", std::make_shared<Mesh>(sphere(4.6, 16, 8)), shell);

    lightwave::Scene scene;
    scene.lastFrame = kOrbLastFrame;
    // Turn counts must be whole numbers for the loop to close; the sign sets the direction. For
    // the ring, with -1 heading turns and a bank of 25, frame 90 gives t = 0.25 and a heading of
    // -90 while the bank stays at 25.
    const auto spin = [](double pitchTurns, double headingTurns, double bank) {
        return sampledMotion(kOrbLastFrame, 10, [=](double frame) {
            Key key;
            const double t = frame / kOrbLastFrame;
            key.pitch = 360.0 * pitchTurns * t;
            key.heading = 360.0 * headingTurns * t;
            key.bank = bank;
            return key;
        });
    };
    scene.objects.push_back({dataPath("orbcore.lwo"), spin(1.0, 0.0, 0.0)});
    scene.objects.push_back({dataPath("orbring.lwo"), spin(0.0, -1.0, 25.0)});
    scene.objects.push_back({dataPath("orbshell.lwo"), spin(0.0, 1.0, 0.0)});

    const uint8_t moonColours[3][3] = {{230, 230, 240}, {255, 190, 90}, {140, 255, 170}};
    const char* moonSurfaces[3] = {"Moon1", "Moon2", "Moon3"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "moon" + std::to_string(i + 1);
        content.object(name + ".lwo", std::make_shared<Mesh>(sphere(0.35 + 0.1 * i, 10, 6)),
                       plainSurface(moonSurfaces[i], moonColours[i][0], moonColours[i][1], moonColours[i][2]));
        // Keys are twice as dense as for the other items because the moons move faster: the third
        // covers 15 degrees between keys even at this step.
        scene.objects.push_back({dataPath(name + ".lwo"), sampledMotion(kOrbLastFrame, 5, [i](double frame) {
                                     Key key;
                                     // Moon i makes i + 1 laps, a whole number so that it loops,
                                     // and starts 2.1 radians after the one before.
                                     const double a = kTau * (frame / kOrbLastFrame) * (i + 1) + i * 2.1;
                                     // Gives -0.4, 0 and 0.4, so the first and third orbits lean
                                     // opposite ways and the second is level.
                                     const double tilt = 0.4 * (i - 1);
                                     // Radii of 5.4, 5.75 and 6.1 keep even the largest moon, of
                                     // radius 0.55, outside the shell's 4.6.
                                     const double r = 5.4 + 0.35 * i;
                                     key.position = {r * std::cos(a), r * std::sin(a) * tilt, r * std::sin(a)};
                                     return key;
                                 })});
    }
    scene.ambient = {255, 255, 255};
    scene.ambientIntensity = 0.15;
    // The key light circles with the camera, a little ahead of it, so the planet's day side faces
    // the view.
    LightItem sun;
    sun.name = "Key";
    sun.motion = sampledMotion(kOrbLastFrame, 10, [](double frame) {
        // The same circle formula as the camera's, 0.7 radians (about 40 degrees) further on; a
        // change to the camera's direction or speed has to be made here too.
        const double a = kTau * frame / kOrbLastFrame + 0.7;
        Key key;
        key.position = {20.0 * std::sin(a), 10.0, -20.0 * std::cos(a)};
        return key;
    });
    sun.intensity = 0.9;
    scene.lights.push_back(sun);
    LightItem ember;
    ember.name = "Ember";
    ember.motion = sampledMotion(kOrbLastFrame, 10, [](double frame) {
        Key key;
        // Two laps against the direction of the moons, again a whole number for the loop.
        const double a = -kTau * frame / kOrbLastFrame * 2.0;
        key.position = {7.0 * std::cos(a), 2.0, 7.0 * std::sin(a)};
        return key;
    });
    ember.color = {255, 140, 40};
    ember.intensity = 2.5;
    ember.range = 10.0;
    scene.lights.push_back(ember);

    scene.camera = sampledMotion(kOrbLastFrame, 10, [](double frame) {
        const double a = kTau * frame / kOrbLastFrame;
        Key key;
        // Starts at (0, 0, -11.5), looking along +z, and rises and dips twice per lap by up to
        // 3.5.
        key.position = {11.5 * std::sin(a), 3.5 * std::sin(2.0 * a), -11.5 * std::cos(a)};
        // The orb sits at the origin, so the negated position points at it.
        const Vec3 look = key.position * -1.0;
        key.heading = headingOf(look);
        key.pitch = pitchOf(look);
        return key;
    });
    // headingOf stays within -180 to 180: it gives -170 at frame 170 but 170 at frame 190. Left
    // like that, the camera would swing almost a full turn the wrong way between neighbouring
    // keys. This has to follow the sampling, since it works on the finished keys.
    unwrapHeadings(scene.camera);
    scene.zoomFactor = 3.0;
    return scene;
}

} // namespace showmaker
