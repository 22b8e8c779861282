#pragma once
// The Demo: the one object that owns the show. It holds the script, every registry and event list
// (and through them every scene, picture, text, keymap and event), the device and screen size lent
// by the shell, the two vertex batches, the effects, the music player and the playback state.
//
// The shell fills in the device, screen size, batches and window, then runs the loading driver
// once (loadShow, LoadCommands.h) and the sequencer once per frame (playShowFrame, FrameDrawing.h). Nothing the script loads
// is released while the show runs: the containers never destroy what they hold.

#include "layers/Fader.h"
#include "layers/Picture.h"
#include "platform/gfx/Device.h"
#include "scene/Scene.h"
#include "timeline/Crossfader.h"
#include "timeline/EventList.h"
#include "timeline/FramePlan.h"
#include "timeline/SceneRegistry.h"

#include <cstdint>
#include <string_view>

class FontAtlas;
class VertexBatch;

namespace music {
class MusicPlayer;
}

namespace win {
class Window;
}

class Demo {
public:
    Demo() = default;
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;
    virtual ~Demo() = default;

    // The script both passes read; ends at its first zero byte.
    std::string_view script;

    SceneRegistry scenes;
    PictureRegistry pictures;

    EventList texts;
    EventList keymaps;

    // One list per kind of timeline event, in script order.
    EventList playScenes;
    EventList crossfades;
    EventList switchKeys;
    EventList pictureLayers;        // showpic and addpic
    EventList fades;
    EventList sceneSettings;
    EventList rotTextures;
    EventList renderInPictures;
    EventList rotatePictures;
    EventList showTexts;
    EventList switchMusics;

    // Lent by the shell.
    gfx::Device* device = nullptr;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    VertexBatch* primaryBatch = nullptr;
    VertexBatch* lineBatch = nullptr;

    // The effects; set up by the loading driver.
    Crossfader crossfader;
    Fader fader;

    // Key handover: the keys scene keeps a copy of a scene's own keys while another scene's keys
    // are lent to it; the keys source is the scene whose keys were lent last.
    Scene* keysSource = nullptr;
    Scene keysScene;

    music::MusicPlayer* music = nullptr;    // made by loadmod or loadstream; the last one counts

    int32_t playMusicTick = -1;     // -1: none
    win::Window* window = nullptr;
    FontAtlas* loadingFont = nullptr;
    gfx::Surface* probeSurface = nullptr;       // the 1 x 1 image surface every scene gets
    gfx::Format depthFormat = gfx::Format::Unknown;
    gfx::Surface* renderTargetDepth = nullptr;  // shared by the 512 x 512 render-target pictures
    bool copyFallback = false;      // render-target pictures could not be made; copy instead
    int32_t exitTick = -1;          // -1: none
    double timeShift = 0.0;         // ticks subtracted from the shell's time

    // Loading progress, 1 - 0.9^n after n carried-out loading commands.
    double loadingProgress = 0.0;
    // What the sequencer decided for the frame it is drawing; kept so that its lists keep their
    // room from frame to frame.
    FramePlan plan;
};

// Deletes every event record, text record and keymap of the Demo and empties their lists. The
// show never calls this; it serves Demos whose lifetime is shorter than the process (tests).
void releaseEventLists(Demo& demo);

// Releases everything the Demo loaded: the event lists, the scenes, the pictures with their
// textures, the music player with its channels, the effects' textures and surfaces and the
// loading font. The player never calls this; it serves a Demo replaced while the process runs (a
// show loaded again in a preview) or one that ends before its process (a capture's run). The
// device and batches lent by the shell stay.
void releaseLoadedShow(Demo& demo);
