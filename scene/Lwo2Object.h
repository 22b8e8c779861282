#pragma once
// An LWO2 object made into the renderer's objects. A renderer object has one smoothing, one
// transparency and one texture, so the surfaces drawn alike in those make one part, and each part
// becomes an object of its own (the scene draws them with the same motion).
//
// A part holds the points its faces use and those faces as triangles (a fan from each face's
// first corner; two-point faces stay lines), each with its own surface's colour (times the mean
// of its corners' vertex colours where the surface is painted with a vertex colour map: the
// player draws a triangle in one colour), and the texture of its first surface with an image.
// That texture's coordinates come from its UV map (per polygon corner where a VMAD gives them)
// or, for the planar, cubic and spherical projections, from the same texture maps as an LWOB
// object's. A double-sided surface's faces are added again turned round, on a copy of the
// points, so that smoothing lights the back from its own side.
//
// A part's name, smoothing and transparency are its first surface's; LWO2 has no outline.
// Limit: vertex colours only as each triangle's mean.

#include "scene/Lwo2Reader.h"
#include "scene/Scene.h"

#include <cstdint>
#include <string>
#include <vector>

// Surface numbers, in file order; the number one past the surfaces stands for faces without one.
using Lwo2Part = std::vector<uint32_t>;

// The object's parts: each surface joins the first part before it drawn alike, or starts one.
// The first part is the first surface's, faces or none; a later surface without faces is left out.
std::vector<Lwo2Part> lwo2Parts(const Lwo2Object& source);

// Every surface in one part: the whole object, drawn as its first surface is.
Lwo2Part wholeLwo2Object(const Lwo2Object& source);

// The part's name: the first word of its first surface's name (timeline commands name it so).
std::string lwo2PartName(const Lwo2Object& source, const Lwo2Part& part);

// Sets the name, smoothing, outline and transparency the part is drawn with.
void setLwo2PartLook(SceneObject& object, const Lwo2Object& source, const Lwo2Part& part);

// Fills the object with the part; the object's camera, device and picture registry are set
// beforehand. The texture's image is opened relative to the working folder, as LWOB texture
// images are.
void loadLwo2Part(SceneObject& object, const Lwo2Object& source, const Lwo2Part& part);
