#pragma once
// What one frame of the show draws, decided from the event lists at a time t and nothing else:
// the scene (or the crossfade between two scenes) and its frame, the render-in-picture passes,
// the picture layers with their rotations, the texts and the one fade, with every value already
// interpolated for t, and the one-shot work that falls due (music, scene settings, key switches,
// texture turns). planFrame fills it; playFrame (Sequencer.h) carries it out on the device.
//
// Events whose scene, picture, keymap or text is not loaded are left out, as if the script did
// not have them.

#include "timeline/Events.h"

#include <cstdint>
#include <vector>

class Demo;
class Scene;
struct Picture;

struct RenderInPicturePass {
    const RenderInPictureEvent* event = nullptr;
    Scene* scene = nullptr;
    Picture* picture = nullptr;
    double frame = 0.0;
};

struct SceneSettingChange {
    SceneSettingEvent* event = nullptr;
    Scene* scene = nullptr;             // null when the scene is not loaded: only marked applied
};

struct TextureTurn {
    const RotTextureEvent* event = nullptr;
    Scene* scene = nullptr;
    double elapsed = 0.0;               // ticks since the event's start
};

struct LayerRotation {
    double pivotX = 0.0;                // fractions of the screen
    double pivotY = 0.0;
    double angle = 0.0;                 // degrees
};

struct RunningRotation {
    const RotatePictureEvent* event = nullptr;
    int32_t order = 0;                  // its place in the script's rotatepic list
};

struct LayerDraw {
    const PictureLayerEvent* event = nullptr;
    Picture* picture = nullptr;
    LayerValues values;                 // interpolated for t
    bool additive = false;
    int32_t firstRotation = 0;          // into FramePlan::rotations
    int32_t rotationCount = 0;
};

struct TextDraw {
    const TextEvent* event = nullptr;
    ListItem* keymap = nullptr;
    ListItem* textRecord = nullptr;     // the text record drawn, when the event is not literal
    TextValues values;                  // interpolated for t
};

enum class SceneDraw {
    None,           // no playscene has started: only the render-in-picture passes run
    Single,         // the current scene alone
    Crossfade,      // from the current scene into the incoming one
};

struct FramePlan {
    double time = 0.0;                  // t: the shell's time less the time shift
    bool exit = false;                  // the exit tick is reached: nothing is drawn

    // The play-music tick has passed: the music starts, unless it plays already, this many ticks
    // into it. Switches are the started switchmusic events not yet applied.
    bool startMusic = false;
    int32_t musicPosition = 0;
    std::vector<SwitchMusicEvent*> musicSwitches;

    std::vector<RenderInPicturePass> renderPasses;

    SceneDraw sceneDraw = SceneDraw::None;
    // The current event and scene; in a crossfade, the outgoing ones.
    const PlaySceneEvent* current = nullptr;
    Scene* currentScene = nullptr;
    double currentFrame = 0.0;
    // The crossfade, its incoming scene and its amount (0 at the start, 255 and above at the end).
    CrossfadeEvent* crossfade = nullptr;
    Scene* incomingScene = nullptr;
    double incomingFrame = 0.0;
    int32_t amount = 0;

    // The latest-started key switch when it has not been applied yet.
    SwitchKeysEvent* keySwitch = nullptr;
    Scene* keySwitchScene = nullptr;

    std::vector<SceneSettingChange> settings;
    std::vector<TextureTurn> textureTurns;

    std::vector<LayerDraw> layers;
    // The rotations of every running rotatepic, grouped by picture name; each layer names its
    // picture's group (layers of one picture share it).
    std::vector<LayerRotation> rotations;
    std::vector<RunningRotation> runningRotations;     // in the order of rotations
    std::vector<TextDraw> texts;

    bool fade = false;
    uint32_t fadeColor = 0;
    double fadeOpacity = 0.0;
};

// Fills plan for time t (already less the time shift) without changing the Demo or its events.
// The plan's lists keep their room, so a plan used again allocates nothing once it has grown.
void planFrame(Demo& demo, double t, FramePlan& plan);
