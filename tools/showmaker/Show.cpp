#include "tools/showmaker/Show.h"

#include "tools/showmaker/LwobWriter.h"
#include "tools/showmaker/LwsWriter.h"
#include "tools/showmaker/Music.h"
#include "tools/showmaker/Path.h"
#include "tools/showmaker/Pictures.h"
#include "tools/showmaker/Random.h"
#include "tools/showmaker/Shapes.h"
#include "tools/showmaker/ShowMusic.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>

namespace showmaker {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::string dataPath(const std::string& name)
{
    return "data\\" + name;
}

Surface plainSurface(const char* name, uint8_t r, uint8_t g, uint8_t b)
{
    Surface surface;
    surface.name = name;
    surface.red = r;
    surface.green = g;
    surface.blue = b;
    return surface;
}

Surface texturedSurface(const char* name, TextureMap map, const char* image, uint16_t axis, double size)
{
    Surface surface = plainSurface(name, 255, 255, 255);
    surface.texture.map = map;
    surface.texture.image = dataPath(image);
    surface.texture.flags = axis;
    surface.texture.size = {size, size, size};
    return surface;
}

// Collects the files of the show as they are described, each object and picture once.
class ContentBuilder {
public:
    void object(const std::string& name, std::shared_ptr<const Mesh> mesh, const Surface& surface)
    {
        if (!named_.insert({name, 0}).second)
            return;
        files_.push_back({name, [mesh, surface](const std::string& path) {
                              const std::vector<uint8_t> bytes = writeLwob(*mesh, surface);
                              return writeBytes(path, std::string(bytes.begin(), bytes.end()));
                          }});
    }
    void scene(const std::string& name, SceneDescription description)
    {
        files_.push_back({name, [description](const std::string& path) { return writeBytes(path, writeLws(description)); }});
    }
    void picture(const std::string& name, std::function<Image()> draw, int quality = 92)
    {
        if (!named_.insert({name, 0}).second)
            return;
        files_.push_back({name, [draw, quality](const std::string& path) { return writeJpeg(draw(), path, quality); }});
    }
    void music(const std::string& name, const MusicPlan& plan)
    {
        files_.push_back({name, [plan](const std::string& path) { return writeMusicMp3(plan, path); }});
    }
    std::vector<ContentFile> take() { return std::move(files_); }

private:
    std::vector<ContentFile> files_;
    std::map<std::string, int> named_;
};

SceneObjectEntry still(const std::string& objectName)
{
    return {dataPath(objectName + ".lwo"), stillMotion()};
}

// Headings of a sequence of keys made continuous, so that interpolation never swings the long
// way round between two keys.
void unwrapHeadings(Motion& motion)
{
    for (size_t i = 1; i < motion.size(); ++i) {
        while (motion[i].heading - motion[i - 1].heading > 180.0)
            motion[i].heading -= 360.0;
        while (motion[i].heading - motion[i - 1].heading < -180.0)
            motion[i].heading += 360.0;
    }
}

// The nebula sky: a sphere seen from inside, far around the scene.
std::shared_ptr<const Mesh> skyMesh()
{
    static const std::shared_ptr<const Mesh> mesh = std::make_shared<Mesh>(sphere(300.0, 24, 12, true));
    return mesh;
}

Surface skySurface()
{
    return texturedSurface("Sky", TextureMap::Spherical, "nebula.jpg", kTextureAxisX, 1.0);
}

// ---------------------------------------------------------------------------------------------
// The main scene: a flight once around a closed loop through five zones, made in four variants
// that differ in their surfaces, lights, flares and fog.
//
//   s 0.0-0.2  an enclosed corridor of metal panels
//   s 0.2-0.4  open: chrome ring gates between stone pillars
//   s 0.4-0.6  a rough rock tube
//   s 0.6-0.8  a bridge across a hall of hills, with planets and glass
//   s 0.8-1.0  a wire cage with rings of energy

constexpr int kMainLastFrame = 1000;
constexpr double kEyeHeight = 1.8;

struct MainMeshes {
    std::shared_ptr<const Mesh> floor, wallsX, wallsZ, roof, crates, gates, pillars, rock, land, glass, cage, energy;
    std::shared_ptr<const Mesh> planets[3];
};

double planetRadius(int i)
{
    const double radii[3] = {3.0, 2.0, 4.5};
    return radii[i];
}

PathFrame planetFrame(int i)
{
    const double where[3] = {0.64, 0.7, 0.76};
    return loopFrame(where[i]);
}

Vec3 planetPlace(int i)
{
    const Vec3 local[3] = {{-11.0, 6.0, 0.0}, {9.0, 4.0, 0.0}, {-14.0, 9.0, 0.0}};
    return planetFrame(i).place(local[i]);
}

MainMeshes buildMainMeshes()
{
    MainMeshes m;
    const auto up = [](Vec3, const PathFrame& frame) { return frame.up; };
    const auto inwardTo = [](double height) {
        return [height](Vec3 centroid, const PathFrame& frame) { return frame.origin + frame.up * height - centroid; };
    };

    m.floor = std::make_shared<Mesh>(sweep({{-3.0, 0.0, 0.0}, {3.0, 0.0, 0.0}}, false, 0.0, 1.0, 500, up));
    // The corridor's walls in pieces of one twentieth of the zone, each piece in the object of
    // the axis its walls face most: a planar projection along that axis shows the panels
    // undistorted. The roof faces straight down and is projected from above.
    Mesh wallsX, wallsZ, roof;
    for (int piece = 0; piece < 20; ++piece) {
        const double s0 = 0.01 * piece, s1 = s0 + 0.01;
        const Vec3 right = loopFrame((s0 + s1) / 2).right;
        Mesh& walls = std::fabs(right.x) >= std::fabs(right.z) ? wallsX : wallsZ;
        walls.append(sweep({{-3.0, 0.0, 0.0}, {-3.0, 4.5, 0.0}}, false, s0, s1, 5, inwardTo(2.2)));
        walls.append(sweep({{3.0, 4.5, 0.0}, {3.0, 0.0, 0.0}}, false, s0, s1, 5, inwardTo(2.2)));
    }
    roof = sweep({{-3.0, 4.5, 0.0}, {3.0, 4.5, 0.0}}, false, 0.0, 0.2, 100, inwardTo(2.2));
    m.wallsX = std::make_shared<Mesh>(std::move(wallsX));
    m.wallsZ = std::make_shared<Mesh>(std::move(wallsZ));
    m.roof = std::make_shared<Mesh>(std::move(roof));

    // Crates stacked between the pillars, square to the world's axes as a cubic map wants them.
    Mesh crates;
    Random random(97);
    for (int k = 0; k < 14; ++k) {
        const PathFrame frame = loopFrame(0.21 + 0.0125 * k + random.range(0.0, 0.004));
        const double side = (k % 2 == 0) ? -1.0 : 1.0;
        const double size = random.range(1.2, 2.2);
        Vec3 base = frame.place({side * random.range(4.6, 5.6), -0.2, 0.0});
        crates.append(box({size, size, size}), base + Vec3{0.0, size / 2, 0.0});
        if (random.uniform() < 0.6) {
            const double top = size * random.range(0.55, 0.8);
            crates.append(box({top, top, top}), base + Vec3{random.range(-0.2, 0.2), size + top / 2, random.range(-0.2, 0.2)});
        }
    }
    m.crates = std::make_shared<Mesh>(std::move(crates));
    m.cage = std::make_shared<Mesh>(
        sweep({{-4.5, -0.5, 0.0}, {-4.5, 5.5, 0.0}, {4.5, 5.5, 0.0}, {4.5, -0.5, 0.0}}, false, 0.8, 1.0, 60, inwardTo(2.5)));

    std::vector<Vec3> tubeSection;
    for (int i = 0; i < 14; ++i) {
        const double a = kTau * i / 14.0;
        // A little uneven, like a tunnel cut through rock.
        const double r = 4.2 + 0.35 * std::sin(3.0 * a) + 0.2 * std::cos(5.0 * a);
        tubeSection.push_back({r * std::cos(a), 2.2 + r * std::sin(a), 0.0});
    }
    m.rock = std::make_shared<Mesh>(sweep(tubeSection, true, 0.4, 0.6, 100, inwardTo(2.2)));

    Mesh gates, pillars, energy;
    const Mesh ring = torus(4.0, 0.3, 20, 6);
    for (int k = 0; k < 20; ++k) {
        const PathFrame frame = loopFrame(0.205 + 0.0095 * k);
        gates.append(placed(ring, frame), frame.up * 2.2);
    }
    const Mesh post = column(0.6, 10.0, 6);
    for (int k = 0; k < 16; ++k) {
        const PathFrame frame = loopFrame(0.2 + 0.0125 * (k + 0.5));
        for (double side : {-7.5, 7.5})
            pillars.append(placed(post, frame), frame.right * side - frame.up * 2.0);
    }
    const Mesh thinRing = torus(3.6, 0.18, 16, 5);
    for (int k = 0; k < 24; ++k) {
        const PathFrame frame = loopFrame(0.805 + 0.0082 * k);
        energy.append(placed(thinRing, frame), frame.up * 2.4);
    }
    m.gates = std::make_shared<Mesh>(std::move(gates));
    m.pillars = std::make_shared<Mesh>(std::move(pillars));
    m.energy = std::make_shared<Mesh>(std::move(energy));

    // Hills around the hall, falling away into a valley under the bridge.
    std::vector<Vec3> valley;
    for (int i = 0; i <= 80; ++i)
        valley.push_back(loopPoint(0.56 + 0.28 * i / 80.0));
    const Vec3 centre = loopPoint(0.7);
    Mesh land = terrain(200.0, 40, [&](double x, double z) {
        const Vec3 at{x + centre.x, 0.0, z + centre.z};
        double nearest = 1e9, floorHeight = 0.0;
        for (const Vec3& p : valley) {
            const double d = std::hypot(p.x - at.x, p.z - at.z);
            if (d < nearest) {
                nearest = d;
                floorHeight = p.y;
            }
        }
        const double hills = 14.0 * fractalNoise((x + 100.0) / 200.0, (z + 100.0) / 200.0, 4, 3, 91);
        const double rise = std::clamp((nearest - 6.0) / 30.0, 0.0, 1.0);
        return floorHeight - 6.0 + rise * rise * hills;
    });
    for (Vec3& p : land.points)
        p = p + Vec3{centre.x, 0.0, centre.z};
    m.land = std::make_shared<Mesh>(std::move(land));

    // Glass panes beside the bridge, seen from both sides. Each stands square to the world axis
    // nearest to facing the path, so that the cubic map projects the glass onto it undistorted.
    Mesh glass;
    for (int k = 0; k < 10; ++k) {
        const PathFrame frame = loopFrame(0.61 + 0.018 * k);
        const double side = (k % 2 == 0) ? -5.0 : 5.0;
        Mesh pane = panel(4.0, 5.0);
        Mesh back = pane;
        for (auto& polygon : back.polygons)
            std::swap(polygon[1], polygon[2]);
        pane.append(back);
        if (std::fabs(frame.right.x) >= std::fabs(frame.right.z))
            for (Vec3& p : pane.points)
                p = {p.z, p.y, p.x};
        glass.append(pane, frame.origin + frame.right * side + Vec3{0.0, 2.5, 0.0});
    }
    m.glass = std::make_shared<Mesh>(std::move(glass));

    for (int i = 0; i < 3; ++i)
        m.planets[i] = std::make_shared<Mesh>(sphere(planetRadius(i), 24, 12));
    return m;
}

const MainMeshes& mainMeshes()
{
    static const MainMeshes meshes = buildMainMeshes();
    return meshes;
}

Motion mainCamera()
{
    Motion camera = sampledMotion(kMainLastFrame, 10, [](double frame) {
        const double s = frame / kMainLastFrame;
        const PathFrame here = loopFrame(s);
        const Vec3 eye = here.place({0.6 * std::sin(kTau * s * 7.0), kEyeHeight + 0.3 * std::sin(kTau * s * 5.0), 0.0});
        const Vec3 ahead = loopFrame(s + 0.008).place({0.0, kEyeHeight, 0.0});
        const Vec3 look = ahead - eye;
        // Lean into the bends.
        const double turn = headingOf(loopFrame(s + 0.01).forward) - headingOf(loopFrame(s - 0.01).forward);
        const double wrapped = std::remainder(turn, 360.0);
        MotionKey key;
        key.position = eye;
        key.heading = headingOf(look);
        key.pitch = pitchOf(look);
        key.bank = std::clamp(-wrapped * 1.5, -15.0, 15.0);
        return key;
    });
    unwrapHeadings(camera);
    return camera;
}

// A light that runs along the loop `lead` ahead of the camera, swaying from side to side.
Motion runnerMotion(double lead, double sway, double height)
{
    return sampledMotion(kMainLastFrame, 10, [=](double frame) {
        const double s = frame / kMainLastFrame + lead;
        MotionKey key;
        key.position = loopFrame(s).place({sway * std::sin(kTau * s * 13.0), height + 0.8 * std::sin(kTau * s * 9.0), 0.0});
        return key;
    });
}

enum class MainVariant { A, B, C, D };

SceneDescription mainScene(ContentBuilder& content, MainVariant variant)
{
    const MainMeshes& m = mainMeshes();
    const bool fog = variant != MainVariant::A;

    Surface floor = texturedSurface("Floor", TextureMap::Planar, "tiles.jpg", kTextureAxisY, 3.0);
    Surface wallsX = texturedSurface("WallsX", TextureMap::Planar, "panel.jpg", kTextureAxisX, 4.0);
    Surface wallsZ = texturedSurface("WallsZ", TextureMap::Planar, "panel.jpg", kTextureAxisZ, 4.0);
    Surface roof = texturedSurface("Roof", TextureMap::Planar, "panel.jpg", kTextureAxisY, 3.0);
    Surface crates = texturedSurface("Crates", TextureMap::Cubic, "panel.jpg", kTextureAxisX, 2.0);
    Surface gates = plainSurface("Chrome", 190, 200, 225);
    gates.smoothing = true;
    Surface pillars = plainSurface("Stone", 170, 150, 130);
    Surface rock = texturedSurface("Rock", TextureMap::Planar, "rock.jpg", kTextureAxisX, 6.0);
    Surface land = plainSurface("Land", 90, 150, 90);
    land.smoothing = true;
    Surface landWire = plainSurface("LandWire", 60, 200, 255);
    landWire.outline = true;
    Surface glass = texturedSurface("Glass", TextureMap::Cubic, "glass.jpg", kTextureAxisX, 2.0);
    glass.transparency = 150;
    Surface glassWire = glass;
    glassWire.name = "GlassWire";
    glassWire.outline = true;
    Surface cage = plainSurface("Cage", 120, 255, 160);
    cage.outline = true;
    Surface energy = plainSurface("Energy", 80, 220, 255);
    energy.transparency = 170;
    energy.outline = true;
    Surface planet = texturedSurface("Planet", TextureMap::Spherical, "planet.jpg", kTextureAxisX, 1.0);
    Surface smoothPlanet = planet;
    smoothPlanet.name = "SmoothPlanet";
    smoothPlanet.smoothing = true;

    content.object("floor.lwo", m.floor, floor);
    // In the rocky variant the corridor is hewn from rock, and the walls facing z carry the
    // surface the timeline turns the texture of (the first object named Rock is the one turned).
    const bool rocky = variant == MainVariant::B;
    if (rocky) {
        wallsX = texturedSurface("RockWalls", TextureMap::Planar, "rock.jpg", kTextureAxisX, 6.0);
        wallsZ = texturedSurface("Rock", TextureMap::Planar, "rock.jpg", kTextureAxisZ, 6.0);
    }
    const std::string wallsXName = rocky ? "rockwallsx" : "wallsx";
    const std::string wallsZName = rocky ? "rockwallsz" : "wallsz";
    content.object(wallsXName + ".lwo", m.wallsX, wallsX);
    content.object(wallsZName + ".lwo", m.wallsZ, wallsZ);
    content.object("roof.lwo", m.roof, roof);
    content.object("crates.lwo", m.crates, crates);
    content.object("gates.lwo", m.gates, gates);
    content.object("pillars.lwo", m.pillars, pillars);
    content.object("rock.lwo", m.rock, rock);
    content.object("cage.lwo", m.cage, cage);
    content.object("energy.lwo", m.energy, energy);

    SceneDescription scene;
    scene.lastFrame = kMainLastFrame;
    scene.objects = {still("floor"), still(wallsXName), still(wallsZName), still("roof"), still("crates"), still("gates"), still("pillars"), still("rock"), still("cage"),
                     still("energy")};

    // Without fog the open zones look out into space: the stars scene's nebula sky around it all.
    if (variant == MainVariant::A) {
        content.object("sky.lwo", skyMesh(), skySurface());
        scene.objects.push_back(still("sky"));
    }

    const bool wire = variant == MainVariant::C;
    content.object(wire ? "landwire.lwo" : "land.lwo", m.land, wire ? landWire : land);
    scene.objects.push_back(still(wire ? "landwire" : "land"));
    content.object(wire ? "glasswire.lwo" : "glass.lwo", m.glass, wire ? glassWire : glass);
    scene.objects.push_back(still(wire ? "glasswire" : "glass"));

    // The planets turn about their poles and drift up and down.
    const bool smooth = variant == MainVariant::D;
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::string(smooth ? "planets" : "planet") + std::to_string(i + 1);
        content.object(name + ".lwo", m.planets[i], smooth ? smoothPlanet : planet);
        const Vec3 centre = planetPlace(i);
        const double turns = (i + 1) * 2.0;
        scene.objects.push_back({dataPath(name + ".lwo"), sampledMotion(kMainLastFrame, 10, [=](double frame) {
                                     MotionKey key;
                                     const double t = frame / kMainLastFrame;
                                     key.position = centre + Vec3{0.0, 1.5 * std::sin(kTau * t * (4 + i)), 0.0};
                                     key.pitch = 360.0 * turns * t;
                                     key.heading = 30.0 * i;
                                     return key;
                                 })});
    }

    scene.ambient = {255, 255, 255};
    scene.ambientIntensity = 0.22;

    SceneLightEntry sun;
    sun.name = "Sun";
    sun.motion = stillMotion({40.0, 140.0, -60.0});
    sun.color = {255, 240, 215};
    sun.intensity = fog ? 0.55 : 0.7;
    scene.lights.push_back(sun);

    SceneLightEntry runner;
    runner.name = "Runner";
    runner.motion = runnerMotion(0.014, 1.5, 3.0);
    runner.color = {90, 200, 255};
    runner.intensity = 1.8;
    runner.range = 14.0;
    runner.flare = (variant == MainVariant::B || variant == MainVariant::D) ? 0.35 : 0.0;
    scene.lights.push_back(runner);

    SceneLightEntry chaser;
    chaser.name = "Chaser";
    chaser.motion = runnerMotion(0.035, 2.0, 2.5);
    chaser.color = {255, 150, 60};
    chaser.intensity = 1.8;
    chaser.range = 14.0;
    chaser.flare = fog ? 0.3 : 0.0;
    scene.lights.push_back(chaser);

    SceneLightEntry beacon;
    beacon.name = "Beacon";
    beacon.motion = sampledMotion(kMainLastFrame, 10, [](double frame) {
        MotionKey key;
        const double a = kTau * frame / 125.0;
        key.position = loopFrame(0.7).place({12.0 * std::cos(a), 14.0, 12.0 * std::sin(a)});
        return key;
    });
    beacon.color = {255, 80, 200};
    beacon.intensity = 2.0;
    beacon.range = 40.0;
    beacon.flare = (variant == MainVariant::B || variant == MainVariant::D) ? 0.8 : 0.0;
    scene.lights.push_back(beacon);

    SceneLightEntry sweeper;
    sweeper.name = "Sweeper";
    sweeper.motion = sampledMotion(kMainLastFrame, 10, [](double frame) {
        MotionKey key;
        const double a = kTau * frame / 100.0;
        key.position = loopFrame(0.3 + 0.08 * std::sin(kTau * frame / kMainLastFrame)).place({9.0 * std::cos(a), 5.0, 9.0 * std::sin(a)});
        return key;
    });
    sweeper.color = {200, 220, 255};
    sweeper.intensity = 1.5;
    sweeper.range = 18.0;
    sweeper.flare = variant == MainVariant::D ? 0.5 : 0.0;
    scene.lights.push_back(sweeper);

    scene.camera = mainCamera();
    scene.zoomFactor = 3.2;
    switch (variant) {
    case MainVariant::A:
        break;
    case MainVariant::B:
        scene.fogDistance = 70.0;
        scene.fogColor = {40, 20, 12};
        break;
    case MainVariant::C:
        scene.fogDistance = 80.0;
        scene.fogColor = {6, 16, 42};
        break;
    case MainVariant::D:
        scene.fogDistance = 70.0;
        scene.fogColor = {30, 6, 36};
        break;
    }
    return scene;
}

// ---------------------------------------------------------------------------------------------
// The orb: a turning planet inside a wire ring and a glowing shell, with moons, seen from a
// camera circling it. Everything repeats every 360 frames, so any speed and offset loops cleanly.

constexpr int kOrbLastFrame = 360;

SceneDescription orbScene(ContentBuilder& content)
{
    Surface core = texturedSurface("OrbCore", TextureMap::Spherical, "planet.jpg", kTextureAxisX, 1.0);
    core.smoothing = true;
    Surface ring = plainSurface("OrbRing", 120, 220, 255);
    ring.outline = true;
    Surface shell = plainSurface("OrbShell", 150, 60, 25);
    shell.outline = true;
    shell.transparency = 220;
    content.object("orbcore.lwo", std::make_shared<Mesh>(sphere(2.0, 32, 16)), core);
    content.object("orbring.lwo", std::make_shared<Mesh>(torus(3.4, 0.12, 48, 6)), ring);
    content.object("orbshell.lwo", std::make_shared<Mesh>(sphere(4.6, 16, 8)), shell);

    SceneDescription scene;
    scene.lastFrame = kOrbLastFrame;
    const auto spin = [](double pitchTurns, double headingTurns, double bank) {
        return sampledMotion(kOrbLastFrame, 10, [=](double frame) {
            MotionKey key;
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
        scene.objects.push_back({dataPath(name + ".lwo"), sampledMotion(kOrbLastFrame, 5, [i](double frame) {
                                     MotionKey key;
                                     const double a = kTau * (frame / kOrbLastFrame) * (i + 1) + i * 2.1;
                                     const double tilt = 0.4 * (i - 1);
                                     const double r = 5.4 + 0.35 * i;
                                     key.position = {r * std::cos(a), r * std::sin(a) * tilt, r * std::sin(a)};
                                     return key;
                                 })});
    }
    scene.ambient = {255, 255, 255};
    scene.ambientIntensity = 0.15;
    // The key light circles with the camera, a little ahead of it, so the planet's day side faces
    // the view.
    SceneLightEntry sun;
    sun.name = "Key";
    sun.motion = sampledMotion(kOrbLastFrame, 10, [](double frame) {
        const double a = kTau * frame / kOrbLastFrame + 0.7;
        MotionKey key;
        key.position = {20.0 * std::sin(a), 10.0, -20.0 * std::cos(a)};
        return key;
    });
    sun.intensity = 0.9;
    scene.lights.push_back(sun);
    SceneLightEntry ember;
    ember.name = "Ember";
    ember.motion = sampledMotion(kOrbLastFrame, 10, [](double frame) {
        MotionKey key;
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
        MotionKey key;
        key.position = {11.5 * std::sin(a), 3.5 * std::sin(2.0 * a), -11.5 * std::cos(a)};
        const Vec3 look = key.position * -1.0;
        key.heading = headingOf(look);
        key.pitch = pitchOf(look);
        return key;
    });
    unwrapHeadings(scene.camera);
    scene.zoomFactor = 3.0;
    return scene;
}

// ---------------------------------------------------------------------------------------------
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

SceneDescription starsScene(ContentBuilder& content)
{
    Surface white = plainSurface("StarsWhite", 235, 240, 255);
    Surface warm = plainSurface("StarsWarm", 255, 220, 170);
    Surface giant = texturedSurface("Giant", TextureMap::Spherical, "planet.jpg", kTextureAxisX, 1.0);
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

    SceneDescription scene;
    scene.lastFrame = kStarsLastFrame;
    const Vec3 giantAt{70.0, -18.0, 170.0};
    scene.objects = {still("sky"), still("starswhite"), still("starswarm")};
    scene.objects.push_back({dataPath("giant.lwo"), sampledMotion(kStarsLastFrame, 20, [=](double frame) {
                                 MotionKey key;
                                 key.position = giantAt;
                                 key.pitch = -frame * 0.5;
                                 key.bank = 20.0;
                                 return key;
                             })});
    scene.objects.push_back({dataPath("rings.lwo"), sampledMotion(kStarsLastFrame, 20, [=](double frame) {
                                 MotionKey key;
                                 key.position = giantAt;
                                 key.pitch = 75.0;
                                 key.heading = 20.0 + frame * 0.05;
                                 key.bank = 10.0;
                                 return key;
                             })});
    scene.ambient = {255, 255, 255};
    scene.ambientIntensity = 0.2;

    SceneLightEntry fill;
    fill.name = "Fill"; // at the middle of the field: lights the sky and the stars' faces fully
    fill.motion = stillMotion();
    fill.intensity = 0.85;
    scene.lights.push_back(fill);
    SceneLightEntry sun;
    sun.name = "Sun";
    sun.motion = stillMotion({-70.0, 45.0, 230.0});
    sun.color = {255, 225, 180};
    sun.intensity = 1.0;
    sun.flare = 3.0;
    scene.lights.push_back(sun);

    scene.camera = sampledMotion(kStarsLastFrame, 10, [](double frame) {
        const double t = frame / kStarsLastFrame;
        MotionKey key;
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

// A black scene: nothing to draw, cleared to black.
SceneDescription blackScene()
{
    SceneDescription scene;
    scene.lastFrame = 100;
    SceneLightEntry light;
    light.motion = stillMotion({0.0, 10.0, -10.0});
    scene.lights.push_back(light);
    scene.camera = stillMotion({0.0, 0.0, -10.0});
    return scene;
}

} // namespace

std::vector<ContentFile> showContent(int musicTicks)
{
    ContentBuilder content;
    content.scene("black.lws", blackScene());
    content.scene("tunnel.lws", mainScene(content, MainVariant::A));
    content.scene("tunnelb.lws", mainScene(content, MainVariant::B));
    content.scene("tunnelc.lws", mainScene(content, MainVariant::C));
    content.scene("tunneld.lws", mainScene(content, MainVariant::D));
    content.scene("orb.lws", orbScene(content));
    content.scene("stars.lws", starsScene(content));

    content.picture("panel.jpg", panelTexture);
    content.picture("tiles.jpg", tileTexture);
    content.picture("rock.jpg", rockTexture);
    content.picture("planet.jpg", planetTexture);
    content.picture("nebula.jpg", nebulaTexture);
    content.picture("glass.jpg", glassTexture);
    content.picture("lens.jpg", lensFlare);

    content.picture("black.jpg", blackPicture);
    content.picture("maskleft.jpg", leftMask);
    content.picture("maskright.jpg", rightMask);
    content.picture("endtitle.jpg", endTitle);
    content.picture("endtitlea.jpg", endTitleMask);

    content.music("sarvelin.mp3", showMusicPlan(musicTicks));
    return content.take();
}

} // namespace showmaker
