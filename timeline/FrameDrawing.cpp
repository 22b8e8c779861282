// The show's drawing and music for the sequencer: each operation hands the sequencer's decision to
// the module that carries it out.

#include "timeline/FrameDrawing.h"

#include "layers/BitmapText.h"
#include "layers/PictureLayer.h"
#include "music/ShowMusic.h"
#include "pipeline/SceneRenderer.h"
#include "platform/system/Fatal.h"
#include "platform/window/Window.h"
#include "scene/KeySwitch.h"
#include "scene/Scene.h"
#include "scene/TextureMap.h"
#include "timeline/Demo.h"
#include "timeline/RenderInPicture.h"
#include "timeline/ScriptTexts.h"
#include "timeline/Sequencer.h"

#include <string>

bool ShowDrawing::hasMusic(Demo& demo)
{
    return demo.music != nullptr;
}

bool ShowDrawing::musicPlaying(Demo& demo)
{
    return demo.music && demo.music->playing();
}

bool ShowDrawing::startMusic(Demo& demo, int32_t ticks)
{
    if (!demo.music->play(ticks))
        sys::endShow("the music cannot be played: " + demo.music->failure());
    demo.music->setPlaying(true);
    return true;
}

bool ShowDrawing::switchMusic(Demo& demo, const char* file)
{
    std::string failure;
    SDL_Window* window = demo.window ? demo.window->sdlWindow() : nullptr;
    if (!music::switchMusic(demo.music, window, file, &demo.timeShift, &failure))
        sys::endShow(std::string("switchmusic: ") + failure);
    return true;
}

void ShowDrawing::renderIntoPicture(Demo& demo, Scene& scene, Picture& picture, double frame)
{
    renderSceneIntoPicture(scene, frame, picture, demo.renderTargetDepth, demo.copyFallback, demo.screenWidth,
                           demo.screenHeight);
}

void ShowDrawing::switchKeys(Scene& target, Scene& source)
{
    ::switchKeys(target, source);
}

void ShowDrawing::turnTexture(Scene& scene, const RotTextureEvent& event, double elapsed)
{
    if (SceneObject* object = scene.findObjectBySurfaceName(event.surfaceName))
        ::turnTexture(*object, elapsed, event.rates);
}

void ShowDrawing::drawScene(Demo&, Scene& scene, double frame)
{
    renderSceneFrame(scene, frame);
}

void ShowDrawing::drawCrossfade(Demo& demo, Scene& outgoing, double outgoingFrame, Scene& incoming,
                                double incomingFrame, int32_t amount)
{
    demo.crossfader.draw(outgoing, outgoingFrame, incoming, incomingFrame, amount);
}

void ShowDrawing::drawLayer(Demo&, const LayerDraw& layer, const LayerRotation* rotations)
{
    Picture& picture = *layer.picture;
    const LayerValues& values = layer.values;
    setLayerRectangle(picture, values.centreX, values.centreY, values.width, values.height);
    for (int32_t i = 0; i < layer.rotationCount; ++i)
        rotateLayer(picture, rotations[i].pivotX, rotations[i].pivotY, rotations[i].angle);
    if (layer.additive)
        drawLayerAdded(picture, values.opacity);
    else
        drawLayerBlended(picture, values.opacity);
}

void ShowDrawing::drawText(Demo&, const TextDraw& text)
{
    const Keymap& keymap = static_cast<const KeymapItem*>(text.keymap)->keymap;
    const char* characters =
        text.textRecord ? static_cast<const TextItem*>(text.textRecord)->record.text() : text.event->text;
    const TextValues& values = text.values;
    drawBitmapText(keymap, values.leftX, values.topY, values.characterHeight, values.opacity, characters);
}

void ShowDrawing::drawFade(Demo& demo, uint32_t color, double opacity)
{
    demo.fader.drawFade(static_cast<int32_t>(color), opacity);
}

// The one place this file calls the sequencer back: the sequencer fixes the order of a frame's steps
// (exit, music, render-in-picture, scene settings, the scene, layers, texts, the fade) and calls
// this file's drawing for each, so the show's entry point hands the sequencer the show's drawing.
void playShowFrame(Demo& demo, double time)
{
    static ShowDrawing drawing;
    playFrame(demo, time, drawing);
}
