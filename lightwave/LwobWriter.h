#pragma once
// Writes LightWave 5 object files (IFF FORM of type LWOB): PNTS, SRFS, then the SURF chunks and
// the POLS chunk in the object's chunk order. Every number is big-endian; chunks are padded to
// even lengths.
//
// A surface carries its colour, its flags (smoothing, outline, double-sided), a full diffuse
// level, its transparency and, when it names an image, a colour texture: the projection, the
// image path, the axis flags, the size and the centre of the projection. Texture coordinates,
// and a texture placed by them, are not written: LWOB holds none.

#include "lightwave/Object.h"

#include <string>

namespace lightwave {

// The whole file. The object must have at least one surface, at most maxObjectPoints points (at
// most maxPointsBeforeSurfaces with the surfaces last), every polygon 1 to 1023 corners naming
// points and a surface that are there, and no surface without a name.
std::string writeLwob(const Object& object);

} // namespace lightwave
