/*
 * Draws the tour's frame, frame mask and badge by giving each image a function that returns the
 * colour at one point. The frame and its mask share one signed distance to the window's edge, so
 * the bevel and the opening stay aligned if the window changes. The badge goes by the distance
 * from its middle alone, with hard steps between its colours.
 */
#include "tools/showmaker/TourPictures.h"

#include <cmath>

namespace showmaker {

namespace {

// Distance outside a rectangle with rounded corners (negative inside), in the picture's units.
float roundedBoxDistance(float u, float v, float halfWidth, float halfHeight, float radius)
{
    // The box is shrunk by the radius here and grown again by the final subtraction, which rounds
    // the corners. In the middle of the window dx is -0.185 and dy is -0.26, giving -0.185 - 0.04
    // = -0.225, the distance to the nearer side.
    const float dx = std::fabs(u - 0.5f) - (halfWidth - radius);
    const float dy = std::fabs(v - 0.5f) - (halfHeight - radius);
    const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    return outside + std::min(std::max(dx, dy), 0.0f) - radius;
}

float windowDistance(float u, float v) { return roundedBoxDistance(u, v, 0.225f, 0.3f, 0.04f); }

} // namespace

Image framePicture()
{
    Image image(512, 384);
    image.shade([](float u, float v) {
        const float brushed = 0.04f * std::sin(v * 900.0f + std::sin(u * 40.0f) * 2.0f);
        const Color steel = mix(Color{0.32f, 0.38f, 0.48f}, Color{0.12f, 0.14f, 0.2f}, v) + grey(brushed);
        // A bright bevel along the window's edge.
        const float bevel = std::exp(-std::pow(windowDistance(u, v) * 90.0f, 2.0f));
        return mix(steel, Color{0.8f, 0.9f, 1.0f}, bevel);
    });
    return image;
}

Image frameMask()
{
    Image image(512, 384);
    // The edge is blended over 0.008 of the picture, about four texels across, and 0.92 lets a
    // little of the scene through the steel.
    image.shade([](float u, float v) { return grey(0.92f * smoothstep(-0.004f, 0.004f, windowDistance(u, v))); });
    return image;
}

Image badgePicture()
{
    Image image(128, 128);
    image.shade([](float u, float v) {
        const float r = std::hypot(u - 0.5f, v - 0.5f);
        if (r < 0.25f)
            return kBadgeCentre;
        if (r < 0.36f)
            return grey(1.0f);
        if (r < 0.44f)
            return Color{0.08f, 0.1f, 0.3f};
        return kBadgeKey;
    });
    return image;
}

} // namespace showmaker
