#pragma once
// What the sequencer asks of the modules that draw and play: scenes, crossfades, render-in-picture,
// picture layers, bitmap text, fades, key switches, texture turns and the music. The sequencer
// decides; these operations carry its decisions out. ShowDrawing is what the show runs; tests
// give their own to see what a frame asked for.

#include "timeline/FramePlan.h"

#include <cstdint>

class Demo;
class Scene;
struct Picture;

class FrameDrawing {
public:
    virtual ~FrameDrawing() = default;

    // --- music
    // Whether the script loaded music at all.
    virtual bool hasMusic(Demo& demo) = 0;
    virtual bool musicPlaying(Demo& demo) = 0;
    // Plays the music from ticks in and marks it playing. False when it cannot be played.
    virtual bool startMusic(Demo& demo, int32_t ticks) = 0;
    // Replaces the music by the stream in the file and plays it from its start; lowers the
    // Demo's time shift by the ticks this took. False when the stream cannot be loaded.
    virtual bool switchMusic(Demo& demo, const char* file) = 0;

    // --- scenes
    // Renders the scene into the picture at the frame (inside the frame's scene, before anything
    // is drawn on the screen).
    virtual void renderIntoPicture(Demo& demo, Scene& scene, Picture& picture, double frame) = 0;
    // The target's items take the source's motion keys, item by item.
    virtual void switchKeys(Scene& target, Scene& source) = 0;
    // Turns the planar texture mapping of the scene's object with the event's surface name.
    virtual void turnTexture(Scene& scene, const RotTextureEvent& event, double elapsed) = 0;
    virtual void drawScene(Demo& demo, Scene& scene, double frame) = 0;
    virtual void drawCrossfade(Demo& demo, Scene& outgoing, double outgoingFrame, Scene& incoming,
                               double incomingFrame, int32_t amount) = 0;

    // --- over the scene
    // Places the picture's layer, turns it by each rotation in order and draws it.
    virtual void drawLayer(Demo& demo, const LayerDraw& layer, const LayerRotation* rotations) = 0;
    // Draws the text event's characters (its own words, or the text record's contents).
    virtual void drawText(Demo& demo, const TextDraw& text) = 0;
    virtual void drawFade(Demo& demo, uint32_t color, double opacity) = 0;
};

class ShowDrawing final : public FrameDrawing {
public:
    bool hasMusic(Demo& demo) override;
    bool musicPlaying(Demo& demo) override;
    bool startMusic(Demo& demo, int32_t ticks) override;
    bool switchMusic(Demo& demo, const char* file) override;
    void renderIntoPicture(Demo& demo, Scene& scene, Picture& picture, double frame) override;
    void switchKeys(Scene& target, Scene& source) override;
    void turnTexture(Scene& scene, const RotTextureEvent& event, double elapsed) override;
    void drawScene(Demo& demo, Scene& scene, double frame) override;
    void drawCrossfade(Demo& demo, Scene& outgoing, double outgoingFrame, Scene& incoming,
                       double incomingFrame, int32_t amount) override;
    void drawLayer(Demo& demo, const LayerDraw& layer, const LayerRotation* rotations) override;
    void drawText(Demo& demo, const TextDraw& text) override;
    void drawFade(Demo& demo, uint32_t color, double opacity) override;
};

// The shell's call, once per frame with the show's time in ticks: the sequencer with the show's
// drawing.
void playShowFrame(Demo& demo, double time);
