/*
 * Computes each picture as a formula of position: apart from the plain black one, a function
 * creates an Image and gives shade a lambda that turns (u, v) into a Color from noise, smoothstep
 * edges and distances. Noise and stars use fixed seeds, so a rerun repeats the same draws. Two
 * masks need a step before shaping: rightMask mirrors leftMask, and endTitleMask reads the
 * distance field that wordDistance makes from the stroke letters. No mutable state is shared, so
 * the picture functions can be called in any order.
 */
#include "tools/showmaker/Pictures.h"

#include "tools/showmaker/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace showmaker {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float noise(float u, float v, int cells, int octaves, uint32_t seed)
{
    return static_cast<float>(fractalNoise(u, v, cells, octaves, seed));
}

// Distance from p to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float length2 = dx * dx + dy * dy;
    // The projection is held to 0..1 so that points beyond an end measure to that end: for
    // (0,0)-(4,0) and p = (6,0), 24 / 16 = 1.5 becomes 1 and the distance is 2. A zero-length
    // segment counts as its point a, which avoids dividing by zero.
    const float t = length2 > 0.0f ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Sprinkles `count` stars of random brightness and colour over a picture.
void sprinkleStars(Image& image, int count, uint32_t seed)
{
    // Each star draws x, y, brightness and tint in that order, so an added or moved draw changes
    // the stars after it.
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        const int x = random.below(image.width()), y = random.below(image.height());
        // Cubing favours faint stars and the offset keeps a minimum: a draw of 0.5 gives 0.125 *
        // 0.9 + 0.1 = 0.2125.
        const float brightness = static_cast<float>(std::pow(random.uniform(), 3.0)) * 0.9f + 0.1f;
        const Color tint = mix(Color{0.7f, 0.8f, 1.0f}, Color{1.0f, 0.9f, 0.7f}, static_cast<float>(random.uniform()));
        image.at(x, y) = image.at(x, y) + tint * brightness;
    }
}

// The letters of the title as strokes on a grid four units wide and six high (y down).
struct Stroke {
    std::vector<std::pair<float, float>> points;
};
struct Glyph {
    float width;
    std::vector<Stroke> strokes;
};

Glyph glyph(char letter)
{
    switch (letter) {
    case 'S':
        return {4, {{{{4, 0.8f}, {3.2f, 0}, {0.8f, 0}, {0, 0.8f}, {0, 2.2f}, {0.8f, 3}, {3.2f, 3}, {4, 3.8f}, {4, 5.2f}, {3.2f, 6}, {0.8f, 6}, {0, 5.2f}}}}};
    case 'A':
        return {4, {{{{0, 6}, {0, 1.5f}, {1.5f, 0}, {2.5f, 0}, {4, 1.5f}, {4, 6}}}, {{{0, 3.6f}, {4, 3.6f}}}}};
    case 'R':
        return {4, {{{{0, 6}, {0, 0}, {3.2f, 0}, {4, 0.8f}, {4, 2.2f}, {3.2f, 3}, {0, 3}}}, {{{2, 3}, {4, 6}}}}};
    case 'V':
        return {4, {{{{0, 0}, {2, 6}, {4, 0}}}}};
    case 'E':
        return {4, {{{{4, 0}, {0, 0}, {0, 6}, {4, 6}}}, {{{0, 3}, {3, 3}}}}};
    case 'L':
        return {4, {{{{0, 0}, {0, 6}, {4, 6}}}}};
    case 'I':
        return {0, {{{{0, 0}, {0, 6}}}}};
    case 'N':
        return {4, {{{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}}};
    default:
        // A letter without a case draws nothing but still takes four units.
        return {4, {}};
    }
}

// The distance field of a word set in the stroke letters: for each pixel of a picture of the
// given size, the distance in letter units to the nearest stroke. The word is centred at
// (centreU, centreV) of the picture with letters `height` of the picture's height tall.
std::vector<float> wordDistance(const char* word, int width, int height, float centreU, float centreV, float letterHeight)
{
    constexpr float kGap = 1.8f;
    struct Segment {
        float ax, ay, bx, by;
    };
    std::vector<Segment> segments;
    float pen = 0.0f;
    for (const char* c = word; *c != '\0'; ++c) {
        const Glyph g = glyph(*c);
        for (const Stroke& stroke : g.strokes)
            for (size_t i = 1; i < stroke.points.size(); ++i)
                segments.push_back({pen + stroke.points[i - 1].first, stroke.points[i - 1].second, pen + stroke.points[i].first,
                                    stroke.points[i].second});
        pen += g.width + kGap;
    }
    const float wordWidth = pen - kGap;
    // For the end title 0.34 * 384 / 6 = 21.76, which makes the word about 883 pixels wide.
    const float unit = letterHeight * height / 6.0f; // pixels per letter unit
    std::vector<float> distance(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Moves from pixel centres to letter units; adding half the word's width, and half the
            // letter height below, puts (centreU, centreV) in the middle of the word.
            const float lx = (x + 0.5f - centreU * width) / unit + wordWidth / 2.0f;
            const float ly = (y + 0.5f - centreV * height) / unit + 3.0f;
            float best = 1e9f;
            for (const Segment& s : segments)
                best = std::min(best, segmentDistance(lx, ly, s.ax, s.ay, s.bx, s.by));
            distance[static_cast<size_t>(y) * width + x] = best;
        }
    return distance;
}

// Shared by endTitle and endTitleMask so that colours and mask match pixel for pixel.
constexpr int kTitleWidth = 1024;
constexpr int kTitleHeight = 384;

} // namespace

Image panelTexture()
{
    Image image(256, 256);
    image.shade([](float u, float v) {
        const float grain = noise(u, v, 16, 4, 11);
        // Four panels across, two down; seams darken, bevels catch the light.
        const float pu = std::fmod(u * 4.0f, 1.0f), pv = std::fmod(v * 2.0f, 1.0f);
        // A panel is twice as tall as wide, so pv is doubled to measure both directions in panel
        // widths and keep the seams equally thick.
        const float edge = std::min({pu, 1.0f - pu, pv * 2.0f, (1.0f - pv) * 2.0f});
        const float seam = smoothstep(0.0f, 0.025f, edge);
        // The difference of the ramps is -1 along the low-u side and +1 along the low-v side, for
        // factors down to 0.75 and up to 1.25; the last term confines this to a band near the
        // edge.
        const float bevel = 1.0f + 0.25f * (smoothstep(0.02f, 0.05f, pu) - smoothstep(0.02f, 0.05f, pv * 2.0f)) * (1.0f - smoothstep(0.05f, 0.08f, edge));
        Color base = mix(Color{0.38f, 0.4f, 0.45f}, Color{0.55f, 0.57f, 0.6f}, grain) * bevel * seam;
        // Bolts near the panel corners.
        const float bu = std::min(pu, 1.0f - pu), bv = std::min(pv, 1.0f - pv) * 2.0f;
        // Because bu and bv are folded about the panel's middle, one distance test draws the bolts
        // of all four corners.
        const float bolt = 1.0f - smoothstep(0.012f, 0.02f, std::hypot(bu - 0.06f, bv - 0.12f));
        base = mix(base, Color{0.8f, 0.8f, 0.82f}, bolt);
        // A lit strip along the middle of every other panel.
        const float strip = (static_cast<int>(u * 4.0f) % 2 == 0) ? 1.0f - smoothstep(0.01f, 0.025f, std::fabs(pv - 0.5f)) : 0.0f;
        return mix(base, Color{0.4f, 0.9f, 1.0f}, strip * smoothstep(0.15f, 0.2f, pu) * smoothstep(0.15f, 0.2f, 1.0f - pu));
    });
    return image;
}

Image tileTexture()
{
    Image image(256, 256);
    image.shade([](float u, float v) {
        const float tu = std::fmod(u * 4.0f, 1.0f), tv = std::fmod(v * 4.0f, 1.0f);
        const float edge = std::min({tu, 1.0f - tu, tv, 1.0f - tv});
        const float joint = 1.0f - smoothstep(0.0f, 0.03f, edge);
        const float glow = std::exp(-edge * 30.0f);
        const float grain = noise(u, v, 8, 4, 23);
        const int checker = (static_cast<int>(u * 4.0f) + static_cast<int>(v * 4.0f)) % 2;
        const Color tile = checker ? Color{0.2f, 0.21f, 0.25f} : Color{0.28f, 0.29f, 0.33f};
        // Joint and glow add up to 1.6 right on an edge, so the sum is clamped to keep the mix
        // from overshooting the glow colour.
        return mix(tile * (0.8f + 0.4f * grain), Color{1.0f, 0.55f, 0.15f}, std::min(1.0f, joint + glow * 0.6f));
    });
    return image;
}

Image rockTexture()
{
    Image image(256, 256);
    image.shade([](float u, float v) {
        const float base = noise(u, v, 4, 6, 37);
        // Folds the noise around 0.5, so ridges peak along the contour where it crosses that
        // value. The 0.9 threshold below leaves cracks only where the noise is between 0.45 and
        // 0.55.
        const float ridges = 1.0f - std::fabs(noise(u, v, 8, 4, 41) * 2.0f - 1.0f);
        const float crack = smoothstep(0.9f, 0.97f, ridges);
        const Color dark{0.22f, 0.17f, 0.13f}, light{0.62f, 0.52f, 0.42f};
        const Color rock = mix(dark, light, base) * (0.75f + 0.35f * noise(u, v, 32, 2, 43));
        return mix(rock, Color{0.05f, 0.03f, 0.02f}, crack * 0.8f);
    });
    return image;
}

Image planetTexture()
{
    Image image(512, 256);
    image.shade([](float u, float v) {
        const float turbulence = noise(u, v, 8, 5, 53);
        // 22 radians over the height make about 3.5 cycles of light and dark; turbulence shifts
        // the phase by up to 0.08 * 22 = 1.76 radians and makes the bands wavy.
        const float band = std::sin((v + 0.08f * turbulence) * 22.0f) * 0.5f + 0.5f;
        Color c = mix(Color{0.75f, 0.45f, 0.25f}, Color{0.95f, 0.85f, 0.65f}, band);
        c = mix(c, Color{0.5f, 0.25f, 0.15f}, smoothstep(0.55f, 0.8f, noise(u, v, 16, 3, 59)) * 0.5f);
        // A great storm.
        const float storm = std::hypot((u - 0.3f) * 2.0f, (v - 0.62f) * 4.0f);
        // The spot is a wide oval: its limit of 0.12 lies 0.06 away in u but 0.03 in v, about 31
        // by 8 pixels.
        c = mix(c, Color{0.85f, 0.3f, 0.2f}, 1.0f - smoothstep(0.05f, 0.12f, storm));
        // Darker poles.
        return c * (0.55f + 0.45f * std::sin(v * kPi));
    });
    return image;
}

Image nebulaTexture()
{
    Image image(512, 256);
    image.shade([](float u, float v) {
        const float gas = noise(u, v, 4, 6, 61);
        // Shifting u by the gas bends the wisps along it. Left and right still join, since the gas
        // repeats and the noise has a period of one in u.
        const float wisps = noise(u + 0.3f * gas, v, 8, 5, 67);
        const float density = smoothstep(0.45f, 0.85f, gas * 0.6f + wisps * 0.6f);
        const Color hue = mix(Color{0.35f, 0.05f, 0.45f}, Color{0.05f, 0.35f, 0.55f}, noise(u, v, 2, 3, 71));
        // Thin towards the poles, where the sphere's mapping pinches.
        return hue * density * 0.7f * std::sin(v * kPi);
    });
    // Must follow the shading, because the stars are added to the pixels it sets; they are not
    // thinned towards the poles.
    sprinkleStars(image, 1800, 73);
    return image;
}

Image glassTexture()
{
    Image image(256, 256);
    image.shade([](float u, float v) {
        // Hexagons: distance to the nearest cell centre on a hexagonal lattice, four across.
        const float x = u * 4.0f, y = v * 4.0f * 1.1547f;
        float best = 1e9f;
        for (int row = -1; row <= 5; ++row)
            for (int column = -1; column <= 5; ++column) {
                // Odd rows move by half a cell; row -1 counts as odd because -1 % 2 is -1. With
                // rows 0.866 apart, a centre's six neighbours are all about 1 away.
                const float cx = column + (row % 2 ? 0.5f : 0.0f), cy = row * 0.866f;
                best = std::min(best, std::hypot(x - cx, (y - cy)));
            }
        // The border between two cells lies 0.5 from both centres, which is where the rim reaches
        // full brightness.
        const float rim = smoothstep(0.4f, 0.5f, best);
        return mix(Color{0.05f, 0.2f, 0.35f}, Color{0.5f, 0.9f, 1.0f}, rim);
    });
    return image;
}

Image lensFlare()
{
    Image image(256, 256);
    image.shade([](float u, float v) {
        const float x = u * 2.0f - 1.0f, y = v * 2.0f - 1.0f;
        const float r = std::hypot(x, y);
        const float angle = std::atan2(y, x);
        const float fade = 1.0f - smoothstep(0.75f, 1.0f, r);
        const float core = std::exp(-r * r * 60.0f);
        const float glow = std::exp(-r * 5.0f) * 0.6f;
        // The absolute cosines peak 6 and 16 times a turn, and the high powers narrow the peaks to
        // rays. Whole multiples of the angle keep them continuous where atan2 jumps from pi to
        // -pi.
        const float rays = std::pow(std::fabs(std::cos(angle * 3.0f)), 60.0f) * std::exp(-r * 2.5f) * 0.8f +
                           std::pow(std::fabs(std::cos(angle * 8.0f + 0.3f)), 30.0f) * std::exp(-r * 4.0f) * 0.35f;
        const float ring = std::exp(-std::pow((r - 0.62f) * 18.0f, 2.0f)) * 0.18f;
        const Color warm{1.0f, 0.85f, 0.6f}, cool{0.55f, 0.7f, 1.0f};
        return (grey(core) + warm * glow + cool * (rays + ring)) * fade;
    });
    return image;
}

Image blackPicture()
{
    // Nothing is drawn, so the picture is what the constructor leaves, in the same size as the two
    // masks.
    return Image(256, 512);
}

Image leftMask()
{
    Image image(256, 512);
    image.shade([](float u, float v) {
        // u runs from the screen's left edge (0) to its middle (1).
        const float side = 1.0f - smoothstep(0.0f, 0.55f, u);
        // Full in the top and bottom tenth, gone between 0.16 and 0.84.
        const float letterbox = std::max(1.0f - smoothstep(0.1f, 0.16f, v), smoothstep(0.84f, 0.9f, v));
        // Fine horizontal blinds over the outer part.
        const float blinds = (std::fmod(v * 64.0f, 1.0f) < 0.5f ? 0.35f : 0.0f) * (1.0f - smoothstep(0.2f, 0.5f, u));
        return grey(std::clamp(std::max({side, letterbox, blinds}), 0.0f, 1.0f));
    });
    return image;
}

Image rightMask()
{
    const Image left = leftMask();
    Image image(left.width(), left.height());
    // The mirroring is finished before the window is cut, since the window belongs to this side
    // only.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.at(x, y) = left.at(left.width() - 1 - x, y);
    // The rightmost view sits at 0.6 to 0.8 of the screen's width, 0.365 to 0.635 of its height:
    // 0.2 to 0.6 of this picture across. Keep a soft-edged window open there.
    image.shade([&image](float u, float v) {
        // The picture is source and target at once, so a pixel must be read before it is replaced.
        // The min keeps a coordinate of 1 on the last column or row.
        const Color c = image.at(std::min(static_cast<int>(u * image.width()), image.width() - 1),
                                 std::min(static_cast<int>(v * image.height()), image.height() - 1));
        // The soft edges lie outside the window: inside is 1 from 0.2 to 0.6 across and 0.365 to
        // 0.635 down, and only then falls to 0.
        const float inside = smoothstep(0.14f, 0.2f, u) * (1.0f - smoothstep(0.6f, 0.66f, u)) *
                             smoothstep(0.33f, 0.365f, v) * (1.0f - smoothstep(0.635f, 0.67f, v));
        return c * (1.0f - inside);
    });
    return image;
}

Image endTitle()
{
    Image image(kTitleWidth, kTitleHeight);
    image.shade([](float u, float v) {
        // Chrome: cold at the top, a bright horizon, warm below.
        const float horizon = std::exp(-std::pow((v - 0.5f) * 9.0f, 2.0f));
        const Color top = mix(Color{0.2f, 0.5f, 1.0f}, Color{0.8f, 0.95f, 1.0f}, v * 2.0f);
        const Color bottom = mix(Color{1.0f, 0.75f, 0.4f}, Color{0.9f, 0.25f, 0.5f}, (v - 0.5f) * 2.0f);
        const Color chrome = v < 0.5f ? top : bottom;
        (void)u;
        // At v = 0.5 the horizon is fully white, which hides the jump between the two gradients.
        return mix(chrome, grey(1.0f), horizon);
    });
    return image;
}

Image endTitleMask()
{
    Image image(kTitleWidth, kTitleHeight);
    const std::vector<float> distance = wordDistance("SARVELIN", kTitleWidth, kTitleHeight, 0.5f, 0.45f, 0.34f);
    for (int y = 0; y < kTitleHeight; ++y)
        for (int x = 0; x < kTitleWidth; ++x) {
            const float d = distance[static_cast<size_t>(y) * kTitleWidth + x];
            // Strokes are solid up to 0.42 units from their centre line, about 9 pixels, and the
            // ramp to 0.55 softens the outline.
            const float letter = 1.0f - smoothstep(0.42f, 0.55f, d);
            const float glow = std::exp(-d * 1.6f) * 0.5f;
            // A thin rule under the word.
            const float v = (y + 0.5f) / kTitleHeight, u = (x + 0.5f) / kTitleWidth;
            // Full for u from 0.2 to 0.8 and gone at 0.08 and 0.92. The letters' centre lines span
            // v from 0.28 to 0.62, well above the rule.
            const float rule = (1.0f - smoothstep(0.003f, 0.006f, std::fabs(v - 0.86f))) *
                               (1.0f - smoothstep(0.3f, 0.42f, std::fabs(u - 0.5f)));
            image.at(x, y) = grey(std::min(1.0f, std::max({letter, glow, rule})));
        }
    return image;
}

} // namespace showmaker
