/*
 * Builds the two scenes of the tour out of surfaces, meshes, motions, lights and a camera. Each
 * object goes to the content builder under a file name, and the scene then refers to it by that
 * same name through dataPath, so the two spellings must agree. Moving items take their keys from a
 * function of the loop's fraction, sampled by looped. Such a function has to end where it began,
 * which is why turns and swings come in whole numbers per loop.
 */
#include "tools/showmaker/TourScenes.h"

#include "tools/showmaker/Path.h"
#include "tools/showmaker/Shapes.h"

#include <cmath>
#include <numbers>

namespace showmaker {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// Both scenes repeat every 360 frames, so any speed and offset loops cleanly.
constexpr int kTourLastFrame = 360;

// A camera key at `position` looking at `target`.
Key lookingAt(Vec3 position, Vec3 target)
{
    // Both angles come from the vector between the two points, so only its direction matters, and
    // the position and target must not coincide.
    Key key;
    key.position = position;
    key.heading = headingOf(target - position);
    key.pitch = pitchOf(target - position);
    return key;
}

// Keys every 10 frames over the loop, from a function of the loop's fraction (0 to 1).
Motion looped(const std::function<Key(double t)>& at)
{
    // Frame 90 asks the function for t = 0.25. Functions may return headings that run past 360
    // degrees, as a spinning item needs. The fastest turn here, the swooping crate's four a loop,
    // moves 40 degrees between neighbouring keys, well under the half turn at which the direction
    // of a turn becomes ambiguous. Keep that in mind before adding faster spins or spacing the
    // keys wider.
    Motion motion = sampledMotion(kTourLastFrame, 10, [&](double frame) { return at(frame / kTourLastFrame); });
    unwrapHeadings(motion);
    return motion;
}

} // namespace

// The hall: a tiled room in a blue fog, an orange crate under a spinning ring, a wire glass ball, and a
// hanging screen whose texture the timeline turns. A beacon with a lens flare circles overhead.
lightwave::Scene hallScene(ContentBuilder& content, HallMotion motion)
{
    // The flag reaches only the motions of the crate, the ring and the camera. Surfaces, meshes
    // and lights are the same for both variants, so either call gives the builder the same objects
    // under the same file names.
    const bool swoop = motion == HallMotion::Swoop;
    Surface room = texturedSurface("Tiles", Projection::Cubic, "tiles.jpg", textureAxisY, 8.0);
    // The script's rottexture line finds this object by the surface name Screen, so a new name
    // here must be changed there too.
    Surface screen = texturedSurface("Screen", Projection::Planar, "glass.jpg", textureAxisZ, 4.0);
    Surface crate = plainSurface("Crate", 255, 140, 40);
    Surface ring = plainSurface("Ring", 120, 230, 255);
    ring.outline = true;
    // Transparent and outlined: the one group that hidetranspinfog changes.
    Surface glass = plainSurface("Glass", 140, 220, 255);
    glass.outline = true;
    glass.transparency = 150;
    content.object("hallroom.lwo", std::make_shared<Mesh>(box({40.0, 14.0, 40.0}, true)), room);
    content.object("hallscreen.lwo", std::make_shared<Mesh>(box({7.0, 3.9, 0.3})), screen);
    content.object("hallcrate.lwo", std::make_shared<Mesh>(box({2.4, 2.4, 2.4})), crate);
    content.object("hallring.lwo", std::make_shared<Mesh>(torus(3.0, 0.15, 32, 4)), ring);
    content.object("hallglass.lwo", std::make_shared<Mesh>(sphere(1.2, 16, 8)), glass);

    lightwave::Scene scene;
    scene.lastFrame = kTourLastFrame;
    // Objects are added without conditions and in one fixed order, because the swoop variant's
    // motions are handed to the hall's items by their order. An object added for one variant only
    // would shift the ones after it onto the wrong motions.
    scene.objects.push_back({dataPath("hallroom.lwo"), stillMotion()});
    scene.objects.push_back({dataPath("hallscreen.lwo"), looped([](double t) {
                                 Key key;
                                 key.position = {0.0, 4.2, 0.0};
                                 key.heading = 360.0 * t;
                                 return key;
                             })});
    scene.objects.push_back({dataPath("hallcrate.lwo"), looped([swoop](double t) {
                                 Key key;
                                 // Swooping, the rise runs from 0.5 to 4.5 twice a loop, so the
                                 // crate's centre moves between -5.3 and -1.3 and stays above its
                                 // resting height of -5.8.
                                 const double rise = swoop ? 2.5 + 2.0 * std::sin(kTau * t * 2.0) : 0.0;
                                 key.position = {0.0, -5.8 + rise, 0.0};
                                 key.heading = 360.0 * t * (swoop ? 4.0 : 1.0);
                                 key.bank = swoop ? 360.0 * t * 2.0 : 0.0;
                                 return key;
                             })});
    scene.objects.push_back({dataPath("hallring.lwo"), looped([swoop](double t) {
                                 Key key;
                                 key.position = {0.0, swoop ? -2.0 : -5.8, 0.0};
                                 key.pitch = 360.0 * t * (swoop ? -3.0 : 1.0);
                                 key.heading = 30.0;
                                 return key;
                             })});
    scene.objects.push_back({dataPath("hallglass.lwo"), looped([](double t) {
                                 Key key;
                                 // Around the crate, inside both of the camera's paths.
                                 const double a = -kTau * t * 2.0;
                                 // The ball makes two turns a loop while it bobs three times
                                 // between -4.1 and -2.9. At t = 0.25 it has gone half way round,
                                 // to x = -4.2, at its lowest point.
                                 key.position = {4.2 * std::cos(a), -3.5 + 0.6 * std::sin(kTau * t * 3.0), 4.2 * std::sin(a)};
                                 return key;
                             })});

    scene.ambientIntensity = 0.25;
    LightItem key;
    key.name = "Key";
    key.motion = stillMotion({12.0, 6.0, -12.0});
    key.intensity = 0.9;
    scene.lights.push_back(key);
    LightItem beacon;
    beacon.name = "Beacon";
    // Two circles a loop at a fixed height of 5. One circle takes 180 frames, which at the
    // script's 0.4 frames a tick is 450 ticks, or 22.5 seconds.
    beacon.motion = looped([](double t) {
        Key k;
        k.position = {8.0 * std::sin(kTau * t * 2.0), 5.0, 8.0 * std::cos(kTau * t * 2.0)};
        return k;
    });
    beacon.color = {255, 170, 60};
    beacon.intensity = 0.8;
    beacon.flare = 1.0;
    scene.lights.push_back(beacon);

    const Vec3 centre{0.0, -3.0, 0.0};
    scene.camera = looped([swoop, centre](double t) {
        const double a = kTau * t;
        if (swoop)
            return lookingAt({7.0 * std::sin(-2.0 * a), -5.5 + 3.5 * std::sin(a), 7.0 * std::cos(-2.0 * a)}, {0.0, -4.5, 0.0});
        // One circle a loop with two bobs between -3.5 and -1.5, so the path closes. At t = 0.25
        // the camera stands at (13, -2.5, 0).
        return lookingAt({13.0 * std::sin(a), -2.5 + std::sin(2.0 * a), -13.0 * std::cos(a)}, centre);
    });
    scene.zoomFactor = 2.4;
    scene.fogDistance = 55.0;
    scene.fogColor = {12, 18, 40};
    return scene;
}

lightwave::Scene gyroScene(ContentBuilder& content)
{
    Surface core = texturedSurface("GyroCore", Projection::Spherical, "planet.jpg", textureAxisX, 1.0);
    core.smoothing = true;
    content.object("gyrocore.lwo", std::make_shared<Mesh>(sphere(2.0, 24, 12)), core);
    const uint8_t colours[3][3] = {{255, 200, 90}, {120, 220, 255}, {255, 110, 160}};
    lightwave::Scene scene;
    scene.lastFrame = kTourLastFrame;
    scene.objects.push_back({dataPath("gyrocore.lwo"), looped([](double t) {
                                 Key key;
                                 key.heading = 360.0 * t;
                                 return key;
                             })});
    for (int i = 0; i < 3; ++i) {
        const std::string name = "gyroring" + std::to_string(i + 1);
        Surface ring = plainSurface(("GyroRing" + std::to_string(i + 1)).c_str(), colours[i][0], colours[i][1], colours[i][2]);
        ring.outline = true;
        // The ring sizes step by 0.7, giving 3.0, 3.7 and 4.4, while the second argument stays at
        // 0.12, so the rings nest without touching.
        content.object(name + ".lwo", std::make_shared<Mesh>(torus(3.0 + 0.7 * i, 0.12, 40, 4)), ring);
        // Each ring turns about its own axis, a whole number of times a loop.
        scene.objects.push_back({dataPath(name + ".lwo"), looped([i](double t) {
                                     Key key;
                                     // The factors come out as 1, -2 and 3 turns a loop, so
                                     // neighbouring rings turn in opposite directions and all of
                                     // them are back in place at the end. The first ring turns in
                                     // pitch, while the others hold a pitch of 90 and turn in
                                     // heading and in bank.
                                     const double turn = 360.0 * t * (i + 1) * (i % 2 ? -1.0 : 1.0);
                                     key.pitch = i == 0 ? turn : 90.0;
                                     key.heading = i == 1 ? turn : 0.0;
                                     key.bank = i == 2 ? turn : 0.0;
                                     return key;
                                 })});
    }
    scene.ambientIntensity = 0.2;
    LightItem sun;
    sun.name = "Sun";
    sun.motion = stillMotion({10.0, 8.0, -12.0});
    scene.lights.push_back(sun);
    LightItem glow;
    glow.name = "Glow";
    glow.motion = stillMotion({-8.0, -4.0, -6.0});
    glow.color = {90, 140, 255};
    glow.intensity = 0.7;
    scene.lights.push_back(glow);
    // A single key holds the camera still, so the movement in this scene comes from the planet and
    // its rings.
    scene.camera = {lookingAt({0.0, 3.0, -12.0}, {})};
    scene.zoomFactor = 2.6;
    return scene;
}

} // namespace showmaker
