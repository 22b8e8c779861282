#pragma once
// A point, a direction or a scale in LightWave's axes and units: x right, y up, z away from the
// viewer. Its axes can be named or counted (0, 1, 2).

#include <cstddef>

namespace lightwave {

struct Vector {
    double x = 0.0, y = 0.0, z = 0.0;

    double operator[](size_t axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    double& operator[](size_t axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    bool operator==(const Vector&) const = default;
};

inline Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector operator-(Vector a, Vector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector operator*(Vector a, double s) { return {a.x * s, a.y * s, a.z * s}; }

} // namespace lightwave
