// The per-polygon skeleton of the shading variants. For each polygon in index order: corners
// behind the near plane are counted (all three: skip), polygons wholly beyond the fog or wholly
// off one side of the target are skipped, flat variants drop polygons facing away in camera
// space, and what remains is emitted whole or cut at depth 0.5. A polygon with one corner behind
// the plane leaves a quadrilateral, drawn as two triangles; with two corners behind, a smaller
// triangle. The cut is made in camera space before projection, so the clippers only ever see
// corners in front of the camera. New corners take colours interpolated from the per-object
// lighting, or are lit at their own position by the per-corner lighting. Outline edges follow the
// polygon's own edges and never the cut along the near plane.

#include "pipeline/PolygonSetup.h"

#include "pipeline/ClipState.h"
#include "pipeline/EdgeClipper.h"
#include "pipeline/VertexBatch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A corner of a cut polygon: its own copy of position, colour and texture coordinate.
struct Corner {
    double point[3];
    double color[3];
    double texcoord[2];
};

// The corner on the edge from k to e at the near plane; the texture coordinate (and, when asked,
// the colour) follow with the same fraction.
Corner nearPlanePoint(const Corner& k, const Corner& e, bool interpolateColor)
{
    Corner out = e;
    const double t = nearPlaneDepth - k.point[2];
    const double span = e.point[2] - k.point[2];
    out.point[0] = k.point[0] + (e.point[0] - k.point[0]) / span * t;
    out.point[1] = k.point[1] + (e.point[1] - k.point[1]) / span * t;
    out.point[2] = nearPlaneDepth;
    const double fraction = t / span;
    for (int i = 0; i < 2; ++i)
        out.texcoord[i] = k.texcoord[i] + (e.texcoord[i] - k.texcoord[i]) * fraction;
    if (interpolateColor) {
        for (int i = 0; i < 3; ++i)
            out.color[i] = k.color[i] + (e.color[i] - k.color[i]) * fraction;
    }
    return out;
}

class PolygonSetup {
public:
    PolygonSetup(SceneObject& object, const SceneLight* lights, const SetupChoice& choice)
        : object_(object), lights_(lights), choice_(choice)
    {
        if (object.ambientColor != nullptr) {
            for (int i = 0; i < 3; ++i)
                ambient_[i] = object.ambientColor[i];
        }
        initClipState(state_);
        state_.targetWidth = object.viewportWidth;
        state_.targetHeight = object.viewportHeight;
        state_.fogDistance = object.fogDistance;
        state_.device = object.device;
        state_.batch = object.primaryBatch;
    }

    void run()
    {
        if (choice_.bindTexture)
            object_.device->setTexture(0, boundTexture());
        if (choice_.lighting == SetupChoice::Lighting::PerObject)
            lightObject();

        const size_t polygonCount =
            std::min(static_cast<size_t>(std::max(object_.polygonCount, 0)), object_.polygons.size());
        for (size_t p = 0; p < polygonCount; ++p)
            drawPolygon(object_.polygons[p]);

        if (choice_.bindTexture) {
            object_.primaryBatch->flushTriangles(object_.device);
            object_.device->setTexture(0, nullptr);
            object_.primaryBatch->count = 0;
            if (choice_.edgesToLineBatch) {
                object_.lineBatch->flushLines(object_.device);
                object_.lineBatch->count = 0;
            }
        }
    }

private:
    gfx::Texture* boundTexture() const
    {
        return object_.texture != nullptr ? object_.texture->texture : nullptr;
    }

    bool validIndex(int32_t index) const { return index >= 0 && index < object_.pointCount; }

    const double* cameraPoint(int32_t index) const { return &object_.cameraPoints[3 * static_cast<size_t>(index)]; }
    const double* screenPoint(int32_t index) const { return &object_.screenPoints[3 * static_cast<size_t>(index)]; }
    double* vertexColor(int32_t index) { return &object_.vertexColors[3 * static_cast<size_t>(index)]; }

    void lightObject()
    {
        computeVertexNormals(object_);
        const double black[3] = {0.0, 0.0, 0.0};
        fillVertexColors(object_, choice_.startFromAmbient ? ambient_ : black);
        for (const SceneLight* light = lights_; light != nullptr; light = light->next)
            lightAllVertices(object_, *light);
    }

    // Per-corner lighting: from the ambient colour, with the polygon's face normal.
    void lightCorner(const double* position, double* color)
    {
        for (int i = 0; i < 3; ++i)
            color[i] = ambient_[i];
        for (const SceneLight* light = lights_; light != nullptr; light = light->next)
            object_.lightVertex(position, color, normal_, light);
    }

    bool perCorner() const { return choice_.lighting == SetupChoice::Lighting::PerCorner; }

    void drawPolygon(const ScenePolygon& polygon)
    {
        const int32_t index[3] = {polygon.point0, polygon.point1, polygon.point2};
        if (index[2] == -1) {
            if (choice_.twoPointEdges)
                drawTwoPointPolygon(polygon);
            return;
        }
        if (!validIndex(index[0]) || !validIndex(index[1]) || !validIndex(index[2]))
            return;

        const double* camera[3] = {cameraPoint(index[0]), cameraPoint(index[1]), cameraPoint(index[2])};
        int nearCount = 0;
        for (const double* point : camera)
            nearCount += point[2] < nearPlaneDepth ? 1 : 0;
        if (nearCount == 3)
            return;

        const double fog = object_.fogDistance;
        if (fog != 0.0 && (!choice_.fogNeedsHideFlag || object_.hideTransparentInFog)) {
            int beyond = 0;
            for (const double* point : camera)
                beyond += point[2] >= fog ? 1 : 0;
            if (beyond == 3)
                return;
        }

        if (nearCount == 0 && offScreen(index))
            return;

        if (perCorner() || choice_.backFaces == SetupChoice::BackFaces::InCameraSpace)
            faceNormal(object_, polygon, normal_);
        if (choice_.backFaces == SetupChoice::BackFaces::InCameraSpace && facesAway(camera[0]))
            return;

        if (choice_.surfaceColor || object_.textureTimesColour)
            state_.surfaceColor = polygon.color;

        const double texcoords[3][2] = {{polygon.u0, polygon.v0}, {polygon.u1, polygon.v1}, {polygon.u2, polygon.v2}};
        if (nearCount == 0)
            emitWhole(index, texcoords);
        else
            emitCut(index, texcoords, nearCount);
    }

    bool offScreen(const int32_t index[3]) const
    {
        const double right = object_.viewportWidth - 1;
        const double bottom = object_.viewportHeight - 1;
        const double* s[3] = {screenPoint(index[0]), screenPoint(index[1]), screenPoint(index[2])};
        const auto all = [&s](auto test) { return test(s[0]) && test(s[1]) && test(s[2]); };
        return all([right](const double* p) { return p[0] > right; }) ||
               all([](const double* p) { return p[0] < 0.0; }) ||
               all([bottom](const double* p) { return p[1] > bottom; }) ||
               all([](const double* p) { return p[1] < 0.0; });
    }

    // True unless the face normal points towards the camera; a zero-length normal or a corner at
    // the camera counts as facing away.
    bool facesAway(const double* p0) const
    {
        const double pointLength = std::sqrt(p0[0] * p0[0] + p0[1] * p0[1] + p0[2] * p0[2]);
        const double normalLength =
            std::sqrt(normal_[0] * normal_[0] + normal_[1] * normal_[1] + normal_[2] * normal_[2]);
        const double lengths = pointLength * normalLength;
        if (lengths == 0.0)
            return true;
        return (p0[0] * normal_[0] + p0[1] * normal_[1] + p0[2] * normal_[2]) / lengths >= 0.0;
    }

    void emitWhole(const int32_t index[3], const double texcoords[3][2])
    {
        for (int slot = 0; slot < 3; ++slot) {
            double* color = vertexColor(index[slot]);
            if (perCorner())
                lightCorner(cameraPoint(index[slot]), color);
            state_.point[slot] = screenPoint(index[slot]);
            state_.color[slot] = color;
            state_.texcoord[slot] = texcoords[slot];
        }
        sendTriangle();
        if (choice_.edges) {
            beginEdges();
            drawTriangleEdges(state_);
            endEdges();
        }
    }

    void emitCut(const int32_t index[3], const double texcoords[3][2], int nearCount)
    {
        Corner own[3];
        for (int slot = 0; slot < 3; ++slot) {
            const double* camera = cameraPoint(index[slot]);
            const double* color = vertexColor(index[slot]);
            for (int i = 0; i < 3; ++i) {
                own[slot].point[i] = camera[i];
                own[slot].color[i] = color[i];
            }
            own[slot].texcoord[0] = texcoords[slot][0];
            own[slot].texcoord[1] = texcoords[slot][1];
        }

        // With one corner behind, k is that corner; with two, k is the one in front.
        int k = 0;
        for (int slot = 0; slot < 3; ++slot) {
            const bool behind = own[slot].point[2] < nearPlaneDepth;
            if (behind == (nearCount == 1))
                k = slot;
        }
        const int a = (k + 1) % 3;
        const int b = (k + 2) % 3;
        const bool interpolateColor = !perCorner();

        Corner slots[3];
        for (int slot = 0; slot < 3; ++slot) {
            state_.point[slot] = slots[slot].point;
            state_.color[slot] = slots[slot].color;
            state_.texcoord[slot] = slots[slot].texcoord;
        }

        if (nearCount == 1) {
            slots[k] = nearPlanePoint(own[k], own[a], interpolateColor);
            slots[a] = own[a];
            slots[b] = own[b];
            for (Corner& corner : slots)
                placeCorner(corner);
            sendTriangle();
            drawEdges(k, a, a, b);

            slots[a] = nearPlanePoint(own[k], own[b], interpolateColor);
            placeCorner(slots[a]);
            if (choice_.backFaces == SetupChoice::BackFaces::AfterProjection) {
                // Slots k, Ikb, b run against the uncut polygon's winding: swap two to restore it.
                swapSlots01();
                sendTriangle();
                swapSlots01();
            } else {
                sendTriangle();
            }
            drawEdges(a, b, -1, -1);
        } else {
            slots[k] = own[k];
            slots[a] = nearPlanePoint(own[k], own[a], interpolateColor);
            slots[b] = nearPlanePoint(own[k], own[b], interpolateColor);
            for (Corner& corner : slots)
                placeCorner(corner);
            sendTriangle();
            drawEdges(k, a, k, b);
        }
    }

    // Lights a cut polygon's corner (per-corner variants) and projects it.
    void placeCorner(Corner& corner)
    {
        if (perCorner())
            lightCorner(corner.point, corner.color);
        object_.projectPoint(corner.point);
    }

    void swapSlots01()
    {
        std::swap(state_.point[0], state_.point[1]);
        std::swap(state_.color[0], state_.color[1]);
        std::swap(state_.texcoord[0], state_.texcoord[1]);
    }

    void sendTriangle()
    {
        switch (choice_.fill) {
        case SetupChoice::Fill::None:
            return;
        case SetupChoice::Fill::Untextured:
            if (choice_.backFaces == SetupChoice::BackFaces::AfterProjection && isBackFacing(state_))
                return;
            clipTriangle(state_);
            return;
        case SetupChoice::Fill::Textured:
            if (choice_.backFaces == SetupChoice::BackFaces::AfterProjection && isBackFacing(state_))
                return;
            clipTexturedTriangle(state_);
            return;
        }
    }

    // Up to two edges by slot pairs; a negative slot ends the list.
    void drawEdges(int i1, int j1, int i2, int j2)
    {
        if (!choice_.edges)
            return;
        beginEdges();
        drawEdge(state_, i1, j1);
        if (i2 >= 0)
            drawEdge(state_, i2, j2);
        endEdges();
    }

    void beginEdges()
    {
        if (choice_.edgesToLineBatch)
            state_.batch = object_.lineBatch;
    }

    void endEdges() { state_.batch = object_.primaryBatch; }

    // A two-point polygon: one edge from its second point to its first, when both are in front of
    // the near plane. The edge clipper clips it to the target.
    void drawTwoPointPolygon(const ScenePolygon& polygon)
    {
        if (!validIndex(polygon.point0) || !validIndex(polygon.point1))
            return;
        if (cameraPoint(polygon.point0)[2] < nearPlaneDepth || cameraPoint(polygon.point1)[2] < nearPlaneDepth)
            return;
        state_.point[0] = screenPoint(polygon.point1);
        state_.color[0] = vertexColor(polygon.point1);
        state_.point[1] = screenPoint(polygon.point0);
        state_.color[1] = vertexColor(polygon.point0);
        if (choice_.surfaceColor || object_.textureTimesColour)
            state_.surfaceColor = polygon.color;
        drawEdge(state_, 0, 1);
    }

    SceneObject& object_;
    const SceneLight* lights_;
    const SetupChoice& choice_;
    ClipState state_;
    double ambient_[3] = {0.0, 0.0, 0.0};
    double normal_[3] = {0.0, 0.0, 0.0};
};

}  // namespace

void setUpPolygons(SceneObject& object, const SceneLight* lights, const SetupChoice& choice)
{
    PolygonSetup setup(object, lights, choice);
    setup.run();
}

void faceNormal(const SceneObject& object, const ScenePolygon& polygon, double normal[3])
{
    const double* p0 = &object.cameraPoints[3 * static_cast<size_t>(polygon.point0)];
    const double* p1 = &object.cameraPoints[3 * static_cast<size_t>(polygon.point1)];
    const double* p2 = &object.cameraPoints[3 * static_cast<size_t>(polygon.point2)];
    const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    normal[0] = e1[1] * e2[2] - e1[2] * e2[1];
    normal[1] = e1[2] * e2[0] - e1[0] * e2[2];
    normal[2] = e1[0] * e2[1] - e1[1] * e2[0];
}

void computeVertexNormals(SceneObject& object)
{
    std::fill(object.vertexNormals.begin(), object.vertexNormals.end(), 0.0);
    for (const ScenePolygon& polygon : object.polygons) {
        const int32_t index[3] = {polygon.point0, polygon.point1, polygon.point2};
        bool valid = true;
        for (int32_t i : index)
            valid = valid && i >= 0 && i < object.pointCount;
        if (!valid)
            continue;    // two-point polygons have no face normal
        double normal[3];
        faceNormal(object, polygon, normal);
        for (int32_t i : index) {
            double* sum = &object.vertexNormals[3 * static_cast<size_t>(i)];
            sum[0] += normal[0];
            sum[1] += normal[1];
            sum[2] += normal[2];
        }
    }
}

void fillVertexColors(SceneObject& object, const double color[3])
{
    for (int32_t i = 0; i < object.pointCount; ++i) {
        double* c = &object.vertexColors[3 * static_cast<size_t>(i)];
        c[0] = color[0];
        c[1] = color[1];
        c[2] = color[2];
    }
}

void lightAllVertices(SceneObject& object, const SceneLight& light)
{
    for (int32_t i = 0; i < object.pointCount; ++i) {
        const size_t at = 3 * static_cast<size_t>(i);
        object.lightVertex(&object.cameraPoints[at], &object.vertexColors[at], &object.vertexNormals[at], &light);
    }
}
