#pragma once
// The scenes of the show, each described for the scene writer, with the objects and pictures
// they use added to the content.

#include "tools/showmaker/ContentBuilder.h"

namespace showmaker {

// The main scene's four variants (see MainScene.cpp).
enum class MainVariant { A, B, C, D };

lightwave::Scene mainScene(ContentBuilder& content, MainVariant variant);
lightwave::Scene orbScene(ContentBuilder& content);
lightwave::Scene starsScene(ContentBuilder& content);
// A black scene: nothing to draw, cleared to black.
lightwave::Scene blackScene();

} // namespace showmaker
