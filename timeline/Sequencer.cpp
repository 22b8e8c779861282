// Carrying out a frame's plan. The order is fixed: exit, music, the device's scene with the
// render-in-picture passes, scene settings and texture turns, the scene or crossfade (with any
// key switch due), picture layers, texts, the fade.
//
// Key handover. A key switch that falls due during a crossfade is applied to the incoming scene,
// whose keys may just have been lent to another scene by an earlier switch. The Demo's keys scene
// keeps a copy of the incoming scene's own keys, so that a switch naming the incoming scene itself
// gives them back; the keys source remembers which scene lent its keys last. The crossfade's frame
// offset is rewritten so that the incoming scene goes on from the frame the lending scene was at.

#include "timeline/Sequencer.h"

#include "platform/system/Fatal.h"
#include "scene/Scene.h"
#include "timeline/Demo.h"
#include "timeline/FrameDrawing.h"
#include "timeline/Timing.h"

#include <cstring>
#include <string>

namespace {

void applySetting(const SceneSettingChange& change)
{
    change.event->applied = true;
    if (!change.scene)
        return;
    const SceneSettingEvent& event = *change.event;
    switch (event.kind) {
    case HideTransparentInFog: change.scene->hideTransparentInFog = event.flag != 0; break;
    case FlareSize: change.scene->flareSize = event.size; break;
    case SlowFlares: change.scene->slowFlares = event.flag != 0; break;
    default: break;
    }
}

void handOverKeys(Demo& demo, FramePlan& plan, FrameDrawing& drawing)
{
    Scene& keys = demo.keysScene;
    Scene& incoming = *plan.incomingScene;
    CrossfadeEvent& best = *plan.crossfade;
    const double base = best.frameOffset - best.start * best.speed;

    if (std::strcmp(keys.name, incoming.name) != 0) {
        drawing.switchKeys(keys, incoming);
        std::memcpy(keys.name, incoming.name, sizeof keys.name);
        keys.currentFrame = base;
    }
    if (demo.keysSource)
        demo.keysSource->currentFrame = base;
    if (std::strcmp(plan.keySwitch->keysSceneName, keys.name) != 0) {
        demo.keysSource = plan.keySwitchScene;
        best.frameOffset = truncateToInt32(demo.keysSource->currentFrame);
        drawing.switchKeys(incoming, *demo.keysSource);
    } else {
        // The incoming scene's own keys come back. With no scene lent before, its frame offset
        // stays as the script wrote it.
        drawing.switchKeys(incoming, keys);
        if (demo.keysSource)
            best.frameOffset = truncateToInt32(demo.keysSource->currentFrame);
    }
}

void drawScenePart(Demo& demo, FramePlan& plan, FrameDrawing& drawing)
{
    if (plan.sceneDraw == SceneDraw::Crossfade) {
        if (plan.keySwitch) {
            handOverKeys(demo, plan, drawing);
            plan.keySwitch->applied = true;
            plan.incomingFrame = eventFrame(*plan.crossfade, plan.time);
        }
        drawing.drawCrossfade(demo, *plan.currentScene, plan.currentFrame, *plan.incomingScene, plan.incomingFrame,
                              plan.amount);
        return;
    }
    if (plan.keySwitch) {
        drawing.switchKeys(*plan.currentScene, *plan.keySwitchScene);
        plan.keySwitch->applied = true;
    }
    drawing.drawScene(demo, *plan.currentScene, plan.currentFrame);
}

}  // namespace

void playFrame(Demo& demo, double time, FrameDrawing& drawing)
{
    FramePlan& plan = demo.plan;
    planFrame(demo, time - demo.timeShift, plan);
    if (plan.exit)
        sys::endShowAtExitTick();

    const bool music = drawing.hasMusic(demo);
    if (music && plan.startMusic && !drawing.musicPlaying(demo) && !drawing.startMusic(demo, plan.musicPosition))
        sys::endShow("the music cannot be played");
    for (SwitchMusicEvent* event : plan.musicSwitches) {
        // A script that loaded no music has nothing to switch.
        if (music && !drawing.switchMusic(demo, event->fileName))
            sys::endShow(std::string("switchmusic: the stream \"") + event->fileName + "\" cannot be played");
        event->applied = true;
    }

    if (demo.device)
        demo.device->beginScene();
    for (const RenderInPicturePass& pass : plan.renderPasses)
        drawing.renderIntoPicture(demo, *pass.scene, *pass.picture, pass.frame);

    if (plan.sceneDraw != SceneDraw::None) {
        for (const SceneSettingChange& change : plan.settings)
            applySetting(change);
        for (const TextureTurn& turn : plan.textureTurns)
            drawing.turnTexture(*turn.scene, *turn.event, turn.elapsed);
        drawScenePart(demo, plan, drawing);
        for (const LayerDraw& layer : plan.layers)
            drawing.drawLayer(demo, layer, plan.rotations.data() + layer.firstRotation);
        for (const TextDraw& text : plan.texts)
            drawing.drawText(demo, text);
        if (plan.fade)
            drawing.drawFade(demo, plan.fadeColor, plan.fadeOpacity);
    }
    if (demo.device)
        demo.device->endScene();
}
