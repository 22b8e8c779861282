/*
 * Defines the flight loop and derives geometry and motion keys from it. loopPoint alone holds the
 * loop's shape: loopFrame takes its direction from neighbouring points, loopLength adds up short
 * chords, and sweep sets a cross-section into successive frames and joins them with triangles.
 * Nothing is stored between calls, so a change to loopPoint reaches all of them at once.
 */
#include "tools/showmaker/Path.h"

#include "tools/showmaker/Shapes.h"

#include <cmath>
#include <numbers>

namespace showmaker {

namespace {
constexpr double kTau = 2.0 * std::numbers::pi;
constexpr double kRadius = 150.0;
} // namespace

Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double length(Vec3 v)
{
    return std::sqrt(dot(v, v));
}

Vec3 normalize(Vec3 v)
{
    const double l = length(v);
    // A zero vector comes back unchanged instead of being divided by zero.
    return l > 0.0 ? v * (1.0 / l) : v;
}

Vec3 loopPoint(double s)
{
    // Only whole multiples of this angle are used below, which is what closes the loop at s = 1.
    // The horizontal distance from the centre runs from 172 at s = 0 to 128 at s = 0.25.
    const double a = kTau * s;
    // A circle with three slow bends, gently rising and falling twice per lap.
    return {kRadius * std::sin(a) + 22.0 * std::sin(3.0 * a), 4.0 * std::sin(2.0 * a),
            kRadius * std::cos(a) + 22.0 * std::cos(3.0 * a)};
}

PathFrame loopFrame(double s)
{
    constexpr double h = 1e-4;
    PathFrame frame;
    frame.origin = loopPoint(s);
    // A central difference; s - h may be below 0 or s + h above 1, as the loop repeats.
    frame.forward = normalize(loopPoint(s + h) - loopPoint(s - h));
    // This order makes right +x when forward is +z. It relies on the path never running straight
    // up, where the product would be zero.
    frame.right = normalize(cross({0.0, 1.0, 0.0}, frame.forward));
    // Both inputs are unit length and perpendicular, so the result needs no normalizing.
    frame.up = cross(frame.forward, frame.right);
    return frame;
}

double loopLength()
{
    double total = 0.0;
    constexpr int kSteps = 4000;
    for (int i = 0; i < kSteps; ++i)
        total += length(loopPoint((i + 1.0) / kSteps) - loopPoint(static_cast<double>(i) / kSteps));
    return total;
}

Mesh sweep(const std::vector<Vec3>& section, bool closed, double s0, double s1, int segments, const Facing& facing)
{
    Mesh mesh;
    const int n = static_cast<int>(section.size());
    std::vector<PathFrame> frames;
    for (int i = 0; i <= segments; ++i) {
        // There is one more ring of points than segments, and segments must be at least 1. A full
        // lap gets separate first and last rings at the same place.
        frames.push_back(loopFrame(s0 + (s1 - s0) * i / segments));
        for (const Vec3& p : section)
            mesh.addPoint(frames.back().place(p));
    }
    const int edges = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i)
        for (int e = 0; e < edges; ++e) {
            // Ring i starts at index i * n, and the remainder wraps the last edge of a closed
            // section. With n = 4, i = 1 and e = 3 the corners are 7, 4, 8 and 11.
            const int a = i * n + e, b = i * n + (e + 1) % n, c = b + n, d = a + n;
            const Vec3 centroid = (mesh.points[a] + mesh.points[b] + mesh.points[c] + mesh.points[d]) * 0.25;
            const Vec3 towards = facing(centroid, frames[i]);
            addTriangleFacing(mesh, a, b, c, towards);
            addTriangleFacing(mesh, a, c, d, towards);
        }
    return mesh;
}

Mesh placed(const Mesh& mesh, const PathFrame& frame)
{
    Mesh moved = mesh;
    for (Vec3& p : moved.points)
        p = frame.place(p);
    return moved;
}

Motion stillMotion(Vec3 position, double heading, double pitch, double bank)
{
    Key key;
    key.position = position;
    key.heading = heading;
    key.pitch = pitch;
    key.bank = bank;
    return {key};
}

// The step must be positive and lastFrame not negative, or there is no last key to look at below.
Motion sampledMotion(int lastFrame, int step, const std::function<Key(double frame)>& at)
{
    Motion motion;
    for (int frame = 0; frame <= lastFrame; frame += step) {
        Key key = at(frame);
        // Replaces any frame number set by the callback, so callbacks can leave it alone.
        key.frame = frame;
        motion.push_back(key);
    }
    // Adds the end key when the step does not divide the range: 25 frames in steps of 10 give keys
    // at 0, 10, 20 and 25.
    if (motion.back().frame != lastFrame) {
        Key key = at(lastFrame);
        key.frame = lastFrame;
        motion.push_back(key);
    }
    return motion;
}

double headingOf(Vec3 direction)
{
    return std::atan2(direction.x, direction.z) * 180.0 / std::numbers::pi;
}

double pitchOf(Vec3 direction)
{
    // Measured against the horizontal length, so heading has no influence; (0, -1, 1) gives 45.
    return -std::atan2(direction.y, std::hypot(direction.x, direction.z)) * 180.0 / std::numbers::pi;
}

} // namespace showmaker
