#pragma once
// Cross-fades between two scenes. The outgoing scene is drawn into a screen-sized texture and laid
// over the incoming one as a full-screen quad that clears as the cross-fade proceeds. A device
// that cannot render into a texture gets the copy path instead: the incoming image is copied into
// a plain texture, the outgoing scene is drawn on the back buffer, and the copy is laid over it
// with the opposite opacity, which looks the same.

#include "pipeline/ClipState.h"
#include "platform/gfx/Device.h"

#include <cstdint>
#include <string>

class Scene;
class VertexBatch;

class Crossfader {
public:
    // Takes the device, the back-buffer size, the primary batch and the depth format, and makes the
    // texture (and, for a render-target texture, its depth surface). Called once while loading,
    // only when the script cross-fades. False, with the reason in *why, when the texture or its
    // depth surface cannot be made (the loading driver then fails).
    bool setUp(gfx::Device* device, int32_t screenWidth, int32_t screenHeight, VertexBatch* batch,
               gfx::Format depthFormat, std::string* why = nullptr);

    // Draws one cross-fade frame inside the frame's scene: amount 0 shows only the outgoing scene,
    // 255 and above only the incoming one (the outgoing scene is then not drawn at all).
    void draw(Scene& outgoing, double outgoingFrame, Scene& incoming, double incomingFrame, int32_t amount);

    // The texture coordinates of the quad's right and bottom edges: the part of the texture that
    // the screen image covers.
    double quadU() const;
    double quadV() const;

    gfx::Texture* texture = nullptr;
    gfx::Surface* depthSurface = nullptr;    // none on the copy path
    gfx::Device* device = nullptr;
    ClipState clipState;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    VertexBatch* batch = nullptr;
    bool copyPath = false;
    gfx::Format depthFormat = gfx::Format::Unknown;

private:
    void drawQuad(int32_t opacity);
};

// The smallest power of two not below size (1 for sizes up to 1).
int32_t powerOfTwoAtLeast(int32_t size);
