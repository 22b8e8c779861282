#pragma once
// Texture coordinates for objects whose surface names a colour texture image: planar, cubic and
// spherical maps, computed from the object's points turned by the mapping angles.

#include "scene/Scene.h"

#include <cstdint>
#include <string_view>

// By the texture type ("Planar Image Map", "Cubic Image Map", "Spherical Image Map"), the texture
// flags (axis bits) and the texture size, writes the polygons' texture coordinates. Other types
// generate nothing.
void applyTextureMap(SceneObject& object, std::string_view type, uint16_t flags,
                     const double size[3]);

// Planar coordinates seen along the z axis after turning the points by angles (pitch, heading,
// bank in degrees); the picture spans width x height scene units.
void planarMap(SceneObject& object, const double angles[3], double width, double height);

// Spherical coordinates around the object's origin after turning the points by angles.
void sphericalMap(SceneObject& object, const double angles[3]);

// A turning texture: maps the object again with its mapping angles plus elapsed ticks x rates
// (degrees per tick) and the picture size (texture size z x 1.01, texture size y x 1.01).
void turnTexture(SceneObject& object, double elapsedTicks, const double rates[3]);
