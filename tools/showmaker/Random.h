#pragma once
// Deterministic randomness for the content: a seeded generator and smooth value noise. The
// standard library's distributions differ between implementations, so nothing here uses them:
// the same seed gives the same content everywhere.

#include <cmath>
#include <cstdint>

namespace showmaker {

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    // splitmix64
    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double low, double high) { return low + (high - low) * uniform(); }
    // Uniform integer in [0, count).
    int below(int count) { return static_cast<int>(uniform() * count); }

private:
    uint64_t state_;
};

// A hash of integer lattice coordinates to [0, 1).
inline double latticeValue(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777216.0;
}

// Smooth value noise in [0, 1), repeating every `period` lattice cells on both axes so that
// textures tile without seams.
inline double valueNoise(double x, double y, int period, uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = x - fx, ty = y - fy;
    const double sx = tx * tx * (3.0 - 2.0 * tx), sy = ty * ty * (3.0 - 2.0 * ty);
    const auto wrap = [period](int v) { return ((v % period) + period) % period; };
    const double a = latticeValue(wrap(ix), wrap(iy), seed);
    const double b = latticeValue(wrap(ix + 1), wrap(iy), seed);
    const double c = latticeValue(wrap(ix), wrap(iy + 1), seed);
    const double d = latticeValue(wrap(ix + 1), wrap(iy + 1), seed);
    return (a + (b - a) * sx) * (1.0 - sy) + (c + (d - c) * sx) * sy;
}

// Fractal noise over the unit square (u, v), tiling: octaves of value noise, the first with
// `cells` cells across, each next one twice as fine and half as strong. Result in [0, 1).
inline double fractalNoise(double u, double v, int cells, int octaves, uint32_t seed)
{
    double sum = 0.0, weight = 1.0, total = 0.0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += weight * valueNoise(u * cells, v * cells, cells, seed + octave * 101u);
        total += weight;
        weight *= 0.5;
        cells *= 2;
    }
    return sum / total;
}

} // namespace showmaker
