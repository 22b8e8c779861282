/*
 * Records what playback will change in a loaded demo and writes it back later. The constructor
 * walks the scenes, the texture-turning events and the crossfades; restore() pairs the saved keys
 * and offsets with the live lists by position. Scenes, objects and events must therefore stay
 * alive and in order in between, though items may be appended to the groups and lights. restore()
 * takes nothing out of the saved state, so it can run more than once.
 */
#include "timeline/PlaybackState.h"

#include "music/MusicPlayer.h"
#include "timeline/Demo.h"

#include <cstring>

namespace {

// The caller must name the event type the list really holds, as the cast is unchecked. The next
// pointer is read after the visit, so a visitor must not free the item.
template <class Event>
void forEach(const EventList& list, auto visit)
{
    for (ListItem* item = list.head; item; item = item->next)
        visit(*static_cast<Event*>(item));
}

// Empties the Demo's keys scene, as a Demo just made has it.
void emptyKeysScene(Scene& keys)
{
    for (ObjectGroup* group : keys.groups())
        group->truncate(0);
    keys.lights.truncate(0);
    keys.camera.keyCount = 0;
    keys.camera.keys.reset();
    keys.name[0] = '\0';
    keys.currentFrame = 0.0;
}

}  // namespace

PlaybackState::PlaybackState(Demo& demo)
{
    for (Scene* scene = demo.scenes.head; scene; scene = scene->next) {
        SceneState state;
        state.scene = scene;
        state.hideTransparentInFog = scene->hideTransparentInFog;
        state.flareSize = scene->flareSize;
        state.slowFlares = scene->slowFlares;
        state.currentFrame = scene->currentFrame;
        const std::array<ObjectGroup*, 5> groups = scene->groups();
        for (int g = 0; g < 5; ++g) {
            state.groupCounts[g] = groups[g]->count();
            for (SceneObject* object = groups[g]->head; object; object = object->next) {
                // The five groups and then the lights share one flat list. With 2 objects in the
                // first group, 1 in the second and none in the others, the first light is at index
                // 3.
                state.objectKeys.push_back({object->keyCount, object->keys});
                if (auto* flare = dynamic_cast<LensFlare*>(object))
                    state.flares.push_back({flare, flare->fade(), flare->sizeFactor, flare->slowFlag});
            }
        }
        state.lightCount = scene->lights.count();
        for (SceneLight* light = scene->lights.head; light; light = light->next)
            state.objectKeys.push_back({light->keyCount, light->keys});
        state.cameraKeys = {scene->camera.keyCount, scene->camera.keys};
        scenes_.push_back(std::move(state));
    }

    forEach<RotTextureEvent>(demo.rotTextures, [&](const RotTextureEvent& event) {
        Scene* scene = findSceneByName(demo.scenes, event.sceneName);
        SceneObject* object = scene ? scene->findObjectBySurfaceName(event.surfaceName) : nullptr;
        if (!object)
            return;
        // Several events may turn the same object; its polygons are kept once.
        for (const TexturedObject& kept : turnedObjects_)
            if (kept.object == object)
                return;
        turnedObjects_.push_back({object, object->polygons});
    });
    forEach<CrossfadeEvent>(demo.crossfades,
                            [&](const CrossfadeEvent& event) { crossfadeOffsets_.push_back(event.frameOffset); });
}

void PlaybackState::restore(Demo& demo) const
{
    for (const SceneState& state : scenes_) {
        Scene& scene = *state.scene;
        scene.hideTransparentInFog = state.hideTransparentInFog;
        scene.flareSize = state.flareSize;
        scene.slowFlares = state.slowFlares;
        scene.currentFrame = state.currentFrame;
        const std::array<ObjectGroup*, 5> groups = scene.groups();
        auto keys = state.objectKeys.begin();
        for (int g = 0; g < 5; ++g) {
            // Cutting back to the saved count must come before the walk. With 3 objects saved and
            // 2 appended since, walking all 5 would use up the entries of the next group.
            groups[g]->truncate(state.groupCounts[g]);
            for (SceneObject* object = groups[g]->head; object; object = object->next, ++keys) {
                object->keyCount = keys->keyCount;
                object->keys = keys->keys;
            }
        }
        scene.lights.truncate(state.lightCount);
        for (SceneLight* light = scene.lights.head; light; light = light->next, ++keys) {
            light->keyCount = keys->keyCount;
            light->keys = keys->keys;
        }
        scene.camera.keyCount = state.cameraKeys.keyCount;
        scene.camera.keys = state.cameraKeys.keys;
        for (const FlareFade& flare : state.flares) {
            flare.flare->restoreFade(flare.fade);
            flare.flare->sizeFactor = flare.sizeFactor;
            flare.flare->slowFlag = flare.slowFlag;
        }
    }
    for (const TexturedObject& kept : turnedObjects_)
        kept.object->polygons = kept.polygons;

    auto offset = crossfadeOffsets_.begin();
    forEach<CrossfadeEvent>(demo.crossfades, [&](CrossfadeEvent& event) { event.frameOffset = *offset++; });
    // The applied flags are not recorded but simply cleared, so the state must be taken before any
    // of these events has been applied.
    forEach<SwitchKeysEvent>(demo.switchKeys, [](SwitchKeysEvent& event) { event.applied = false; });
    forEach<SceneSettingEvent>(demo.sceneSettings, [](SceneSettingEvent& event) { event.applied = false; });
    forEach<SwitchMusicEvent>(demo.switchMusics, [](SwitchMusicEvent& event) { event.applied = false; });

    emptyKeysScene(demo.keysScene);
    demo.keysSource = nullptr;
    demo.timeShift = 0.0;
    if (demo.music)
        demo.music->setPlaying(false);
}
