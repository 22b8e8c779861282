// The lighting and drawing operations of a plain scene object. Lighting is done on the processor
// (pipeline/Lighting.h); the shading variants live with the polygon setup (pipeline/
// PolygonSetupVariants.cpp) and the lens flare's drawing with the flares (pipeline/LensFlares.cpp).

#include "scene/Scene.h"

#include "pipeline/Lighting.h"

void SceneObject::lightVertex(const double* point, double* color, const double* normal, const SceneLight* light)
{
    addLightContribution(point, color, normal, *light);
}

void SceneObject::lightVertexNoNormal(const double* point, double* color, const double*, const SceneLight* light)
{
    addLightContributionNoNormal(point, color, *light);
}

void SceneObject::render(const SceneLight* lights)
{
    renderFlatTextured(lights);
}
