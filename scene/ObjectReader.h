#pragma once
// The reader of LightWave object files (LWOB). On failure it returns false and prints one line on
// stderr naming the file and the reason.

#include "scene/Scene.h"

// Fills the object from the file: points (x 100), polygons, the colour, flags and transparency of
// the first surface, and the first colour texture with its texture coordinates. The object's
// camera, device and picture registry are set beforehand.
bool readObject(SceneObject& object, const char* path);

// Reads only the first surface's flags and transparency.
bool readSurfaceFlags(SceneObject& object, const char* path);
