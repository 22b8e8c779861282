#pragma once
// The tour's scenes, each described for the scene writer, with the objects and pictures they use
// added to the content.

#include "tools/showmaker/ContentBuilder.h"

namespace showmaker {

// The hall seen from a camera circling it. Its swoop variant holds the same items in the same
// order with other motion (the camera dives close, the crate rises and spins fast): the keys
// scene that switchkeys hands to the hall.
enum class HallMotion { Circling, Swoop };
lightwave::Scene hallScene(ContentBuilder& content, HallMotion motion);

// The gyroscope: a textured planet inside three turning rings, on black, for rendering into a
// picture and for the cross-fade.
lightwave::Scene gyroScene(ContentBuilder& content);

} // namespace showmaker
