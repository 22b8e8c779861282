#include "tools/convert/Placement.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double degrees = 57.29577951308232;

using Rows = double[3][3];

// Heading, pitch and bank of a rotation in rows (row j: where the item's axis j points), by the
// player's rotation matrix: row 2 = (sin h cos p, -sin p, cos h cos p), column 1 = (cos p sin b,
// cos p cos b, -sin p).
void anglesOf(const Rows& r, lightwave::Key& key)
{
    const double sinPitch = std::clamp(-r[2][1], -1.0, 1.0);
    const double pitch = std::asin(sinPitch);
    double heading = 0.0, bank = 0.0;
    if (std::cos(pitch) > 1e-9) {
        heading = std::atan2(r[2][0], r[2][2]);
        bank = std::atan2(r[0][1], r[1][1]);
    } else {
        // Looking straight up or down: bank and heading turn about one axis; all goes to heading.
        heading = std::atan2(-r[0][2], r[0][0]);
    }
    key.heading = heading * degrees;
    key.pitch = pitch * degrees;
    key.bank = bank * degrees;
}

double length(const double v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void normalise(double v[3])
{
    const double l = length(v);
    if (l > 0.0)
        for (int i = 0; i < 3; ++i)
            v[i] /= l;
}

void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double nearestTurn(double angle, double previous)
{
    return angle - 360.0 * std::round((angle - previous) / 360.0);
}

}  // namespace

lightwave::Key objectKey(const aiMatrix4x4& world, int frame, bool& sheared)
{
    // Into LightWave's axes, z turned round on both sides of the matrix; column j of the source's
    // matrix is where the item's axis j goes: row j of the row-vector transform.
    const double flip[3] = {1.0, 1.0, -1.0};
    const ai_real* m = &world.a1;
    RowTransform transform;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            transform.a[j][i] = flip[i] * static_cast<double>(m[i * 4 + j]) * flip[j];
        transform.t[i] = flip[i] * static_cast<double>(m[i * 4 + 3]);
    }
    return rowTransformKey(transform, frame, sheared);
}

lightwave::Key rowTransformKey(const RowTransform& transform, int frame, bool& sheared)
{
    lightwave::Key key;
    key.frame = frame;
    Rows r;
    for (int j = 0; j < 3; ++j) {
        key.position[static_cast<size_t>(j)] = transform.t[j];
        for (int i = 0; i < 3; ++i)
            r[j][i] = transform.a[j][i];
        key.scale[static_cast<size_t>(j)] = length(r[j]);
        normalise(r[j]);
    }
    // A mirroring transform: the x axis is turned round and its scale made negative.
    double z[3];
    cross(r[0], r[1], z);
    if (dot(z, r[2]) < 0.0) {
        key.scale[0] = -key.scale[0];
        for (double& c : r[0])
            c = -c;
    }
    sheared = std::fabs(dot(r[0], r[1])) > 1e-4 || std::fabs(dot(r[1], r[2])) > 1e-4 ||
              std::fabs(dot(r[0], r[2])) > 1e-4;
    // The nearest rotation: z from x and y, then y from z and x.
    cross(r[0], r[1], r[2]);
    normalise(r[2]);
    cross(r[2], r[0], r[1]);
    normalise(r[1]);
    anglesOf(r, key);
    return key;
}

RowTransform itemTransform(const Point3& pivot, const lightwave::Key& channels)
{
    // The player's rotation rows from heading, pitch and bank.
    const double p = channels.pitch / degrees, h = channels.heading / degrees, b = channels.bank / degrees;
    const double sp = std::sin(p), cp = std::cos(p), sh = std::sin(h), ch = std::cos(h), sb = std::sin(b),
                 cb = std::cos(b);
    const double r[3][3] = {{ch * cb + sh * sp * sb, cp * sb, sp * ch * sb - sh * cb},
                            {sh * sp * cb - ch * sb, cp * cb, sp * ch * cb + sh * sb},
                            {sh * cp, -sp, ch * cp}};
    RowTransform transform;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            transform.a[j][i] = channels.scale[static_cast<size_t>(j)] * r[j][i];
    // (p - pivot) A + position
    for (int i = 0; i < 3; ++i) {
        transform.t[i] = channels.position[static_cast<size_t>(i)];
        for (int j = 0; j < 3; ++j)
            transform.t[i] -= pivot[static_cast<size_t>(j)] * transform.a[j][i];
    }
    return transform;
}

RowTransform combined(const RowTransform& child, const RowTransform& parent)
{
    RowTransform out;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            out.a[j][i] = 0.0;
            for (int k = 0; k < 3; ++k)
                out.a[j][i] += child.a[j][k] * parent.a[k][i];
        }
    for (int i = 0; i < 3; ++i) {
        out.t[i] = parent.t[i];
        for (int k = 0; k < 3; ++k)
            out.t[i] += child.t[k] * parent.a[k][i];
    }
    return out;
}

lightwave::Key cameraKey(const aiVector3D& position, const aiVector3D& forward, const aiVector3D& up, int frame)
{
    lightwave::Key key;
    key.frame = frame;
    key.position = {position.x, position.y, -position.z};
    Rows r;
    double f[3] = {forward.x, forward.y, -forward.z}, u[3] = {up.x, up.y, -up.z};
    normalise(f);
    // In left-handed axes x = y cross z, as the numbers go.
    cross(u, f, r[0]);
    normalise(r[0]);
    cross(f, r[0], r[1]);
    for (int i = 0; i < 3; ++i)
        r[2][i] = f[i];
    anglesOf(r, key);
    return key;
}

void keepAnglesNear(lightwave::Key& key, const lightwave::Key& previous)
{
    key.heading = nearestTurn(key.heading, previous.heading);
    key.pitch = nearestTurn(key.pitch, previous.pitch);
    key.bank = nearestTurn(key.bank, previous.bank);
}
