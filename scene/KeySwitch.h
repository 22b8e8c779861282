#pragma once
// Key switching: a scene takes over the motion keys of another scene made from the same scene
// file with other motion. Items are paired by their position in each group, in the light list and
// as the camera; key arrays are shared, never copied.

#include "scene/Scene.h"

// Gives each item of the target the keys of the item at the same position in the source,
// appending keys-only placeholders to the target where it has fewer items.
void switchKeys(Scene& target, const Scene& source);
