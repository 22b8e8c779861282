#pragma once
// The playback state of a loaded show, kept so that it can be given back. As the show runs, the
// sequencer changes a few things for good: scene settings and key switches are applied (and
// marked applied), key switches share key arrays between scenes and may append placeholder items,
// a key handover rewrites a crossfade's frame offset, texture turns rewrite polygons' texture
// coordinates, every draw stores a scene's current frame, lens flares keep their fades, the time
// shift falls at music switches and the music starts. A PlaybackState taken right after loading
// holds all of that as it was; restore() puts it back without reading any file again, so that
// the show can be played again from its start (Seek.h).
//
// The texture coordinates kept are those of the objects a rottexture of the script turns.

#include "scene/Scene.h"

#include <cstdint>
#include <vector>

class Demo;

class PlaybackState {
public:
    // Takes the state of the Demo's scenes and events as they stand now.
    explicit PlaybackState(Demo& demo);

    // Gives the Demo back the state taken: settings, keys, item counts, texture coordinates,
    // current frames and flare fades of every scene; the applied flags and crossfade offsets of
    // the events; an empty keys scene, no keys source, no time shift and the music not playing
    // (its sound is left to the caller, see music/MusicCue.h).
    void restore(Demo& demo) const;

private:
    struct ItemKeys {
        int32_t keyCount = 0;
        MotionKeys keys;
    };
    struct FlareFade {
        LensFlare* flare = nullptr;
        LensFlare::Fade fade;
        double sizeFactor = 1.0;
        bool slowFlag = false;
    };
    struct TexturedObject {
        SceneObject* object = nullptr;
        std::vector<ScenePolygon> polygons;
    };
    struct SceneState {
        Scene* scene = nullptr;
        bool hideTransparentInFog = true;
        double flareSize = 1.0;
        bool slowFlares = false;
        double currentFrame = 0.0;
        int32_t groupCounts[5] = {};
        int32_t lightCount = 0;
        std::vector<ItemKeys> objectKeys;   // the groups' objects in group order, then the lights
        ItemKeys cameraKeys;
        std::vector<FlareFade> flares;
    };

    std::vector<SceneState> scenes_;
    std::vector<TexturedObject> turnedObjects_;
    std::vector<int32_t> crossfadeOffsets_;
};
