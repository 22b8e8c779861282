#pragma once
// What an LWOB object will look like once drawn, found from the object as the player reads it: a
// smooth surface whose triangles stand back to back on the same points (their smoothed normals
// cancel, so both sides draw black), and a planar texture projected along an axis that sees every
// polygon edge-on (the map leaves them no coordinates, so each shows one texel of the picture).

#include "scene/Scene.h"

#include <cstdint>
#include <string>
#include <vector>

// The warnings for the object read from the file; textureFlags are its CTEX block's TFLG bits.
std::vector<std::string> drawnSurfaceProblems(const SceneObject& object, uint16_t textureFlags);
