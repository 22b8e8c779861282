#pragma once
// LightWave scenes of every version (LWSC 1 of LightWave 5, LWSC 2 of LightWave 5.6, LWSC 3 to 5
// of LightWave 6 and later)
// baked into LWSC 1 scenes that the player places as LightWave does. The player moves each item by
// its own keys alone, through a curve of its own; LightWave moves it by its keys' spline (tension,
// continuity, bias; linear and stepped segments) about its pivot point, inside its parent's
// motion. Here every item's motion is evaluated as LightWave evaluates it, at every frame, and
// composed with its parents', and the result is written as a key a frame in world space. Values
// written as envelopes (intensities, the zoom) take their value at frame 0, since the player holds
// them still. Objects are converted beside the scene: LWOB objects triangulated, newer ones read
// through assimp.

#include "tools/convert/Model.h"
#include "tools/convert/SceneFile.h"
#include "tools/convert/Warnings.h"

#include <string>

// Bakes the scene text, read from the file `input`, into scene, writing its objects into the folder
// of output; false, with the reason, when the text is not a scene that can be read or an object
// cannot be read or written. An object's path is taken from the working folder, as the player
// takes it, else from the scene's folder or the one above it (LightWave's content folder, which
// usually holds the scene's folder). A scene that would bake into more than keyLimit keys is
// refused.
bool bakeLightWaveScene(const std::string& text, const std::string& input, const std::string& output,
                        ObjectFormat format, lightwave::Scene& scene, Warnings& warnings, std::string& reason,
                        double keyLimit = maxBakedKeys);
