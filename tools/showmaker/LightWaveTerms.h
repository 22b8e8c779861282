#pragma once
// The LightWave descriptions the content maker fills, by the names its scenes use. Its objects and
// scenes are written by the LightWave writer (lightwave/); a scene stays lightwave::Scene, apart
// from the player's own Scene.

#include "lightwave/Object.h"
#include "lightwave/Scene.h"

namespace showmaker {

using Vec3 = lightwave::Vector;

using lightwave::Key;
using lightwave::LightItem;
using lightwave::Motion;
using lightwave::ObjectItem;
using lightwave::Projection;
using lightwave::Surface;
using lightwave::textureAxisX;
using lightwave::textureAxisY;
using lightwave::textureAxisZ;

} // namespace showmaker
