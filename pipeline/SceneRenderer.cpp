// The scene frame renderer. After the clear and the motion of every item, the groups are drawn in
// a fixed order: the opaque ones first (smooth, then plain with its lens flares), so that the
// blended ones (outlined, transparent outlined, transparent) are depth-tested against them
// without writing depth themselves. Blended groups are not sorted; they add onto what is there.
// Within a group the untextured objects share the batch and are flushed once, while each textured
// object flushes its own triangles because it binds its own texture.
//
// Fog is the device's, fed by the per-vertex fog factors the clippers write. When the scene hides
// transparent things in fog, the blended groups fog towards black, which under additive blending
// means they fade away instead of brightening the fog.

#include "pipeline/SceneRenderer.h"

#include "pipeline/Transform.h"
#include "pipeline/VertexBatch.h"
#include "scene/Motion.h"
#include "scene/Scene.h"

namespace {

void copyGroupParameters(Scene& scene, ObjectGroup& group)
{
    group.viewportWidth = scene.viewportWidth;
    group.viewportHeight = scene.viewportHeight;
    group.device = scene.device;
    group.primaryBatch = scene.primaryBatch;
    group.ambientColor = scene.ambientColor;
    group.fogDistance = scene.fogDistance;
    group.fogColor = scene.fogColor;
}

void transformObject(const ObjectGroup& group, SceneObject& object)
{
    object.viewportWidth = group.viewportWidth;
    object.viewportHeight = group.viewportHeight;
    object.updateTransform();
    object.transformPoints();
    object.projectPoints();
}

// Lens flares are transformed where they are drawn (drawPlainGroup).
void transformGroup(ObjectGroup& group)
{
    for (SceneObject* object = group.head; object != nullptr; object = object->next)
        if (object->kind() != 1)
            transformObject(group, *object);
}

void moveCamera(Scene& scene, double frame)
{
    scene.camera.focalLength = scene.viewportWidth / (3.23 / scene.zoomFactor);
    evaluateMotion(scene.camera, frame);
}

// Every pass starts with the lights carried into camera space.
void transformLights(Scene& scene)
{
    for (SceneLight* light = scene.lights.head; light != nullptr; light = light->next) {
        updateLightView(*light);
        transformLight(*light);
    }
}

// What every pass copies into an object before it is drawn.
void prepareObject(const ObjectGroup& group, SceneObject& object)
{
    object.viewportWidth = group.viewportWidth;
    object.viewportHeight = group.viewportHeight;
    object.device = group.device;
    object.primaryBatch = group.primaryBatch;
    object.ambientColor = group.ambientColor;
    object.fogDistance = group.fogDistance;
}

void flushTriangles(const ObjectGroup& group)
{
    group.primaryBatch->flushTriangles(group.device);
    group.primaryBatch->count = 0;
}

// Blending for the outlined and transparent groups: colour added onto the target, no depth writes.
void beginAdditive(gfx::Device& device)
{
    device.setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device.setRenderState(gfx::RenderState::SrcBlend, gfx::BlendSrcColor);
    device.setRenderState(gfx::RenderState::DestBlend, gfx::BlendOne);
    device.setRenderState(gfx::RenderState::ZWriteEnable, 0);
}

void endAdditive(gfx::Device& device)
{
    device.setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    device.setRenderState(gfx::RenderState::ZWriteEnable, 1);
}

// Calls draw for every object of the group with a texture (textured true) or without one, in
// list order: each group draws its untextured objects into one flush, then its textured ones.
template <class Draw>
void forObjects(ObjectGroup& group, bool textured, Draw draw)
{
    for (SceneObject* object = group.head; object != nullptr; object = object->next) {
        if ((object->texture != nullptr) == textured)
            draw(*object);
    }
}

void drawSmoothGroup(Scene& scene, ObjectGroup& group)
{
    transformLights(scene);
    const SceneLight* lights = scene.lights.head;
    forObjects(group, false, [&](SceneObject& object) {
        prepareObject(group, object);
        object.renderSmooth(lights);
    });
    flushTriangles(group);
    forObjects(group, true, [&](SceneObject& object) {
        prepareObject(group, object);
        object.renderSmoothTextured(lights);
    });
}

void handFlareSettings(const ObjectGroup& group, LensFlare& flare)
{
    flare.sizeFactor = group.flareSize;
    flare.slowFlag = group.slowFlares;
}

// A lens flare's transform takes the device's answer to the flare's last question, waiting for
// it where it has not come: the flare is transformed just before it is drawn, when the frame's
// other opaque objects are already on their way to the device, so that the device has that work
// while the answer is waited for. Its size is still the one the last draw handed it.
void drawPlainGroup(Scene& scene, ObjectGroup& group)
{
    transformLights(scene);
    const SceneLight* lights = scene.lights.head;
    forObjects(group, false, [&](SceneObject& object) {
        if (object.kind() == 1)
            transformObject(group, object);
        prepareObject(group, object);
        object.renderFlat(lights);
    });
    flushTriangles(group);
    forObjects(group, true, [&](SceneObject& object) {
        if (object.kind() == 1)
            transformObject(group, object);
        prepareObject(group, object);
        object.probeSurface = group.probeSurface;
        if (object.kind() == 1)
            handFlareSettings(group, static_cast<LensFlare&>(object));
        object.render(lights);
    });
}

void drawOutlinedGroup(Scene& scene, ObjectGroup& group)
{
    transformLights(scene);
    gfx::Device& device = *group.device;
    beginAdditive(device);
    for (SceneObject* object = group.head; object != nullptr; object = object->next) {
        prepareObject(group, *object);
        object->renderWireframe(scene.lights.head);
    }
    group.primaryBatch->flushLines(group.device);
    group.primaryBatch->count = 0;
    endAdditive(device);
}

void drawTransparentOutlinedGroup(Scene& scene, ObjectGroup& group)
{
    transformLights(scene);
    gfx::Device& device = *group.device;
    const SceneLight* lights = scene.lights.head;
    beginAdditive(device);
    const auto prepare = [&group](SceneObject& object) {
        prepareObject(group, object);
        object.lineBatch = group.lineBatch;
        object.hideTransparentInFog = group.hideTransparentInFog;
    };
    forObjects(group, false, [&](SceneObject& object) {
        prepare(object);
        object.renderTransparentOutlined(lights);
    });
    flushTriangles(group);
    group.lineBatch->flushLines(group.device);
    group.lineBatch->count = 0;
    forObjects(group, true, [&](SceneObject& object) {
        prepare(object);
        object.renderTransparentOutlinedTextured(lights);
    });
    endAdditive(device);
}

void drawTransparentGroup(Scene& scene, ObjectGroup& group)
{
    transformLights(scene);
    gfx::Device& device = *group.device;
    const SceneLight* lights = scene.lights.head;
    beginAdditive(device);
    forObjects(group, false, [&](SceneObject& object) {
        prepareObject(group, object);
        object.renderFlat(lights);
    });
    flushTriangles(group);
    forObjects(group, true, [&](SceneObject& object) {
        prepareObject(group, object);
        object.render(lights);
    });
    endAdditive(device);
}

}  // namespace

void renderSceneFrame(Scene& scene, double frame)
{
    gfx::Device& device = *scene.device;
    scene.currentFrame = frame;
    device.clear(gfx::ClearTarget | gfx::ClearZBuffer, static_cast<uint32_t>(scene.fogColor), 1.0f, 0);
    frame = wrapFrame(frame, scene.lastFrame);

    const bool fog = scene.fogDistance != 0.0;
    if (fog) {
        device.setRenderState(gfx::RenderState::FogEnable, 1);
        device.setRenderState(gfx::RenderState::FogColor, static_cast<uint32_t>(scene.fogColor));
    }

    for (ObjectGroup* group : scene.groups()) {
        copyGroupParameters(scene, *group);
        for (SceneObject* object = group->head; object != nullptr; object = object->next)
            evaluateMotion(*object, frame);
    }
    scene.transparentOutlinedGroup.lineBatch = scene.lineBatch;
    scene.plainGroup.probeSurface = scene.probeSurface;
    scene.plainGroup.flareSize = scene.flareSize;
    scene.plainGroup.slowFlares = scene.slowFlares;

    for (SceneLight* light = scene.lights.head; light != nullptr; light = light->next)
        evaluateMotion(*light, frame);
    moveCamera(scene, frame);

    for (ObjectGroup* group : scene.groups())
        transformGroup(*group);

    drawSmoothGroup(scene, scene.smoothGroup);
    drawPlainGroup(scene, scene.plainGroup);
    if (scene.drawnForFlaresOnly) {
        device.setRenderState(gfx::RenderState::FogEnable, 0);
        return;
    }

    if (scene.hideTransparentInFog)
        device.setRenderState(gfx::RenderState::FogColor, 0);
    scene.outlinedGroup.hideTransparentInFog = scene.hideTransparentInFog;
    scene.transparentOutlinedGroup.hideTransparentInFog = scene.hideTransparentInFog;
    scene.transparentGroup.hideTransparentInFog = scene.hideTransparentInFog;

    drawOutlinedGroup(scene, scene.outlinedGroup);
    drawTransparentOutlinedGroup(scene, scene.transparentOutlinedGroup);
    drawTransparentGroup(scene, scene.transparentGroup);

    device.setRenderState(gfx::RenderState::FogEnable, 0);
}

void placeFlares(Scene& scene, double frame)
{
    frame = wrapFrame(frame, scene.lastFrame);
    ObjectGroup& group = scene.plainGroup;
    copyGroupParameters(scene, group);
    moveCamera(scene, frame);
    for (SceneObject* object = group.head; object != nullptr; object = object->next) {
        if (object->kind() != 1)
            continue;
        evaluateMotion(*object, frame);
        prepareObject(group, *object);
        object->updateTransform();
        object->transformPoints();
        object->projectPoints();
    }
}

void handFlareSettings(Scene& scene)
{
    ObjectGroup& group = scene.plainGroup;
    group.flareSize = scene.flareSize;
    group.slowFlares = scene.slowFlares;
    forObjects(group, true, [&](SceneObject& object) {
        if (object.kind() == 1)
            handFlareSettings(group, static_cast<LensFlare&>(object));
    });
}
