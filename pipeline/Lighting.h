#pragma once
// Point-light contributions to a vertex colour, in camera space. Contributions are never negative
// and every channel is clamped to 1 after each one, so the order of the lights does not matter.

#include "scene/Scene.h"

// Adds the light's contribution at position with normal (not necessarily of unit length): the
// cosine between the normal and the direction to the light, divided by the distance and scaled by
// range x 0.1 for a light with falloff, nothing beyond twice its range.
void addLightContribution(const double* position, double* color, const double* normal, const SceneLight& light);

// The same without the direction term: factor 1 without falloff, range / distance x 0.1 with it.
void addLightContributionNoNormal(const double* position, double* color, const SceneLight& light);
