// Deciding a frame. Every list is walked from its start; of the events that have started, the
// latest-started one counts (the greatest start, and of equal starts the one written first).
// Scenes, pictures, keymaps and texts are looked up by exact name every frame; an event whose
// resource is not loaded is passed over.

#include "timeline/FramePlan.h"

#include "layers/Picture.h"
#include "scene/Scene.h"
#include "timeline/Demo.h"
#include "timeline/Timing.h"

#include <algorithm>
#include <cstring>

namespace {

// Walks a list and returns the latest-started event that accept() takes. When previous is given,
// it receives the event that the returned one last replaced (none when it was the first taken).
// Accepts the scene events whose scene is loaded.
struct SceneIsLoaded {
    bool operator()(const PlaySceneEvent& event) const { return findSceneByName(demo.scenes, event.sceneName); }
    bool operator()(const SwitchKeysEvent& event) const { return findSceneByName(demo.scenes, event.keysSceneName); }
    const Demo& demo;
};

template <class Event, class Accept>
Event* latestStarted(EventList& list, double t, Accept accept, Event** previous = nullptr)
{
    Event* best = nullptr;
    if (previous)
        *previous = nullptr;
    for (ListItem* item = list.head; item; item = item->next) {
        auto* event = static_cast<Event*>(item);
        if (!hasStarted(event->start, t) || !accept(*event))
            continue;
        if (!best) {
            best = event;
        } else if (event->start > best->start) {
            if (previous)
                *previous = best;
            best = event;
        }
    }
    return best;
}

void planMusic(Demo& demo, double t, FramePlan& plan)
{
    if (demo.playMusicTick != -1 && demo.playMusicTick <= t) {
        plan.startMusic = true;
        plan.musicPosition = truncateToInt32(static_cast<double>(truncateToInt32(t)) - demo.playMusicTick);
    }
    for (ListItem* item = demo.switchMusics.head; item; item = item->next) {
        auto* event = static_cast<SwitchMusicEvent*>(item);
        if (hasStarted(event->start, t) && !event->applied)
            plan.musicSwitches.push_back(event);
    }
}

void planRenderPasses(Demo& demo, double t, FramePlan& plan)
{
    for (ListItem* item = demo.renderInPictures.head; item; item = item->next) {
        const auto* event = static_cast<const RenderInPictureEvent*>(item);
        if (!isWithin(event->start, event->end, t))
            continue;
        Scene* scene = findSceneByName(demo.scenes, event->sceneName);
        Picture* picture = findPictureByName(demo.pictures, event->pictureName);
        if (scene && picture)
            plan.renderPasses.push_back({event, scene, picture, eventFrame(*event, t)});
    }
}

void planSettings(Demo& demo, double t, FramePlan& plan)
{
    for (ListItem* item = demo.sceneSettings.head; item; item = item->next) {
        auto* event = static_cast<SceneSettingEvent*>(item);
        if (hasStarted(event->start, t) && !event->applied)
            plan.settings.push_back({event, findSceneByName(demo.scenes, event->sceneName)});
    }
    for (ListItem* item = demo.rotTextures.head; item; item = item->next) {
        const auto* event = static_cast<const RotTextureEvent*>(item);
        if (!(event->start <= t && t < event->end))
            continue;
        if (Scene* scene = findSceneByName(demo.scenes, event->sceneName))
            plan.textureTurns.push_back({event, scene, t - event->start});
    }
}

// The current scene, or the crossfade into the incoming one.
void planScene(Demo& demo, double t, FramePlan& plan, const PlaySceneEvent& current, Scene& currentScene)
{
    plan.current = &current;
    plan.currentScene = &currentScene;

    CrossfadeEvent* previous = nullptr;
    CrossfadeEvent* best = latestStarted<CrossfadeEvent>(demo.crossfades, t, SceneIsLoaded{demo}, &previous);
    // When the crossfade that the latest one followed started after the current playscene, it
    // is what the latest one fades out of.
    if (previous && previous->start > current.start) {
        plan.current = previous;
        plan.currentScene = findSceneByName(demo.scenes, previous->sceneName);
    }
    plan.currentFrame = eventFrame(*plan.current, t);

    if (best && best->start > current.start) {
        plan.sceneDraw = SceneDraw::Crossfade;
        plan.crossfade = best;
        plan.incomingScene = findSceneByName(demo.scenes, best->sceneName);
        plan.incomingFrame = eventFrame(*best, t);
        plan.amount = crossfadeAmount(*best, t);
    } else {
        plan.sceneDraw = SceneDraw::Single;
    }
}

// Orders running rotations by picture name, and of one name in script order; compares a
// rotation with a name both ways.
struct RotationOrder {
    bool operator()(const RunningRotation& a, const RunningRotation& b) const
    {
        const int names = std::strcmp(a.event->pictureName, b.event->pictureName);
        return names < 0 || (names == 0 && a.order < b.order);
    }
    bool operator()(const RunningRotation& a, const char* name) const
    {
        return std::strcmp(a.event->pictureName, name) < 0;
    }
    bool operator()(const char* name, const RunningRotation& b) const
    {
        return std::strcmp(name, b.event->pictureName) < 0;
    }
};

// A layer turns by every running rotation of its picture, in script order. The running rotations
// are grouped by picture once per frame, and every layer of a picture shares its group's run of
// plan.rotations, so that planning stays near linear in the running events however many layers
// and rotations name one picture.
void planRotations(Demo& demo, double t, FramePlan& plan)
{
    int32_t order = 0;
    for (ListItem* item = demo.rotatePictures.head; item; item = item->next, ++order) {
        const auto* rotation = static_cast<const RotatePictureEvent*>(item);
        if (isWithin(rotation->start, rotation->end, t))
            plan.runningRotations.push_back({rotation, order});
    }
    std::sort(plan.runningRotations.begin(), plan.runningRotations.end(), RotationOrder{});
    for (const RunningRotation& running : plan.runningRotations) {
        const RotatePictureEvent& rotation = *running.event;
        plan.rotations.push_back({rotation.pivotX, rotation.pivotY,
                                  interpolate(rotation.angleFrom, rotation.angleTo, rotation.start, rotation.end, t)});
    }
}

void planLayers(Demo& demo, double t, FramePlan& plan)
{
    planRotations(demo, t, plan);
    for (ListItem* item = demo.pictureLayers.head; item; item = item->next) {
        const auto* event = static_cast<const PictureLayerEvent*>(item);
        if (!isWithin(event->start, event->end, t))
            continue;
        Picture* picture = findPictureByName(demo.pictures, event->pictureName);
        if (!picture)
            continue;
        LayerDraw layer;
        layer.event = event;
        layer.picture = picture;
        layer.values = interpolateLayer(*event, t);
        layer.additive = event->additive != 0;
        const auto& running = plan.runningRotations;
        const auto [first, last] = std::equal_range(running.begin(), running.end(), event->pictureName,
                                                    RotationOrder{});
        layer.firstRotation = static_cast<int32_t>(first - running.begin());
        layer.rotationCount = static_cast<int32_t>(last - first);
        plan.layers.push_back(layer);
    }
}

void planTexts(Demo& demo, double t, FramePlan& plan)
{
    for (ListItem* item = demo.showTexts.head; item; item = item->next) {
        const auto* event = static_cast<const TextEvent*>(item);
        if (!isWithin(event->start, event->end, t))
            continue;
        ListItem* keymap = demo.keymaps.findByName(event->keymapName);
        ListItem* record = event->literal ? nullptr : demo.texts.findByName(event->text);
        if (!keymap || (!event->literal && !record))
            continue;
        plan.texts.push_back({event, keymap, record, interpolateText(*event, t)});
    }
}

void planFade(Demo& demo, double t, FramePlan& plan)
{
    const FadeEvent* fade = latestStarted<FadeEvent>(demo.fades, t, [](const FadeEvent&) { return true; });
    if (fade && fadeOpacity(*fade, t, &plan.fadeOpacity)) {
        plan.fade = true;
        plan.fadeColor = fade->color;
    }
}

void clearPlan(FramePlan& plan, double t)
{
    plan.time = t;
    plan.exit = false;
    plan.startMusic = false;
    plan.musicPosition = 0;
    plan.musicSwitches.clear();
    plan.renderPasses.clear();
    plan.sceneDraw = SceneDraw::None;
    plan.current = nullptr;
    plan.currentScene = nullptr;
    plan.currentFrame = 0.0;
    plan.crossfade = nullptr;
    plan.incomingScene = nullptr;
    plan.incomingFrame = 0.0;
    plan.amount = 0;
    plan.keySwitch = nullptr;
    plan.keySwitchScene = nullptr;
    plan.settings.clear();
    plan.textureTurns.clear();
    plan.layers.clear();
    plan.rotations.clear();
    plan.runningRotations.clear();
    plan.texts.clear();
    plan.fade = false;
    plan.fadeColor = 0;
    plan.fadeOpacity = 0.0;
}

}  // namespace

void planFrame(Demo& demo, double t, FramePlan& plan)
{
    clearPlan(plan, t);
    if (demo.exitTick != -1 && demo.exitTick <= t) {
        plan.exit = true;
        return;
    }
    planMusic(demo, t, plan);
    planRenderPasses(demo, t, plan);

    const PlaySceneEvent* current = latestStarted<PlaySceneEvent>(demo.playScenes, t, SceneIsLoaded{demo});
    if (!current)
        return;

    SwitchKeysEvent* keySwitch = latestStarted<SwitchKeysEvent>(demo.switchKeys, t, SceneIsLoaded{demo});
    if (keySwitch && !keySwitch->applied) {
        plan.keySwitch = keySwitch;
        plan.keySwitchScene = findSceneByName(demo.scenes, keySwitch->keysSceneName);
    }

    planSettings(demo, t, plan);
    planScene(demo, t, plan, *current, *findSceneByName(demo.scenes, current->sceneName));
    planLayers(demo, t, plan);
    planTexts(demo, t, plan);
    planFade(demo, t, plan);
}
