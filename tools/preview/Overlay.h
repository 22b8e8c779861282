#pragma once
// The preview's overlay: one line of text over the show's frame, with the tick and the time, the
// current playscene's scene and animation frame, the frames per second, whether the show is
// paused and the last error; the list of keys under it on request. It is drawn into the back
// buffer after the show's frame has been read for any shot, and what it covers is copied aside
// first and put back after the frame is presented, so that no frame of the show ever holds it.

#include "platform/gfx/Device.h"

#include <cstdint>
#include <string>

class FontAtlas;

struct OverlayFacts {
    double tick = 0.0;
    const char* sceneName = nullptr;    // null before the first playscene
    double sceneFrame = 0.0;
    double framesPerSecond = 0.0;
    bool paused = false;
    std::string error;                  // the last error, empty when none
};

// "tick 1234.5  1:01.72  tunnel frame 86.4  60 fps  paused  error: ...".
std::string overlayLine(const OverlayFacts& facts);

class Overlay {
public:
    Overlay() = default;
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
    ~Overlay();

    // Lets the font and the surface go; the device must still be there. The destructor does it too.
    void release();

    // Makes the font and the surface that keeps what the text covers. False when either cannot
    // be made; the preview then plays without an overlay.
    bool create(gfx::Device* device, int32_t screenWidth, int32_t screenHeight);

    // Draws the text (lines separated by line feeds) at the top left of the back buffer.
    void draw(const std::string& text);
    // Puts back what the last draw covered.
    void restore();

private:
    gfx::Device* device_ = nullptr;
    FontAtlas* font_ = nullptr;
    gfx::Surface* saved_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t lineHeight_ = 0;
    int32_t coveredRows_ = 0;           // rows of the back buffer kept by the last draw
};
