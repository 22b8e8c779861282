// Vertex lighting. A vertex that sits exactly on a light with falloff gets nothing from it: the
// direction to the light is undefined there and the falloff would divide by a zero distance.

#include "pipeline/Lighting.h"

#include <cmath>

namespace {

// Only the upper bound is clamped here, so callers must pass a factor that isn't negative.
void addScaled(double* color, const SceneLight& light, double factor)
{
    for (int channel = 0; channel < 3; ++channel) {
        color[channel] += factor * light.color[channel];
        if (color[channel] > 1.0)
            color[channel] = 1.0;
    }
}

}  // namespace

void addLightContribution(const double* position, double* color, const double* normal, const SceneLight& light)
{
    const double dx = light.cameraPosition[0] - position[0];
    const double dy = light.cameraPosition[1] - position[1];
    const double dz = light.cameraPosition[2] - position[2];
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double range = light.range;
    // A range of zero or less means no falloff and no cutoff. With falloff, the light stops
    // abruptly: facing it at exactly twice the range the factor is still 0.05, beyond that
    // nothing.
    if (range > 0.0 && distance > 2.0 * range)
        return;

    const double normalLength =
        std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    const double lengths = normalLength * distance;
    double factor = 0.0;
    // A zero-length normal, such as that of a point no valid polygon uses, leaves the factor at 0
    // instead of dividing by zero.
    if (lengths != 0.0)
        factor = (dx * normal[0] + dy * normal[1] + dz * normal[2]) / lengths;
    if (range > 0.0)
        factor = distance != 0.0 ? factor / distance * range * 0.1 : 0.0;
    // A light behind the surface has a negative cosine; adding it would darken what other lights
    // gave.
    if (factor < 0.0)
        return;
    addScaled(color, light, factor);
}

void addLightContributionNoNormal(const double* position, double* color, const SceneLight& light)
{
    const double dx = light.cameraPosition[0] - position[0];
    const double dy = light.cameraPosition[1] - position[1];
    const double dz = light.cameraPosition[2] - position[2];
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double range = light.range;
    if (range > 0.0 && distance > 2.0 * range)
        return;

    double factor = 1.0;
    // Close lights can exceed 1: range 10 at distance 0.5 gives 2.0, which addScaled limits per
    // channel.
    if (range > 0.0)
        factor = distance != 0.0 ? range / distance * 0.1 : 0.0;
    addScaled(color, light, factor);
}
