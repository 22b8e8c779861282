// The seven shading variants: each is the shared polygon skeleton with its own choices of
// lighting, starting colour, back-face rejection, primitives and texture.
//
//   variant                            lighting    starts   back faces      output
//   renderSmooth                       per object  black    after project   triangles
//   renderSmoothTextured               per object  ambient  after project   textured triangles
//   renderFlat                         per corner  ambient  camera space    triangles
//   renderFlatTextured                 per corner  ambient  camera space    textured triangles
//   renderTransparentOutlined          per corner  ambient  kept            triangles + edges
//   renderTransparentOutlinedTextured  per corner  ambient  kept            textured + edges
//   renderWireframe                    per object  ambient  kept            edges only

#include "pipeline/PolygonSetup.h"

namespace {

using Lighting = SetupChoice::Lighting;
using BackFaces = SetupChoice::BackFaces;
using Fill = SetupChoice::Fill;

SetupChoice smoothChoice(bool textured)
{
    SetupChoice choice;
    choice.lighting = Lighting::PerObject;
    choice.startFromAmbient = textured;
    choice.backFaces = BackFaces::AfterProjection;
    choice.fill = textured ? Fill::Textured : Fill::Untextured;
    choice.surfaceColor = !textured;
    choice.bindTexture = textured;
    return choice;
}

SetupChoice flatChoice(bool textured)
{
    SetupChoice choice;
    choice.lighting = Lighting::PerCorner;
    choice.backFaces = BackFaces::InCameraSpace;
    choice.fill = textured ? Fill::Textured : Fill::Untextured;
    choice.surfaceColor = !textured;
    choice.bindTexture = textured;
    return choice;
}

SetupChoice transparentOutlinedChoice(bool textured)
{
    SetupChoice choice;
    choice.lighting = Lighting::PerCorner;
    choice.backFaces = BackFaces::Kept;
    choice.fogNeedsHideFlag = !textured;
    choice.fill = textured ? Fill::Textured : Fill::Untextured;
    choice.edges = true;
    choice.edgesToLineBatch = true;
    choice.bindTexture = textured;
    return choice;
}

SetupChoice wireframeChoice()
{
    SetupChoice choice;
    choice.lighting = Lighting::PerObject;
    choice.backFaces = BackFaces::Kept;
    choice.fill = Fill::None;
    choice.edges = true;
    choice.twoPointEdges = true;
    return choice;
}

}  // namespace

void SceneObject::renderSmooth(const SceneLight* lights)
{
    static const SetupChoice choice = smoothChoice(false);
    setUpPolygons(*this, lights, choice);
}

void SceneObject::renderSmoothTextured(const SceneLight* lights)
{
    static const SetupChoice choice = smoothChoice(true);
    setUpPolygons(*this, lights, choice);
}

void SceneObject::renderFlat(const SceneLight* lights)
{
    static const SetupChoice choice = flatChoice(false);
    setUpPolygons(*this, lights, choice);
}

void SceneObject::renderFlatTextured(const SceneLight* lights)
{
    static const SetupChoice choice = flatChoice(true);
    setUpPolygons(*this, lights, choice);
}

void SceneObject::renderTransparentOutlined(const SceneLight* lights)
{
    static const SetupChoice choice = transparentOutlinedChoice(false);
    setUpPolygons(*this, lights, choice);
}

void SceneObject::renderTransparentOutlinedTextured(const SceneLight* lights)
{
    static const SetupChoice choice = transparentOutlinedChoice(true);
    setUpPolygons(*this, lights, choice);
}

void SceneObject::renderWireframe(const SceneLight* lights)
{
    static const SetupChoice choice = wireframeChoice();
    setUpPolygons(*this, lights, choice);
}
