#pragma once
// Motion: the channels of an object, a light or the camera at one frame, from the item's keys.
// Each channel follows the polynomial through the keys around the frame in Newton's form: a cubic
// through four keys inside the key range, a quadratic next to the first and last key, a line when
// there are only two keys. The curve passes through every key but is not smoothed across
// segments. Positions are multiplied by 100 into scene units.

#include "scene/Scene.h"

#include <cstdint>

// Sets the item's channels for the frame. An item without keys, or a frame before its first key,
// leaves the channels as they are.
void evaluateMotion(SceneObject& object, double frame);
void evaluateMotion(SceneLight& light, double frame);
void evaluateMotion(SceneCamera& camera, double frame);

// The frame at which a scene is drawn: frames beyond the last frame wrap around (a frame equal to
// it stays). A last frame of 0 or less means no wrapping.
double wrapFrame(double frame, int32_t lastFrame);
