#pragma once
// The polygon setup shared by the seven shading variants of SceneObject (renderSmooth,
// renderFlat, renderWireframe, ...): one per-polygon skeleton that lights, rejects, cuts at the
// near plane and hands triangles and edges to the clippers, told by a SetupChoice what the
// variant does differently.

#include "scene/Scene.h"

// Corners nearer than this camera depth are cut away before projection.
constexpr double nearPlaneDepth = 0.5;

struct SetupChoice {
    enum class Lighting { PerObject, PerCorner };
    enum class BackFaces { AfterProjection, InCameraSpace, Kept };
    enum class Fill { None, Untextured, Textured };

    Lighting lighting = Lighting::PerCorner;
    bool startFromAmbient = true;           // else lighting starts from black
    BackFaces backFaces = BackFaces::Kept;
    bool fogNeedsHideFlag = false;          // fog rejects only when hide-transparent-in-fog is set
    Fill fill = Fill::Untextured;
    bool edges = false;                     // outline edges after each triangle
    bool edgesToLineBatch = false;          // edges go to the line batch, triangles to the primary
    bool surfaceColor = true;               // the polygon's colour goes into the clip state
    bool bindTexture = false;               // bind at the start, flush and unbind at the end
    bool twoPointEdges = false;             // two-point polygons are drawn as one edge
};

// Runs the skeleton over every polygon of the object.
void setUpPolygons(SceneObject& object, const SceneLight* lights, const SetupChoice& choice);

// (P1 - P0) x (P2 - P0) of the polygon's camera points; not normalised.
void faceNormal(const SceneObject& object, const ScenePolygon& polygon, double normal[3]);
// Every vertex normal set to the sum of the face normals of the polygons around it.
void computeVertexNormals(SceneObject& object);
void fillVertexColors(SceneObject& object, const double color[3]);
// Calls the object's lightVertex for every point with the light.
void lightAllVertices(SceneObject& object, const SceneLight& light);
