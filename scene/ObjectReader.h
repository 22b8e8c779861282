#pragma once
// The reader of LightWave object files: LWOB, whose chunks it finds by their tags, reading fixed
// places behind them, and LWO2, which it walks chunk by chunk (scene/Lwo2Reader.h). Every read is
// checked against the file. A file it cannot open or use is refused: false, with the line
// "<path>: <reason>" put into *failure when the caller gives one, and printed on stderr otherwise.

#include "scene/Scene.h"

#include <string>

// Fills the object from the file: points (x 100), polygons, the colour, flags and transparency of
// the first surface, and the first colour texture with its texture coordinates (for LWO2, as
// scene/Lwo2Object.h says). The object's camera, device and picture registry are set beforehand.
bool readObject(SceneObject& object, const char* path, std::string* failure = nullptr);

// Reads only the first surface's flags and transparency.
bool readSurfaceFlags(SceneObject& object, const char* path, std::string* failure = nullptr);
