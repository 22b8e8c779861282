#pragma once
// The OpenGL 3.3 core graphics device: an adapter that makes devices on SDL windows (or on a hidden
// window of its own, for tests and capture). Options let tests stand in for weaker hardware.

#include "platform/gfx/Device.h"

namespace gfx {

struct GlOptions {
    uint32_t availableTextureMem = 256u << 20;  // what availableTextureMem reports
    bool renderTargetTextures = true;           // false: creating a render-target texture fails
    bool depth24Stencil8 = true;                // false: checkDeviceFormat rejects D24S8
    Format desktopFormat = Format::X8R8G8B8;    // what adapterDisplayMode reports
    bool occlusionQueries = true;               // false: createOcclusionQuery answers NotAvailable
    uint32_t handOverVertices = 12000;          // GL is flushed after so many vertices; 0: only on present
    bool drawIntoWindow = true;                 // false: the back buffer is always a texture of its own
};

// Gives one reference; null when SDL video cannot start.
Adapter* createGlAdapter(const GlOptions& options = {});

}  // namespace gfx
