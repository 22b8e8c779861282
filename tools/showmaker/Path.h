#pragma once
// The closed flight path of the main scene, and tools to lay geometry and motion along it.
//
// The path is one loop around the scene's centre, rising and falling a little; a parameter s
// from 0 to 1 runs once around it. A frame on the path has its origin on the path (floor level),
// its forward axis along the path, its right axis level and its up axis completing them.

#include "tools/showmaker/LightWaveTerms.h"
#include "tools/showmaker/Mesh.h"

#include <functional>

namespace showmaker {

Vec3 cross(Vec3 a, Vec3 b);
double dot(Vec3 a, Vec3 b);
Vec3 normalize(Vec3 v);
double length(Vec3 v);

struct PathFrame {
    Vec3 origin, forward, right, up;
    // A point given in the frame's axes (x right, y up, z forward) in world space.
    Vec3 place(Vec3 local) const { return origin + right * local.x + up * local.y + forward * local.z; }
};

// The point of the loop at s (any real; the loop repeats every 1).
Vec3 loopPoint(double s);
PathFrame loopFrame(double s);
// The loop's length in LightWave units.
double loopLength();

// Sweeps a cross-section (points in the frame's x-y plane) along the loop from s0 to s1 in
// `segments` steps. A closed cross-section joins its last point to its first. Each quad faces
// along facing(centroid, frame) (for example towards the path for a tunnel).
using Facing = std::function<Vec3(Vec3 centroid, const PathFrame& frame)>;
Mesh sweep(const std::vector<Vec3>& section, bool closed, double s0, double s1, int segments, const Facing& facing);

// A mesh given in a frame's axes, moved into world space.
Mesh placed(const Mesh& mesh, const PathFrame& frame);

// A still item's single key at frame 0.
Motion stillMotion(Vec3 position = {}, double heading = 0.0, double pitch = 0.0, double bank = 0.0);

// Keys every `step` frames from 0 to lastFrame (both included) from a function of the frame.
Motion sampledMotion(int lastFrame, int step, const std::function<Key(double frame)>& at);

// Heading and pitch (degrees) that look along a direction, LightWave style: heading 0 looks
// along +z and grows towards +x; positive pitch looks down.
double headingOf(Vec3 direction);
double pitchOf(Vec3 direction);

} // namespace showmaker
