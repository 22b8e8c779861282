#pragma once
// The graphics device: a rasteriser of pre-transformed vertices and a keeper of textures and
// surfaces. The show's code speaks only to these interfaces; the OpenGL implementation
// (platform/gfx/gl) and the recording one for tests (platform/gfx/recording) live behind them,
// and nothing else in the tree includes OpenGL headers.
//
// Objects handed out (textures, surfaces, vertex buffers) are reference counted: every operation
// that hands one out gives the receiver one reference, which the receiver gives back with
// release(). A state stays as set until it is set again.

#include "platform/gfx/Types.h"

namespace gfx {

class Resource {
public:
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Adds a reference; returns the new count.
    uint32_t addRef() { return ++references_; }
    // Gives a reference back; the object is destroyed when the last one goes. Returns the new count.
    uint32_t release()
    {
        const uint32_t left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    Resource() = default;
    virtual ~Resource() = default;

private:
    uint32_t references_ = 1;
};

// A two-dimensional array of pixels: a texture level, the back buffer, a depth-stencil surface or
// a plain image surface in system memory.
class Surface : public Resource {
public:
    virtual SurfaceDesc desc() const = 0;
    // Hands out the pixels of the whole surface (rect null) or of a rectangle, in the layout of
    // the surface's format, rows `pitch` bytes apart. Stays valid until unlockRect.
    virtual Result lockRect(LockedRect* locked, const Rect* rect, uint32_t flags) = 0;
    virtual Result unlockRect() = 0;
};

class Texture : public Resource {
public:
    virtual uint32_t levelCount() const = 0;
    virtual Result levelDesc(uint32_t level, SurfaceDesc* desc) const = 0;
    // The surface of one mip level; a render-target texture's level 0 can become the render target.
    virtual Result surfaceLevel(uint32_t level, Surface** surface) = 0;
    virtual Result lockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) = 0;
    // Texels written while locked reach the device here.
    virtual Result unlockRect(uint32_t level) = 0;
};

class VertexBuffer : public Resource {
public:
    virtual uint32_t length() const = 0;
    // Hands out writable memory from offset; size 0 means to the end of the buffer.
    virtual Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result unlock() = 0;
};

// Counts the pixels of the draws between issueBegin and issueEnd that pass the depth test, without
// making the caller wait for the drawing. Handed out by createOcclusionQuery.
class Query : public Resource {
public:
    virtual Result issueBegin() = 0;
    virtual Result issueEnd() = 0;
    // Ok with *pixels set once the counted draws are done; Pending while they are not and wait is
    // false. wait true waits for them.
    virtual Result result(uint32_t* pixels, bool wait) = 0;
};

// A recorded set of states that can be captured again (refreshed from the current states) and
// applied. Handed out by endStateBlock; owned by the device, valid until deleteStateBlock or
// until the device goes.
using StateBlock = uint32_t;

class Device : public Resource {
public:
    // --- a frame
    virtual Result beginScene() = 0;
    virtual Result endScene() = 0;
    // Shows the back buffer.
    virtual Result present() = 0;
    // Fills the current render target (colour 0xAARRGGBB), its depth (0 to 1) and stencil.
    virtual Result clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;

    // --- states
    virtual Result setRenderState(RenderState state, uint32_t value) = 0;
    virtual uint32_t renderState(RenderState state) const = 0;
    virtual Result setTextureStageState(uint32_t stage, StageState state, uint32_t value) = 0;
    virtual uint32_t textureStageState(uint32_t stage, StageState state) const = 0;
    // Binds a texture to a stage (null unbinds). The device keeps its own reference.
    virtual Result setTexture(uint32_t stage, Texture* texture) = 0;

    // --- drawing pre-transformed vertices
    virtual Result createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                      VertexBuffer** buffer) = 0;
    // The layout of the vertices drawn from now on (FvfBatchVertex or FvfFontVertex).
    virtual Result setVertexShader(uint32_t fvf) = 0;
    virtual Result setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) = 0;
    // Draws from the stream source: x and y in pixels (integer coordinates are pixel centres),
    // z the depth value from 0 to 1, rhw for perspective-correct interpolation.
    virtual Result drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;

    // --- queries
    virtual Result displayMode(DisplayMode* mode) const = 0;
    virtual uint32_t availableTextureMem() const = 0;
    virtual Result deviceCaps(Caps* caps) const = 0;

    // --- textures and surfaces
    virtual Result createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                 Format format, Pool pool, Texture** texture) = 0;
    virtual Result createDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                             Surface** surface) = 0;
    // A lockable surface in system memory (used for one-pixel read-backs).
    virtual Result createImageSurface(uint32_t width, uint32_t height, Format format, Surface** surface) = 0;

    // --- render targets
    virtual Result renderTarget(Surface** surface) = 0;
    virtual Result depthStencilSurface(Surface** surface) = 0;
    // Draws into a texture's surface (or back into the back buffer) with the given depth surface.
    virtual Result setRenderTarget(Surface* target, Surface* depthStencil) = 0;
    // Copies rectangles between surfaces of one format. rectCount 0 (or no rects) copies the whole
    // source to (0, 0), clipped to the destination; points null places each rectangle at its own
    // position.
    virtual Result copyRects(Surface* source, const Rect* rects, uint32_t rectCount, Surface* destination,
                             const Point* points) = 0;
    // Starts copying the whole render-target surface `source` into `destination`, an image surface
    // of the same size and format, and returns without waiting for the drawing to finish; locking
    // the destination waits for the copy. A few destinations used in turn read one frame back
    // while the next one draws.
    virtual Result renderTargetData(Surface* source, Surface* destination) = 0;

    // --- occlusion queries (NotAvailable on a device without them)
    virtual Result createOcclusionQuery(Query** query) = 0;
    // Draws from now on are carried out only if the query's counted draws passed some pixel;
    // null draws unconditionally again. The decision is the device's: the caller does not wait.
    virtual Result setPredication(Query* query) = 0;

    // --- scissor: from now on draws and clears touch only the pixels inside the rectangle, each
    // of them exactly as without it; null touches every pixel again.
    virtual Result setScissorRect(const Rect* rect) = 0;

    // --- state blocks: setRenderState, setTextureStageState and setTexture calls between begin
    // and end are recorded instead of carried out. A block holds a reference to each texture it
    // records: deleting the block lets them go, and its number may be handed out again.
    virtual Result beginStateBlock() = 0;
    virtual Result endStateBlock(StateBlock* block) = 0;
    virtual Result captureStateBlock(StateBlock block) = 0;
    virtual Result applyStateBlock(StateBlock block) = 0;
    virtual Result deleteStateBlock(StateBlock block) = 0;
};

// What the device is asked for when it is created.
struct PresentParameters {
    uint32_t backBufferWidth = 0;        // 0 in a window: the client area's width
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    bool windowed = false;
    Format depthStencilFormat = Format::Unknown;
};

}  // namespace gfx

namespace win {
class Window;
}  // namespace win

namespace gfx {

// The adapter: what the display offers, and the one device made on it.
class Adapter : public Resource {
public:
    virtual Result adapterDisplayMode(DisplayMode* mode) const = 0;
    // Ok when a surface of this format and usage can be made on a display of adapterFormat.
    virtual Result checkDeviceFormat(Format adapterFormat, uint32_t usage, Format format) const = 0;
    // window null makes a device without a visible window (tests, capture).
    virtual Result createDevice(win::Window* window, const PresentParameters& parameters, Device** device) = 0;
};

}  // namespace gfx
