#pragma once
// Writes LightWave 5 scene files (LWSC version 1, text). Sections stand in the order the format
// writes them (header, objects, ambient light, lights, camera, fog), and within each item the
// keywords stand in the format's order, since readers walk the file as a stream of words.

#include "lightwave/Scene.h"

#include <string>

namespace lightwave {

// The whole file as text with LF line ends.
std::string writeLws(const Scene& scene);

} // namespace lightwave
