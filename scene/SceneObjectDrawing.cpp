// Placeholder bodies for the lighting and drawing operations of scene objects and lens flares.
// They draw nothing yet; the polygon setup and lens-flare drawing replace this whole file.

#include "scene/Scene.h"

void SceneObject::lightVertex(const double*, double*, const double*, const SceneLight*) {}
void SceneObject::lightVertexNoNormal(const double*, double*, const double*, const SceneLight*) {}
void SceneObject::render(const SceneLight*) {}

void SceneObject::renderSmooth(const SceneLight*) {}
void SceneObject::renderSmoothTextured(const SceneLight*) {}
void SceneObject::renderFlat(const SceneLight*) {}
void SceneObject::renderFlatTextured(const SceneLight*) {}
void SceneObject::renderTransparentOutlined(const SceneLight*) {}
void SceneObject::renderTransparentOutlinedTextured(const SceneLight*) {}
void SceneObject::renderWireframe(const SceneLight*) {}

void LensFlare::render(const SceneLight*) {}
