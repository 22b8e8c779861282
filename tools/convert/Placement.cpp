#include "tools/convert/Placement.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double degrees = 57.29577951308232;

using Rows = double[3][3];

// Heading, pitch and bank of a rotation in rows (row j: where the item's axis j points), by the
// player's rotation matrix: row 2 = (sin h cos p, -sin p, cos h cos p), column 1 = (cos p sin b,
// cos p cos b, -sin p).
void anglesOf(const Rows& r, BakedKey& key)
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

BakedKey objectKey(const aiMatrix4x4& world, int frame, bool& sheared)
{
    // Into LightWave's axes: z turned round on both sides of the matrix.
    const double flip[3] = {1.0, 1.0, -1.0};
    double a[3][3];
    const ai_real* m = &world.a1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = flip[i] * static_cast<double>(m[i * 4 + j]) * flip[j];
    BakedKey key;
    key.frame = frame;
    for (int i = 0; i < 3; ++i)
        key.position[static_cast<size_t>(i)] = flip[i] * static_cast<double>(m[i * 4 + 3]);

    // Column j of the matrix is the item's axis j, scaled: row j of the player's rotation.
    Rows r;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i)
            r[j][i] = a[i][j];
        key.scale[static_cast<size_t>(j)] = length(r[j]);
        normalise(r[j]);
    }
    // A mirroring matrix: the x axis is turned round and its scale made negative.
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

BakedKey cameraKey(const aiVector3D& position, const aiVector3D& forward, const aiVector3D& up, int frame)
{
    BakedKey key;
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

void keepAnglesNear(BakedKey& key, const BakedKey& previous)
{
    key.heading = nearestTurn(key.heading, previous.heading);
    key.pitch = nearestTurn(key.pitch, previous.pitch);
    key.bank = nearestTurn(key.bank, previous.bank);
}
