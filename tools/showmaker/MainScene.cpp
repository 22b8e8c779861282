/*
 * Builds the meshes of a flight scene once and dresses them differently for each variant. Nearly
 * everything is placed by a position s along the loop, from 0 to 1, which loopFrame turns into a
 * local frame; the camera and two of the lights move by letting s grow with the frame number.
 * mainScene hands each mesh with a surface to the ContentBuilder under a file name and lists that
 * name in the scene's objects, so the two must agree. Lights, camera and fog follow.
 */
#include "tools/showmaker/ShowScenes.h"

#include "tools/showmaker/Path.h"
#include "tools/showmaker/Random.h"
#include "tools/showmaker/Shapes.h"

#include <cmath>
#include <numbers>

namespace showmaker {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// The main scene: a flight once around a closed loop through five zones, made in four variants
// that differ in their surfaces, lights, flares and fog.
//
//   s 0.0-0.2  an enclosed corridor of metal panels
//   s 0.2-0.4  open: chrome ring gates between stone pillars
//   s 0.4-0.6  a rough rock tube
//   s 0.6-0.8  a bridge across a hall of hills, with planets and glass
//   s 0.8-1.0  a wire cage with rings of energy

constexpr int kMainLastFrame = 1000;
// Height of the eye above the path, before the camera's bobbing.
constexpr double kEyeHeight = 1.8;

// Shared and constant, because the variants use the same geometry under different surfaces. wallsX
// and wallsZ are named after the world axis their walls mostly face.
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
    // Offsets in the frame of the planet's own place on the loop: x to the side, y up. They keep
    // the spheres clear of the bridge: the second has its centre 9 to the side and a radius of 2,
    // so it comes no nearer than 7 in that frame.
    const Vec3 local[3] = {{-11.0, 6.0, 0.0}, {9.0, 4.0, 0.0}, {-14.0, 9.0, 0.0}};
    return planetFrame(i).place(local[i]);
}

MainMeshes buildMainMeshes()
{
    MainMeshes m;
    const auto up = [](Vec3, const PathFrame& frame) { return frame.up; };
    // Makes a function giving the direction from a piece's centroid to a point `height` above the
    // path, which is the inside of a corridor, tube or cage around it.
    const auto inwardTo = [](double height) {
        return [height](Vec3 centroid, const PathFrame& frame) { return frame.origin + frame.up * height - centroid; };
    };

    // 500 steps around the whole loop are 0.002 of s each. The corridor's walls (5 steps per
    // 0.01), its roof and the rock tube (100 per 0.2) use the same step, so their edges follow the
    // floor's bends at the same places. Change these counts together.
    m.floor = std::make_shared<Mesh>(sweep({{-3.0, 0.0, 0.0}, {3.0, 0.0, 0.0}}, false, 0.0, 1.0, 500, up));
    // The corridor's walls in pieces of one twentieth of the zone, each piece in the object of
    // the axis its walls face most: a planar projection along that axis shows the panels
    // undistorted. The roof faces straight down and is projected from above.
    Mesh wallsX, wallsZ, roof;
    for (int piece = 0; piece < 20; ++piece) {
        const double s0 = 0.01 * piece, s1 = s0 + 0.01;
        // The direction at the piece's middle decides for both of its walls, and a tie goes to
        // wallsX.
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
    // The fixed seed gives the same crates on each run. The draws come from one sequence, so one
    // more or one less shifts all the crates after it.
    Random random(97);
    for (int k = 0; k < 14; ++k) {
        const PathFrame frame = loopFrame(0.21 + 0.0125 * k + random.range(0.0, 0.004));
        const double side = (k % 2 == 0) ? -1.0 : 1.0;
        const double size = random.range(1.2, 2.2);
        // The distance keeps crates off the floor, which ends 3.0 from the path's middle. Even
        // turned 45 degrees to the path, the widest crate reaches 2.2 * 0.707 = 1.56 from its
        // centre, and 4.6 - 1.56 = 3.04.
        Vec3 base = frame.place({side * random.range(4.6, 5.6), -0.2, 0.0});
        crates.append(box({size, size, size}), base + Vec3{0.0, size / 2, 0.0});
        if (random.uniform() < 0.6) {
            const double top = size * random.range(0.55, 0.8);
            // The smaller crate's centre lies half its own height above the lower one's top: with
            // sizes 2.0 and 1.2 that is 2.0 + 0.6 = 2.6 over the base.
            crates.append(box({top, top, top}), base + Vec3{random.range(-0.2, 0.2), size + top / 2, random.range(-0.2, 0.2)});
        }
    }
    m.crates = std::make_shared<Mesh>(std::move(crates));
    // The section is not closed, so its four points make two walls and a top, with nothing under
    // the floor.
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
        // The gates stand from s = 0.205 to 0.205 + 0.0095 * 19 = 0.3855, inside the open zone. A
        // new count or spacing has to keep them there.
        const PathFrame frame = loopFrame(0.205 + 0.0095 * k);
        gates.append(placed(ring, frame), frame.up * 2.2);
    }
    const Mesh post = column(0.6, 10.0, 6);
    for (int k = 0; k < 16; ++k) {
        // The half step puts the pairs of pillars in the middle of 16 equal parts of the zone,
        // from s = 0.20625 to 0.39375, so none stands on a border.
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
    // The samples reach from s = 0.56 to 0.84, past both ends of the bridge zone, so the land also
    // follows the path where it enters and leaves the hall.
    for (int i = 0; i <= 80; ++i)
        valley.push_back(loopPoint(0.56 + 0.28 * i / 80.0));
    const Vec3 centre = loopPoint(0.7);
    // The height function gets x and z relative to the terrain's middle, so it adds centre before
    // comparing them with the path. The finished points are moved by the same amount below; their
    // heights are left alone, being taken from the path's own heights already.
    Mesh land = terrain(200.0, 40, [&](double x, double z) {
        const Vec3 at{x + centre.x, 0.0, z + centre.z};
        double nearest = 1e9, floorHeight = 0.0;
        for (const Vec3& p : valley) {
            const double d = std::hypot(p.x - at.x, p.z - at.z);
            // Distance is measured on the ground plan only, and the height comes from the nearest
            // sample of the path.
            if (d < nearest) {
                nearest = d;
                floorHeight = p.y;
            }
        }
        const double hills = 14.0 * fractalNoise((x + 100.0) / 200.0, (z + 100.0) / 200.0, 4, 3, 91);
        // Land within 6 of the path stays flat, 6 below it, and the hills have their full height
        // from 36 on. At 21 the rise is 15 / 30 = 0.5, squared 0.25, so a quarter of the hill is
        // added; squaring makes the slope begin gently.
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
        // Swapping two corners turns a triangle's winding round: 0, 1, 2 becomes 0, 2, 1 and faces
        // the other way. Front and back lie in the same plane.
        for (auto& polygon : back.polygons)
            std::swap(polygon[1], polygon[2]);
        pane.append(back);
        // Where the path's right points mostly along x, exchanging x and z turns the pane to face
        // along x. The exchange also mirrors the pane and so flips which side each face looks to,
        // which does no harm because it has both.
        if (std::fabs(frame.right.x) >= std::fabs(frame.right.z))
            for (Vec3& p : pane.points)
                p = {p.z, p.y, p.x};
        glass.append(pane, frame.origin + frame.right * side + Vec3{0.0, 2.5, 0.0});
    }
    m.glass = std::make_shared<Mesh>(std::move(glass));

    // The planets are made around the origin and carried to their places by their motion keys; the
    // other meshes built here already have their points in world positions.
    for (int i = 0; i < 3; ++i)
        m.planets[i] = std::make_shared<Mesh>(sphere(planetRadius(i), 24, 12));
    return m;
}

const MainMeshes& mainMeshes()
{
    // Built at the first call and kept until the program ends, so later variants reuse the same
    // meshes.
    static const MainMeshes meshes = buildMainMeshes();
    return meshes;
}

Motion mainCamera()
{
    Motion camera = sampledMotion(kMainLastFrame, 10, [](double frame) {
        const double s = frame / kMainLastFrame;
        const PathFrame here = loopFrame(s);
        // The sway makes 7 and the bobbing 5 full waves per lap. Whole numbers bring both back to
        // their starting values at s = 1, so the flight ends where it began. The eye stays between
        // 1.5 and 2.1 above the path.
        const Vec3 eye = here.place({0.6 * std::sin(kTau * s * 7.0), kEyeHeight + 0.3 * std::sin(kTau * s * 5.0), 0.0});
        // The camera looks at a point on the path's middle a little ahead. This and the turn below
        // pass s a little under 0 at the start and over 1 at the end, so loopFrame has to take
        // such values as going round the loop.
        const Vec3 ahead = loopFrame(s + 0.008).place({0.0, kEyeHeight, 0.0});
        const Vec3 look = ahead - eye;
        // Lean into the bends.
        const double turn = headingOf(loopFrame(s + 0.01).forward) - headingOf(loopFrame(s - 0.01).forward);
        // Brings the difference into -180 to 180 where the heading jumps: from 179 to -179 the raw
        // turn is -358, and the remainder is 2. The bank is then -3 degrees, and it reaches its
        // limit of 15 at a turn of 10.
        const double wrapped = std::remainder(turn, 360.0);
        Key key;
        key.position = eye;
        key.heading = headingOf(look);
        key.pitch = pitchOf(look);
        key.bank = std::clamp(-wrapped * 1.5, -15.0, 15.0);
        return key;
    });
    // The headings come from separate directions, so neighbouring keys may jump by a full turn,
    // and moving between such keys would spin the camera almost all the way round.
    unwrapHeadings(camera);
    return camera;
}

// A light that runs along the loop `lead` ahead of the camera, swaying from side to side.
Motion runnerMotion(double lead, double sway, double height)
{
    return sampledMotion(kMainLastFrame, 10, [=](double frame) {
        // A lead of 0.014 is 14 of the 1000 frames: the camera passes the same s that much later.
        // Sway and height make 13 and 9 whole waves per lap, so the light's path closes as well.
        const double s = frame / kMainLastFrame + lead;
        Key key;
        key.position = loopFrame(s).place({sway * std::sin(kTau * s * 13.0), height + 0.8 * std::sin(kTau * s * 9.0), 0.0});
        return key;
    });
}

} // namespace

lightwave::Scene mainScene(ContentBuilder& content, MainVariant variant)
{
    const MainMeshes& m = mainMeshes();
    // Variants B, C and D have fog. This choice dims the sun and lights the chaser's flare, while
    // the distances are set in the switch at the end; a new variant has to agree in both places.
    const bool fog = variant != MainVariant::A;

    Surface floor = texturedSurface("Floor", Projection::Planar, "tiles.jpg", textureAxisY, 3.0);
    Surface wallsX = texturedSurface("WallsX", Projection::Planar, "panel.jpg", textureAxisX, 4.0);
    Surface wallsZ = texturedSurface("WallsZ", Projection::Planar, "panel.jpg", textureAxisZ, 4.0);
    Surface roof = texturedSurface("Roof", Projection::Planar, "panel.jpg", textureAxisY, 3.0);
    Surface crates = texturedSurface("Crates", Projection::Cubic, "panel.jpg", textureAxisX, 2.0);
    Surface gates = plainSurface("Chrome", 190, 200, 225);
    gates.smoothing = true;
    Surface pillars = plainSurface("Stone", 170, 150, 130);
    Surface rock = texturedSurface("Rock", Projection::Planar, "rock.jpg", textureAxisX, 6.0);
    Surface land = plainSurface("Land", 90, 150, 90);
    land.smoothing = true;
    Surface landWire = plainSurface("LandWire", 60, 200, 255);
    landWire.outline = true;
    Surface glass = texturedSurface("Glass", Projection::Cubic, "glass.jpg", textureAxisX, 2.0);
    glass.transparency = 150;
    // A copy keeps the texture and the transparency set just above, so it must be taken after
    // them. The smooth planet is made in the same way.
    Surface glassWire = glass;
    glassWire.name = "GlassWire";
    glassWire.outline = true;
    Surface cage = plainSurface("Cage", 120, 255, 160);
    cage.outline = true;
    Surface energy = plainSurface("Energy", 80, 220, 255);
    energy.transparency = 170;
    energy.outline = true;
    Surface planet = texturedSurface("Planet", Projection::Spherical, "planet.jpg", textureAxisX, 1.0);
    Surface smoothPlanet = planet;
    smoothPlanet.name = "SmoothPlanet";
    smoothPlanet.smoothing = true;

    content.object("floor.lwo", m.floor, floor);
    // In the rocky variant the corridor is hewn from rock, and the walls facing z carry the
    // surface the timeline turns the texture of (the first object named Rock is the one turned).
    const bool rocky = variant == MainVariant::B;
    if (rocky) {
        wallsX = texturedSurface("RockWalls", Projection::Planar, "rock.jpg", textureAxisX, 6.0);
        wallsZ = texturedSurface("Rock", Projection::Planar, "rock.jpg", textureAxisZ, 6.0);
    }
    // The object file holds its surface, so the same mesh with another surface needs a file name
    // of its own. The files whose names do not vary get the same mesh and surface in each variant.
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

    lightwave::Scene scene;
    scene.lastFrame = kMainLastFrame;
    // The order matters in the rocky variant: its z walls stand before the rock tube, whose
    // surface is also named Rock, and so are the first object of that name.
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
        // The planets make 2, 4 and 6 turns per flight. The angle grows on without being wrapped,
        // up to 2160 degrees for the third, so movement between keys keeps its direction; whole
        // turns and whole waves of drift end as they began.
        const double turns = (i + 1) * 2.0;
        scene.objects.push_back({dataPath(name + ".lwo"), sampledMotion(kMainLastFrame, 10, [=](double frame) {
                                     Key key;
                                     const double t = frame / kMainLastFrame;
                                     key.position = centre + Vec3{0.0, 1.5 * std::sin(kTau * t * (4 + i)), 0.0};
                                     key.pitch = 360.0 * turns * t;
                                     key.heading = 30.0 * i;
                                     return key;
                                 })});
    }

    scene.ambient = {255, 255, 255};
    scene.ambientIntensity = 0.22;

    LightItem sun;
    sun.name = "Sun";
    sun.motion = stillMotion({40.0, 140.0, -60.0});
    sun.color = {255, 240, 215};
    sun.intensity = fog ? 0.55 : 0.7;
    scene.lights.push_back(sun);

    LightItem runner;
    runner.name = "Runner";
    runner.motion = runnerMotion(0.014, 1.5, 3.0);
    runner.color = {90, 200, 255};
    runner.intensity = 1.8;
    runner.range = 14.0;
    // Flares differ by variant: A has none, C has the chaser's alone, B has those of runner,
    // chaser and beacon, and D adds the sweeper's.
    runner.flare = (variant == MainVariant::B || variant == MainVariant::D) ? 0.35 : 0.0;
    scene.lights.push_back(runner);

    LightItem chaser;
    chaser.name = "Chaser";
    chaser.motion = runnerMotion(0.035, 2.0, 2.5);
    chaser.color = {255, 150, 60};
    chaser.intensity = 1.8;
    chaser.range = 14.0;
    chaser.flare = fog ? 0.3 : 0.0;
    scene.lights.push_back(chaser);

    LightItem beacon;
    beacon.name = "Beacon";
    beacon.motion = sampledMotion(kMainLastFrame, 10, [](double frame) {
        Key key;
        // One circle takes 125 frames, so 1000 frames hold exactly 8 and the beacon ends where it
        // started. The sweeper below makes 10 circles of 100 frames.
        const double a = kTau * frame / 125.0;
        key.position = loopFrame(0.7).place({12.0 * std::cos(a), 14.0, 12.0 * std::sin(a)});
        return key;
    });
    beacon.color = {255, 80, 200};
    beacon.intensity = 2.0;
    beacon.range = 40.0;
    beacon.flare = (variant == MainVariant::B || variant == MainVariant::D) ? 0.8 : 0.0;
    scene.lights.push_back(beacon);

    LightItem sweeper;
    sweeper.name = "Sweeper";
    sweeper.motion = sampledMotion(kMainLastFrame, 10, [](double frame) {
        Key key;
        const double a = kTau * frame / 100.0;
        // The circle's centre itself swings once per flight between s = 0.22 and 0.38, which keeps
        // it within the open zone of gates and pillars.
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
    // Leaves the fog fields as the scene was created with them; it is the one variant for which
    // `fog` is false.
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

} // namespace showmaker
