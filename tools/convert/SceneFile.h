#pragma once
// The LightWave 5 scene (LWSC 1) the converter writes: baked items, each placed by its own keys
// in world space (no parents, no envelopes), point lights, the camera and its zoom, written by
// the LightWave writer; and what the bakers share in making it.

#include "lightwave/Scene.h"

#include <string>

// A scene with no items yet, as the converter writes scenes: numbers in their fewest digits (to
// nine significant, all a float holds), and every key marked linear, since baked keys stand a
// frame apart and LightWave takes them as linear anyway.
lightwave::Scene newBakedScene();

// The most keys a baked scene holds, all its items together (about 400 MB while they are made).
constexpr double maxBakedKeys = 4.0e6;

// How far from the origin a distant light is placed: a thousand times beyond every object's keys.
double farBeyondObjects(const lightwave::Scene& scene);

// A light's name as one word (blanks become underscores), or the fallback when it has none.
std::string oneWordName(const std::string& name, const std::string& fallback);

// One key for an item that does not move; every key otherwise, since the player's curve through
// neighbouring keys would swing where keys of a still stretch were left out.
lightwave::Motion withoutStillKeys(const lightwave::Motion& motion);
