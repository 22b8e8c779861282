#pragma once
// The timeline's event records, one kind per timed command. The timeline pass makes them with
// absolute start and end ticks; the sequencer reads them every frame. Names are kept as written
// and looked up only at play time. Text fields hold at most 255 characters and a zero.

#include "timeline/EventList.h"

#include <cstdint>

constexpr int32_t eventTextSize = 256;

// playscene: the scene is drawn from start on at frame (t - start) x speed + frameOffset.
struct PlaySceneEvent : ListItem {
    char sceneName[eventTextSize] = {};
    int32_t start = 0;
    double speed = 0.0;         // animation frames per tick
    int32_t frameOffset = 0;
};

// crossfade: from start to end the screen blends from the current scene into this one.
struct CrossfadeEvent : PlaySceneEvent {
    int32_t end = 0;
};

// renderinpic: while start <= t <= end the scene is rendered into the named picture.
struct RenderInPictureEvent : CrossfadeEvent {
    char pictureName[eventTextSize] = {};
};

// switchkeys: the current (or incoming) scene takes over the motion keys of the named scene.
struct SwitchKeysEvent : ListItem {
    char keysSceneName[eventTextSize] = {};
    int32_t start = 0;
    bool applied = false;
};

// The values of a picture layer, as fractions of the screen; opacity from 0 to 1.
struct LayerValues {
    double centreX = 0.0;
    double centreY = 0.0;
    double width = 0.0;
    double height = 0.0;
    double opacity = 0.0;
};

// showpic (additive 0) and addpic (additive 1).
struct PictureLayerEvent : ListItem {
    char pictureName[eventTextSize] = {};
    int32_t start = 0;
    int32_t end = 0;
    LayerValues from;
    LayerValues to;
    int32_t additive = 0;
};

struct TextValues {
    double leftX = 0.0;
    double topY = 0.0;
    double characterHeight = 0.0;
    double opacity = 0.0;
};

// showtext: the words themselves (literal 1) or the name of a loaded text record (literal 0).
struct TextEvent : ListItem {
    char text[eventTextSize] = {};
    char keymapName[eventTextSize] = {};
    int32_t start = 0;
    int32_t end = 0;
    TextValues from;
    TextValues to;
    int32_t literal = 0;
};

// rotatepic: turns the named picture's layer about the pivot (fractions of the screen).
struct RotatePictureEvent : ListItem {
    char pictureName[eventTextSize] = {};
    int32_t start = 0;
    int32_t end = 0;
    double pivotX = 0.0;
    double pivotY = 0.0;
    double angleFrom = 0.0;     // degrees
    double angleTo = 0.0;
};

enum FadeEventDirection : int32_t { FadeTo = 0, FadeFrom = 1 };

// fadeto and fadefrom.
struct FadeEvent : ListItem {
    uint32_t color = 0;         // 0x00RRGGBB
    int32_t start = 0;
    int32_t end = 0;
    double level = 1.0;
    int32_t direction = FadeTo;
};

enum SceneSettingKind : int32_t {
    HideTransparentInFog = 0,
    FlareSize = 1,
    SlowFlares = 2,
};

// hidetranspinfog, flaresize, slowflares: applied once when the start has passed.
struct SceneSettingEvent : ListItem {
    char sceneName[eventTextSize] = {};
    int32_t start = 0;
    int32_t kind = HideTransparentInFog;
    bool applied = false;
    uint8_t flag = 0;           // kinds 0 and 2
    double size = 0.0;          // kind 1
};

// rottexture: while start <= t < end, the planar mapping of the scene's object with that surface
// is turned by the elapsed ticks times the rates. Only the scene name and start of the base count.
struct RotTextureEvent : SceneSettingEvent {
    double rates[3] = {0.0, 0.0, 0.0};     // degrees per tick, one per mapping angle
    char surfaceName[eventTextSize] = {};
    int32_t end = 0;
};

// switchmusic: once, at start, the music is replaced by the stream in the file.
struct SwitchMusicEvent : ListItem {
    char fileName[eventTextSize] = {};
    int32_t start = 0;
    bool applied = false;
};
