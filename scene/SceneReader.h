#pragma once
// Readers of LightWave scene files (.lws). The file is read as a stream of words, walked in the
// fixed order in which the format writes its sections: header, objects, ambient light, lights,
// camera, fog. Words between the keywords the walk looks for are skipped. Paths in the file
// are written with backslashes and in any letter case (see sys::resolvePath). A file that cannot
// be opened, or that ends before the walk is done, is refused: false, with the line
// "<path>: <reason>" (of the scene file or of the object file that failed) put into *failure when
// the caller gives one, and printed on stderr otherwise.

#include "scene/Scene.h"

#include <string>

// Fills the scene from the file: last frame, objects (each object file read by readObject) with
// their keys, ambient colour, lights with range and lens flares, camera keys, zoom factor, fog.
// The scene's device, viewport, batches, probe surface and picture registry are set beforehand.
bool readScene(Scene& scene, const char* path, std::string* failure = nullptr);

// Reads only the motion keys of a scene file, with the same items in the same groups and lists
// as readScene would make, so that switchKeys can pair them by position.
bool readKeysScene(Scene& scene, const char* path, std::string* failure = nullptr);
