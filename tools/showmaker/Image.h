#pragma once
// An RGB picture with float channels from 0 to 1, drawn procedurally and written as JPEG, or
// without loss as TGA, with an alpha channel where one is wanted.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace showmaker {

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

inline Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Color mix(Color a, Color b, float t) { return a * (1.0f - t) + b * t; }
inline Color grey(float v) { return {v, v, v}; }

// 0 below edge0, 1 above edge1, a smooth S-curve between.
inline float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

class Image {
public:
    Image(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    Color& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Color& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Sets every pixel from a function of its centre in the unit square, u right and v down.
    template <typename Shader>
    void shade(Shader shader)
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                at(x, y) = shader((x + 0.5f) / width_, (y + 0.5f) / height_);
    }

    // 8-bit RGB rows, top row first, each channel clamped.
    std::vector<uint8_t> toRgb8() const;

private:
    int width_;
    int height_;
    std::vector<Color> pixels_;
};

// Writes the picture as a baseline JPEG of the given quality (1 to 100). False when the file
// cannot be written.
bool writeJpeg(const Image& image, const std::string& path, int quality = 90);

// Writes the picture as a run-length encoded TGA file, top row first: 24-bit, or 32-bit with the
// alpha taken from the red channel of `alpha` (a mask of the same size, as alpha masks are drawn).
// Every colour is kept exactly, which a colour key needs. False when the file cannot be written.
bool writeTga(const Image& image, const std::string& path, const Image* alpha = nullptr);

} // namespace showmaker
