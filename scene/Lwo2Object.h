#pragma once
// An LWO2 object made into the renderer's object: every layer's points, its faces as triangles (a
// fan from each face's first corner; two-point faces stay lines), each with its own surface's
// colour (times the mean of its corners' vertex colours where the surface is painted with a
// vertex colour map: the player draws a triangle in one colour), and the texture of the first
// surface with an image. That texture's coordinates come
// from its UV map (per polygon corner where a VMAD gives them) or, for the planar, cubic and
// spherical projections, from the same texture maps as an LWOB object's. A double-sided
// surface's faces are added again turned round, on a copy of the points, so that smoothing
// lights the back from its own side.
//
// The object's name, smoothing and transparency are its first surface's; LWO2 has no outline.
// Limits: one texture an object (the polygons of other surfaces keep coordinates 0), and vertex
// colours only as each triangle's mean.

#include "scene/Lwo2Reader.h"
#include "scene/Scene.h"

// Fills the object from the file's description; the object's camera, device and picture registry
// are set beforehand. The texture's image is opened relative to the working folder, as LWOB
// texture images are.
void loadLwo2Object(SceneObject& object, const Lwo2Object& source);
