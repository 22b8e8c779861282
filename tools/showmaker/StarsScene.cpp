#include "tools/showmaker/ShowScenes.h"

#include "tools/showmaker/Path.h"
#include "tools/showmaker/Random.h"
#include "tools/showmaker/Shapes.h"

#include <cmath>
#include <numbers>

namespace showmaker {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// The stars: a slow drift through a field of stars under a nebula sky, past a ringed planet and
// a bright sun with a lens flare. The fog is black and far away: it dims the farthest stars
// a little and lets the sun's flare glow.

constexpr int kStarsLastFrame = 240;

Mesh starField(int count, uint32_t seed)
{
    Random random(seed);
    Mesh mesh;
    for (int i = 0; i < count; ++i) {
        // A direction uniformly over the sphere, a distance in the shell.
        const double y = random.range(-1.0, 1.0), a = random.range(0.0, kTau);
        const double r = random.range(40.0, 260.0);
        const Vec3 direction{std::sqrt(1.0 - y * y) * std::cos(a), y, std::sqrt(1.0 - y * y) * std::sin(a)};
        const Vec3 centre = direction * r;
        const double size = 0.25 + 0.5 * random.uniform() * r / 260.0;
        const Vec3 side = normalize(cross(direction, std::fabs(y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
        const Vec3 up = cross(side, direction);
        const int p0 = mesh.addPoint(centre + up * size);
        const int p1 = mesh.addPoint(centre + side * (size * 0.87) - up * (size * 0.5));
        const int p2 = mesh.addPoint(centre - side * (size * 0.87) - up * (size * 0.5));
        addTriangleFacing(mesh, p0, p1, p2, direction * -1.0); // towards the middle of the field
    }
    return mesh;
}

} // namespace

lightwave::Scene starsScene(ContentBuilder& content)
{
    Surface white = plainSurface("StarsWhite", 235, 240, 255);
    Surface warm = plainSurface("StarsWarm", 255, 220, 170);
    Surface giant = texturedSurface("Giant", Projection::Spherical, "planet.jpg", textureAxisX, 1.0);
    Surface rings = plainSurface("Rings", 220, 190, 150);
    rings.transparency = 110;
    content.object("sky.lwo", skyMesh(), skySurface());
    content.object("starswhite.lwo", std::make_shared<Mesh>(starField(1100, 7)), white);
    content.object("starswarm.lwo", std::make_shared<Mesh>(starField(500, 8)), warm);
    content.object("giant.lwo", std::make_shared<Mesh>(sphere(25.0, 32, 16)), giant);
    Mesh ringMesh = torus(42.0, 6.0, 64, 3);
    for (Vec3& p : ringMesh.points)
        p.z *= 0.08; // flatten the ring's tube into a band
    Mesh band = ringMesh;
    for (auto& polygon : band.polygons)
        std::swap(polygon[1], polygon[2]);
    ringMesh.append(band); // seen from above and below
    content.object("rings.lwo", std::make_shared<Mesh>(std::move(ringMesh)), rings);

    lightwave::Scene scene;
    scene.lastFrame = kStarsLastFrame;
    const Vec3 giantAt{70.0, -18.0, 170.0};
    scene.objects = {still("sky"), still("starswhite"), still("starswarm")};
    scene.objects.push_back({dataPath("giant.lwo"), sampledMotion(kStarsLastFrame, 20, [=](double frame) {
                                 Key key;
                                 key.position = giantAt;
                                 key.pitch = -frame * 0.5;
                                 key.bank = 20.0;
                                 return key;
                             })});
    scene.objects.push_back({dataPath("rings.lwo"), sampledMotion(kStarsLastFrame, 20, [=](double frame) {
                                 Key key;
                                 key.position = giantAt;
                                 key.pitch = 75.0;
                                 key.heading = 20.0 + frame * 0.05;
                                 key.bank = 10.0;
                                 return key;
                             })});
    scene.ambient = {255, 255, 255};
    scene.ambientIntensity = 0.2;

    LightItem fill;
    fill.name = "Fill"; // at the middle of the field: lights the sky and the stars' faces fully
    fill.motion = stillMotion();
    fill.intensity = 0.85;
    scene.lights.push_back(fill);
    LightItem sun;
    sun.name = "Sun";
    sun.motion = stillMotion({-70.0, 45.0, 230.0});
    sun.color = {255, 225, 180};
    sun.intensity = 1.0;
    sun.flare = 3.0;
    scene.lights.push_back(sun);

    scene.camera = sampledMotion(kStarsLastFrame, 10, [](double frame) {
        const double t = frame / kStarsLastFrame;
        Key key;
        key.position = {6.0 * std::sin(kTau * t * 0.5), 3.0 * t, -40.0 + 110.0 * t};
        key.heading = 2.0 + 22.0 * t;
        key.pitch = 3.0 - 4.0 * t;
        key.bank = 6.0 * std::sin(kTau * t * 0.5);
        return key;
    });
    scene.zoomFactor = 3.2;
    scene.fogDistance = 1000.0;
    return scene;
}

} // namespace showmaker
