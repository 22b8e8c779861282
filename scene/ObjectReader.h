#pragma once
// The reader of LightWave object files: LWOB, whose chunks it finds by their tags, reading fixed
// places behind them, and LWO2, which it walks chunk by chunk (scene/Lwo2Reader.h). Every read is
// checked against the file. A file it cannot open or use is refused: false, with the line
// "<path>: <reason>" put into *failure when the caller gives one, and printed on stderr otherwise.

#include "scene/Scene.h"

#include <memory>
#include <string>
#include <vector>

using ObjectParts = std::vector<std::unique_ptr<SceneObject>>;

// Fills the object from the file: points (x 100), polygons, the colour, flags and transparency of
// the first surface, and the first colour texture with its texture coordinates. The object's
// camera, device and picture registry are set beforehand.
//
// An LWO2 object whose surfaces are drawn differently is split into parts (scene/Lwo2Object.h)
// when otherParts is given: the object holds the first surface's part, and otherParts receives
// the others, with the object's camera, device and picture registry. Without otherParts, the
// object holds every surface, drawn with the first one's smoothing, transparency and texture.
bool readObject(SceneObject& object, const char* path, std::string* failure = nullptr,
                ObjectParts* otherParts = nullptr);

// Reads only the first surface's flags and transparency, and with otherParts, the other parts'
// (nothing else of them), as readObject splits the object.
bool readSurfaceFlags(SceneObject& object, const char* path, std::string* failure = nullptr,
                      ObjectParts* otherParts = nullptr);
