#pragma once
// The OpenGL device: draws pre-transformed vertices into the back buffer (or a texture that has
// become the render target) and shows the back buffer in the window on present. Where the window
// can hold the back buffer as it is (same size, same colour and depth bits), the back buffer is
// the window's own framebuffer and presenting is a swap (GlWindowBuffer.h); otherwise it is a
// texture of its own, copied into the window, scaled if need be, on present. A back buffer in
// the window moves into a texture of its own when the window no longer fits it or the back buffer
// is paired with another depth surface, contents kept.
//
// What it keeps: the render and texture-stage states as set, references to the textures bound to
// the stages, to the render target and its depth surface, to the stream's vertex buffer, and the
// recorded state blocks. Before every draw GL is sent the states that changed since the last one.
// Draws read their vertices straight from the stream's vertex buffer, a GL buffer of its own
// (GlVertexBuffer.h): nothing is copied per draw.

#include "platform/gfx/Device.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/gfx/gl/GlProgram.h"
#include "platform/gfx/gl/GlStateBlock.h"

#include <memory>
#include <optional>
#include <vector>

namespace win {
class Window;
}

namespace gfx {

struct GlOptions;
class GlSurface;
class GlTexture;
class GlQuery;
class GlVertexBuffer;

// Where present() puts a width x height back buffer in a drawable area (pixels from the top-left),
// in a window of any size as in full screen: as large as fits with its aspect kept, centred.
Rect presentArea(int width, int height, int drawableWidth, int drawableHeight);

class GlDevice : public Device {
public:
    static Result create(win::Window* window, const PresentParameters& parameters, const GlOptions& options,
                         Device** device);

    Result beginScene() override;
    Result endScene() override;
    Result present() override;
    Result clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;

    Result setRenderState(RenderState state, uint32_t value) override;
    uint32_t renderState(RenderState state) const override;
    Result setTextureStageState(uint32_t stage, StageState state, uint32_t value) override;
    uint32_t textureStageState(uint32_t stage, StageState state) const override;
    Result setTexture(uint32_t stage, Texture* texture) override;

    Result createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                              VertexBuffer** buffer) override;
    Result setVertexShader(uint32_t fvf) override;
    Result setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) override;
    Result drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;

    Result displayMode(DisplayMode* mode) const override;
    uint32_t availableTextureMem() const override { return textureMem_; }
    Result deviceCaps(Caps* caps) const override;

    Result createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                         Texture** texture) override;
    Result createDepthStencilSurface(uint32_t width, uint32_t height, Format format, Surface** surface) override;
    Result createImageSurface(uint32_t width, uint32_t height, Format format, Surface** surface) override;

    Result renderTarget(Surface** surface) override;
    Result depthStencilSurface(Surface** surface) override;
    Result setRenderTarget(Surface* target, Surface* depthStencil) override;
    Result copyRects(Surface* source, const Rect* rects, uint32_t rectCount, Surface* destination,
                     const Point* points) override;
    // Reads through a pixel buffer object of the destination's (GlReadback.cpp).
    Result renderTargetData(Surface* source, Surface* destination) override;

    Result createOcclusionQuery(Query** query) override;
    Result setPredication(Query* query) override;
    Result setScissorRect(const Rect* rect) override;

    Result beginStateBlock() override;
    Result endStateBlock(StateBlock* block) override;
    Result captureStateBlock(StateBlock block) override;
    Result applyStateBlock(StateBlock block) override;
    Result deleteStateBlock(StateBlock block) override;

private:
    GlDevice() = default;
    ~GlDevice() override;

    void setDefaultStates();
    void setPresentation();
    // Binds the render-target framebuffer with the current target and depth surface attached.
    bool bindTarget();
    // Sets GL's scissor test to the scissor rectangle on the bound target, or turns it off.
    void applyScissor();
    bool leaveWindow();
    void swap();
    void copyOne(GlSurface* source, const Rect& from, GlSurface* destination, Point to);
    GlStateBlock* stateBlock(StateBlock block);
    void bindVertexArray(uint32_t fvf, uint32_t stride, const GlVertexBuffer& buffer);
    void handOver(uint64_t vertices);

    ContextRef context_;
    win::Window* window_ = nullptr;
    std::unique_ptr<GlProgram> program_;
    struct VertexLayout {
        uint32_t fvf;
        uint32_t stride;
        GLuint vertexArray;
        uint64_t bufferSerial;   // serial of the vertex buffer its attributes point into (0: none yet)
    };
    std::vector<VertexLayout> layouts_;   // one vertex array per layout drawn so far
    uint64_t handOverVertices_ = 0;   // 0: never flushed before present
    uint64_t verticesQueued_ = 0;     // drawn since GL was last flushed
    GLuint targetFramebuffer_ = 0;

    GlSurface* backBuffer_ = nullptr;
    GlSurface* autoDepth_ = nullptr;
    GlSurface* target_ = nullptr;
    GlSurface* depth_ = nullptr;

    uint32_t render_[RenderStateCount] = {};
    uint32_t stage_[StageCount][StageStateCount] = {};
    GlTexture* textures_[StageCount] = {};

    uint32_t fvf_ = 0;
    GlVertexBuffer* stream_ = nullptr;
    uint32_t stride_ = 0;

    DisplayMode mode_;
    uint32_t textureMem_ = 0;
    bool renderTargetTextures_ = true;
    bool inScene_ = false;
    bool targetComplete_ = false;   // the framebuffer as setRenderTarget left it
    bool drawingTurnedOver_ = false;   // GL's clip control puts the top row at the window's top
    GLsync frameDone_ = nullptr;       // signalled when the last frame presented is drawn
    bool presentedWindowed_ = true;    // the window's mode the swap interval was set for
    bool occlusionQueries_ = true;
    GlQuery* predicate_ = nullptr;   // draws wait on its answer; null: draws always
    std::optional<Rect> scissor_;    // draws and clears touch only this; none: every pixel

    std::vector<GlStateBlock> blocks_;
    GlStateBlock recording_;
    bool isRecording_ = false;
};

}  // namespace gfx
