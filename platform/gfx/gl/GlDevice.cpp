#include "platform/gfx/gl/GlDevice.h"

#include "platform/gfx/gl/GlAdapter.h"
#include "platform/gfx/gl/GlPlatform.h"
#include "platform/gfx/gl/GlQuery.h"
#include "platform/gfx/gl/GlTexture.h"
#include "platform/gfx/gl/GlVertexBuffer.h"
#include "platform/gfx/gl/GlWindowBuffer.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace gfx {

namespace {

uint32_t index(RenderState state) { return static_cast<uint32_t>(state); }
uint32_t index(StageState state) { return static_cast<uint32_t>(state); }

template <class T>
void replace(T*& held, T* next)
{
    if (next)
        next->addRef();
    if (held)
        held->release();
    held = next;
}

GlSurface* asGl(Surface* surface) { return dynamic_cast<GlSurface*>(surface); }

}  // namespace

// --- creation

Result GlDevice::create(win::Window* window, const PresentParameters& parameters, const GlOptions& options,
                        Device** device)
{
    if (!device)
        return InvalidCall;
    *device = nullptr;
    uint32_t width = parameters.backBufferWidth;
    uint32_t height = parameters.backBufferHeight;
    if (window && parameters.windowed && width == 0 && height == 0) {
        int w = 0;
        int h = 0;
        window->drawableSize(&w, &h);
        width = static_cast<uint32_t>(std::max(w, 0));
        height = static_cast<uint32_t>(std::max(h, 0));
    }
    Format format = parameters.backBufferFormat;
    if (format == Format::Unknown && parameters.windowed)
        format = options.desktopFormat;
    GlFormat gl;
    const Format depthFormat = parameters.depthStencilFormat;
    if (width == 0 || height == 0 || !glColorFormat(format, &gl) ||
        (depthFormat != Format::Unknown && !isDepthFormat(depthFormat)) ||
        (depthFormat == Format::D24S8 && !options.depth24Stencil8))
        return Fail;

    std::string error;
    ContextRef context = GlContext::create(window ? window->sdlWindow() : nullptr, &error);
    if (!context)
        return Fail;

    GlDevice* made = new GlDevice;
    made->context_ = context;
    made->window_ = window;
    made->textureMem_ = options.availableTextureMem;
    made->renderTargetTextures_ = options.renderTargetTextures;
    made->occlusionQueries_ = options.occlusionQueries && occlusionQueriesAvailable();
    made->handOverVertices_ = options.handOverVertices;
    // The display's format is the back buffer's: a window's back buffer takes the desktop's format,
    // and surfaces made "in the display format" must copy to and from the back buffer.
    made->mode_ = {width, height, 0, format};
    // From here on the destructor undoes whatever was made, whichever step fails.
    made->program_ = std::make_unique<GlProgram>();
    glGenFramebuffers(1, &made->targetFramebuffer_);
    GlContext::countObjects(1);
    bool ok = made->program_->create(&error);
    if (ok && options.drawIntoWindow && window &&
        windowTakesBackBuffer(context->window(), width, height, format, depthFormat)) {
        made->backBuffer_ = GlSurface::forWindow(context, GlSurface::Kind::Window, width, height, format);
        if (depthFormat != Format::Unknown)
            made->autoDepth_ = GlSurface::forWindow(context, GlSurface::Kind::WindowDepth, width, height, depthFormat);
    } else if (ok) {
        GlTexture* backTexture = nullptr;
        ok = !failed(GlTexture::create(context, width, height, 1, UsageRenderTarget, format, Pool::Default,
                                       &backTexture));
        if (ok) {
            made->backBuffer_ = GlSurface::forLevel(backTexture, 0);
            backTexture->release();
        }
        if (ok && depthFormat != Format::Unknown)
            ok = !failed(GlSurface::createDepthStencil(context, width, height, depthFormat, &made->autoDepth_));
    }
    ok = ok && !failed(made->setRenderTarget(made->backBuffer_, made->autoDepth_));
    if (!ok) {
        made->release();
        return Fail;
    }
    made->setDefaultStates();
    made->setPresentation();
    *device = made;
    return Ok;
}

GlDevice::~GlDevice()
{
    for (GlStateBlock& block : blocks_)
        for (GlTexture* texture : block.texture)
            if (texture)
                texture->release();
    for (GlTexture* texture : recording_.texture)
        if (texture)
            texture->release();
    for (GlTexture*& texture : textures_)
        replace(texture, static_cast<GlTexture*>(nullptr));
    replace(stream_, static_cast<GlVertexBuffer*>(nullptr));
    replace(predicate_, static_cast<GlQuery*>(nullptr));
    replace(target_, static_cast<GlSurface*>(nullptr));
    replace(depth_, static_cast<GlSurface*>(nullptr));
    replace(backBuffer_, static_cast<GlSurface*>(nullptr));
    replace(autoDepth_, static_cast<GlSurface*>(nullptr));
    context_->makeCurrent();
    if (frameDone_)
        glDeleteSync(frameDone_);
    program_.reset();
    for (const VertexLayout& layout : layouts_)
        glDeleteVertexArrays(1, &layout.vertexArray);
    GlContext::countObjects(-static_cast<int>(layouts_.size()));
    glDeleteFramebuffers(1, &targetFramebuffer_);
    GlContext::countObjects(-1);
}

// Presenting as a Direct3D 8 device with the default presentation interval does: full screen
// waits for the display's refresh, a window shows each frame at once. Nothing is dithered.
void GlDevice::setPresentation()
{
    glDisable(GL_DITHER);
    if (window_) {
        presentedWindowed_ = window_->windowed();
        SDL_GL_SetSwapInterval(presentedWindowed_ ? 0 : 1);
    }
}

// The states of a fresh device.
void GlDevice::setDefaultStates()
{
    const struct {
        RenderState state;
        uint32_t value;
    } renderDefaults[] = {
        {RenderState::ZEnable, 1},          {RenderState::ZWriteEnable, 1},
        {RenderState::AlphaTestEnable, 0},  {RenderState::AlphaRef, 0},
        {RenderState::AlphaFunc, CompareAlways}, {RenderState::AlphaBlendEnable, 0},
        {RenderState::SrcBlend, BlendOne},  {RenderState::DestBlend, BlendZero},
        {RenderState::CullMode, CullCounterClockwise}, {RenderState::FillMode, FillSolid},
        {RenderState::Lighting, 1},         {RenderState::FogEnable, 0},
        {RenderState::FogColor, 0},         {RenderState::StencilEnable, 0},
        {RenderState::Clipping, 1},         {RenderState::EdgeAntialias, 0},
        {RenderState::ClipPlaneEnable, 0},  {RenderState::VertexBlend, 0},
        {RenderState::IndexedVertexBlendEnable, 0}, {RenderState::ColorWriteEnable, ColorWriteAll},
    };
    for (const auto& entry : renderDefaults)
        render_[index(entry.state)] = entry.value;
    for (uint32_t stage = 0; stage < StageCount; ++stage) {
        uint32_t* s = stage_[stage];
        s[index(StageState::ColorOp)] = stage == 0 ? OpModulate : OpDisable;
        s[index(StageState::ColorArg1)] = ArgTexture;
        s[index(StageState::ColorArg2)] = ArgCurrent;
        s[index(StageState::AlphaOp)] = stage == 0 ? OpSelectArg1 : OpDisable;
        s[index(StageState::AlphaArg1)] = ArgTexture;
        s[index(StageState::AlphaArg2)] = ArgCurrent;
        s[index(StageState::MinFilter)] = FilterPoint;
        s[index(StageState::MagFilter)] = FilterPoint;
        s[index(StageState::MipFilter)] = FilterNone;
        s[index(StageState::AddressU)] = AddressWrap;
        s[index(StageState::AddressV)] = AddressWrap;
        s[index(StageState::TexCoordIndex)] = stage;
        s[index(StageState::TextureTransformFlags)] = 0;
    }
}

// --- a frame

Result GlDevice::beginScene()
{
    if (inScene_)
        return InvalidCall;
    inScene_ = true;
    return Ok;
}

Result GlDevice::endScene()
{
    if (!inScene_)
        return InvalidCall;
    inScene_ = false;
    return Ok;
}

Rect presentArea(int width, int height, int drawableWidth, int drawableHeight)
{
    if (width <= 0 || height <= 0)
        return {0, 0, width, height};
    const double scale = std::min(double(drawableWidth) / width, double(drawableHeight) / height);
    const int shownWidth = static_cast<int>(width * scale + 0.5);
    const int shownHeight = static_cast<int>(height * scale + 0.5);
    const int left = (drawableWidth - shownWidth) / 2;
    const int top = (drawableHeight - shownHeight) / 2;
    return {left, top, left + shownWidth, top + shownHeight};
}

// Shows the back buffer in the window, the rest of the drawable black. A back buffer in the
// window is shown by swapping; one of its own is copied in, and since it is top row first and
// GL's window bottom row first, the copy turns it over.
Result GlDevice::present()
{
    context_->makeCurrent();
    verticesQueued_ = 0;
    if (!window_) {
        glFlush();
        return Ok;
    }
    // The window may have gone full screen or back since the last frame.
    if (window_->windowed() != presentedWindowed_)
        setPresentation();
    int drawableWidth = 0;
    int drawableHeight = 0;
    window_->drawableSize(&drawableWidth, &drawableHeight);
    const int width = static_cast<int>(mode_.width);
    const int height = static_cast<int>(mode_.height);
    if (backBuffer_->inWindow()) {
        if (drawableWidth == width && drawableHeight == height) {
            // Nothing drawn since the last present: the window keeps showing that frame, as a
            // back buffer of its own would show it again.
            if (backBuffer_->takeDrawn())
                swap();
            return Ok;
        }
        if (!leaveWindow())
            return Fail;
    }
    const Rect area = presentArea(width, height, drawableWidth, drawableHeight);
    const bool scaled = area.right - area.left != width || area.bottom - area.top != height;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    program_->forgetState();
    // Only what the back buffer leaves uncovered needs clearing.
    if (area.left > 0 || area.top > 0 || area.right < drawableWidth || area.bottom < drawableHeight) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    attachColour(*backBuffer_, GL_READ_FRAMEBUFFER);
    // Source row 0 (the top) goes to the window's highest row.
    glBlitFramebuffer(0, 0, width, height, area.left, drawableHeight - area.top, area.right,
                      drawableHeight - area.bottom, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    detachColour(*backBuffer_, GL_READ_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    swap();
    return Ok;
}

// Shows the window's framebuffer, at most one frame ahead of the rasteriser (GlPlatform.h).
void GlDevice::swap()
{
    handOverFrame(context_->window(), &frameDone_);
}

// Moves a back buffer in the window, and the automatic depth surface with it, into a texture and
// a depth surface of their own, the same objects for whoever holds them, with their contents.
// False when GL cannot make them; the back buffer stays in the window then.
bool GlDevice::leaveWindow()
{
    if (!backBuffer_->inWindow())
        return true;
    const uint32_t width = backBuffer_->width();
    const uint32_t height = backBuffer_->height();
    GlTexture* texture = nullptr;
    if (failed(GlTexture::create(context_, width, height, 1, UsageRenderTarget, backBuffer_->format(), Pool::Default,
                                 &texture)))
        return false;
    GlSurface* depth = nullptr;
    if (autoDepth_ && failed(GlSurface::createDepthStencil(context_, width, height, autoDepth_->format(), &depth))) {
        texture->release();
        return false;
    }
    const int top = static_cast<int>(height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_->drawFramebuffer());
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->name(), 0);
    GLbitfield buffers = GL_COLOR_BUFFER_BIT;
    if (depth) {
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth->renderbuffer());
        buffers |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glBlitFramebuffer(0, top, static_cast<GLint>(width), 0, 0, 0, static_cast<GLint>(width), top, buffers, GL_NEAREST);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    program_->forgetState();

    backBuffer_->moveIntoTexture(texture);
    texture->release();
    if (depth) {
        autoDepth_->moveIntoRenderbuffer(depth);
        depth->release();
    }
    // A target in use is attached to the device's framebuffer from now on.
    if (target_ == backBuffer_ || depth_ == autoDepth_)
        return !failed(setRenderTarget(target_, depth_));
    return true;
}

// Completeness is known from setRenderTarget: the attachments change only there. Drawing into the
// window is turned over by GL's clip control, so that every pixel lands where it would in a
// texture target: the same edges, the same rounding.
bool GlDevice::bindTarget()
{
    context_->makeCurrent();
    const bool intoWindow = target_->inWindow();
    glBindFramebuffer(GL_FRAMEBUFFER, intoWindow ? 0 : targetFramebuffer_);
    if (intoWindow != drawingTurnedOver_) {
        glClipControl(intoWindow ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        drawingTurnedOver_ = intoWindow;
    }
    glViewport(0, 0, static_cast<GLsizei>(target_->width()), static_cast<GLsizei>(target_->height()));
    return targetComplete_;
}

Result GlDevice::clear(uint32_t flags, uint32_t color, float z, uint32_t stencil)
{
    bindTarget();
    if (target_->inWindow())
        target_->noteDrawn();
    // Clearing ignores the write masks that drawing uses.
    GLbitfield mask = 0;
    if (flags & ClearTarget) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                     ((color >> 24) & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & ClearZBuffer) && depth_) {
        glDepthMask(GL_TRUE);
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & ClearStencil) && depth_ && depth_->format() == Format::D24S8) {
        glStencilMask(0xFF);
        glClearStencil(static_cast<GLint>(stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    applyScissor();
    glClear(mask);
    program_->forgetState();
    return Ok;
}

Result GlDevice::setScissorRect(const Rect* rect)
{
    if (rect && (rect->left > rect->right || rect->top > rect->bottom))
        return InvalidCall;
    scissor_ = rect ? std::optional<Rect>(*rect) : std::nullopt;
    return Ok;
}

// GL's scissor box is in window rows: a target in the window is turned over.
void GlDevice::applyScissor()
{
    if (!scissor_) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& box = *scissor_;
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.left, target_->inWindow() ? glEdge(*target_, box.bottom) : box.top, box.right - box.left,
              box.bottom - box.top);
}

// --- states

Result GlDevice::setRenderState(RenderState state, uint32_t value)
{
    if (index(state) >= RenderStateCount)
        return InvalidCall;
    if (isRecording_) {
        recording_.renderSet[index(state)] = true;
        recording_.render[index(state)] = value;
        return Ok;
    }
    render_[index(state)] = value;
    return Ok;
}

uint32_t GlDevice::renderState(RenderState state) const
{
    return index(state) < RenderStateCount ? render_[index(state)] : 0;
}

Result GlDevice::setTextureStageState(uint32_t stage, StageState state, uint32_t value)
{
    if (stage >= StageCount || index(state) >= StageStateCount)
        return InvalidCall;
    if (isRecording_) {
        recording_.stageSet[stage][index(state)] = true;
        recording_.stage[stage][index(state)] = value;
        return Ok;
    }
    stage_[stage][index(state)] = value;
    return Ok;
}

uint32_t GlDevice::textureStageState(uint32_t stage, StageState state) const
{
    return stage < StageCount && index(state) < StageStateCount ? stage_[stage][index(state)] : 0;
}

Result GlDevice::setTexture(uint32_t stage, Texture* texture)
{
    GlTexture* gl = dynamic_cast<GlTexture*>(texture);
    if (stage >= StageCount || (texture && !gl))
        return InvalidCall;
    if (isRecording_) {
        recording_.textureSet[stage] = true;
        replace(recording_.texture[stage], gl);
        return Ok;
    }
    replace(textures_[stage], gl);
    return Ok;
}

// --- drawing

Result GlDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t /*fvf*/, Pool /*pool*/,
                                    VertexBuffer** buffer)
{
    if (!buffer)
        return InvalidCall;
    *buffer = nullptr;
    if (length == 0 || length > (64u << 20))
        return InvalidCall;
    GlVertexBuffer* made = nullptr;
    const Result result = GlVertexBuffer::create(context_, length, usage, &made);
    *buffer = made;
    return result;
}

Result GlDevice::setVertexShader(uint32_t fvf)
{
    if (!(fvf & FvfXyzRhw))
        return InvalidCall;
    fvf_ = fvf;
    return Ok;
}

Result GlDevice::setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride)
{
    GlVertexBuffer* gl = dynamic_cast<GlVertexBuffer*>(buffer);
    if (stream != 0 || (buffer && !gl))
        return InvalidCall;
    replace(stream_, gl);
    stride_ = stride;
    return Ok;
}

Result GlDevice::drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount)
{
    GLenum mode = GL_TRIANGLES;
    uint64_t vertices = primitiveCount;
    switch (type) {
    case PrimitiveType::TriangleList:
        vertices *= 3;
        break;
    case PrimitiveType::LineList:
        mode = GL_LINES;
        vertices *= 2;
        break;
    case PrimitiveType::PointList:
        mode = GL_POINTS;
        break;
    default:
        return InvalidCall;
    }
    const uint32_t stride = stride_;
    if (!stream_ || !(fvf_ & FvfXyzRhw) || stride < static_cast<uint32_t>(vertexStride(fvf_)))
        return InvalidCall;
    if (vertices == 0)
        return Ok;
    const uint64_t first = uint64_t(startVertex) * stride;
    const uint64_t bytes = (vertices - 1) * stride + static_cast<uint32_t>(vertexStride(fvf_));
    if (first + bytes > stream_->length())
        return InvalidCall;
    if (stream_->locked())
        return InvalidCall;   // GL cannot draw from a mapped buffer

    if (!bindTarget())
        return Fail;
    if (target_->inWindow())
        target_->noteDrawn();
    DrawStates states;
    states.render = render_;
    states.stage0 = stage_[0];
    // A system-memory texture is never sampled: the stage reads as if nothing were bound.
    const GlTexture* texture = textures_[0];
    if (texture && texture->onGpu()) {
        states.texture = texture->name();
        states.textureHasMips = texture->levelCount() > 1;
    }
    states.targetWidth = target_->width();
    states.targetHeight = target_->height();
    states.targetHasAlpha = target_->format() != Format::X8R8G8B8;
    states.targetHasDepth = depth_ != nullptr;
    if (!program_->apply(states))
        return Fail;

    bindVertexArray(fvf_, stride, *stream_);
    applyScissor();
    if (predicate_)
        glBeginConditionalRender(predicate_->name(), GL_QUERY_WAIT);
    glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(vertices));
    if (predicate_)
        glEndConditionalRender();
    handOver(vertices);
    return Ok;
}

// A rasteriser with threads of its own (Mesa's llvmpipe) starts on queued drawing only when GL is
// flushed. Handing it over every so many vertices lets it draw while the rest of the frame is
// still being prepared, instead of all of it waiting for present. One full vertex batch is enough
// to be worth a hand-over.
void GlDevice::handOver(uint64_t vertices)
{
    verticesQueued_ += vertices;
    if (handOverVertices_ > 0 && verticesQueued_ >= handOverVertices_) {
        glFlush();
        verticesQueued_ = 0;
    }
}

namespace {

// Points the attributes a layout reads at the buffer bound to GL_ARRAY_BUFFER, vertex 0 at its
// start: position, then the optional colours and texture coordinates in the layout's order.
// Colours are 0xAARRGGBB words, which GL reads as BGRA bytes.
void pointAttributes(uint32_t fvf, uint32_t stride)
{
    const GLsizei glStride = static_cast<GLsizei>(stride);
    uintptr_t offset = 0;
    auto point = [&](GLuint location, GLint size, GLenum type, GLboolean normalized, uintptr_t bytes) {
        glVertexAttribPointer(location, size, type, normalized, glStride, reinterpret_cast<const void*>(offset));
        offset += bytes;
    };
    auto pointColour = [&](GLuint location) {
        pointColourAttribute(location, glStride, reinterpret_cast<const void*>(offset));
        offset += 4;
    };
    point(0, 4, GL_FLOAT, GL_FALSE, 16);
    if (fvf & FvfDiffuse)
        pointColour(1);
    if (fvf & FvfSpecular)
        pointColour(2);
    if (fvf & FvfTex1)
        point(3, 2, GL_FLOAT, GL_FALSE, 8);
}

}  // namespace

// Binds the vertex array of a layout, made on its first use, with its attributes pointing into
// the buffer. One array serves every buffer of its layout: it is pointed again when the buffer
// differs from the one it last drew from. A missing diffuse is white, a missing specular leaves
// no fog.
void GlDevice::bindVertexArray(uint32_t fvf, uint32_t stride, const GlVertexBuffer& buffer)
{
    auto layout = std::find_if(layouts_.begin(), layouts_.end(), [&](const VertexLayout& known) {
        return known.fvf == fvf && known.stride == stride;
    });
    if (layout != layouts_.end()) {
        glBindVertexArray(layout->vertexArray);
    } else {
        layout = layouts_.insert(layouts_.end(), VertexLayout{fvf, stride, 0, 0});
        glGenVertexArrays(1, &layout->vertexArray);
        GlContext::countObjects(1);
        glBindVertexArray(layout->vertexArray);
        glEnableVertexAttribArray(0);
        auto optional = [](GLuint location, bool present, float red, float green, float blue, float alpha) {
            if (present) {
                glEnableVertexAttribArray(location);
            } else {
                glDisableVertexAttribArray(location);
                glVertexAttrib4f(location, red, green, blue, alpha);
            }
        };
        optional(1, fvf & FvfDiffuse, 1, 1, 1, 1);
        optional(2, fvf & FvfSpecular, 0, 0, 0, 1);
        optional(3, fvf & FvfTex1, 0, 0, 0, 1);
    }
    if (layout->bufferSerial != buffer.serial()) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer.name());
        pointAttributes(fvf, stride);
        layout->bufferSerial = buffer.serial();
    }
}

// --- queries

Result GlDevice::displayMode(DisplayMode* mode) const
{
    if (!mode)
        return InvalidCall;
    *mode = mode_;
    return Ok;
}

Result GlDevice::deviceCaps(Caps* caps) const
{
    if (!caps)
        return InvalidCall;
    const uint32_t largest = std::min<uint32_t>(static_cast<uint32_t>(context_->maxTextureSize()), 4096u);
    caps->maxTextureWidth = largest;
    caps->maxTextureHeight = largest;
    return Ok;
}

// --- textures and surfaces

Result GlDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                               Pool pool, Texture** texture)
{
    if (texture)
        *texture = nullptr;
    if ((usage & UsageRenderTarget) && !renderTargetTextures_)
        return OutOfVideoMemory;
    GlTexture* made = nullptr;
    const Result result = GlTexture::create(context_, width, height, levels, usage, format, pool, &made);
    if (texture)
        *texture = made;
    return result;
}

Result GlDevice::createDepthStencilSurface(uint32_t width, uint32_t height, Format format, Surface** surface)
{
    GlSurface* made = nullptr;
    const Result result = GlSurface::createDepthStencil(context_, width, height, format, &made);
    if (surface)
        *surface = made;
    else if (made)
        made->release();
    return result;
}

Result GlDevice::createImageSurface(uint32_t width, uint32_t height, Format format, Surface** surface)
{
    GlSurface* made = nullptr;
    const Result result = GlSurface::createImage(width, height, format, &made);
    if (surface)
        *surface = made;
    else if (made)
        made->release();
    return result;
}

// --- render targets

Result GlDevice::renderTarget(Surface** surface)
{
    if (!surface)
        return InvalidCall;
    target_->addRef();
    *surface = target_;
    return Ok;
}

Result GlDevice::depthStencilSurface(Surface** surface)
{
    if (!surface)
        return InvalidCall;
    *surface = depth_;
    if (!depth_)
        return Fail;
    depth_->addRef();
    return Ok;
}

Result GlDevice::setRenderTarget(Surface* target, Surface* depthStencil)
{
    GlSurface* colour = target ? asGl(target) : target_;   // no target: keep the current one
    GlSurface* depth = asGl(depthStencil);
    const bool colourTarget =
        colour && (colour->kind() == GlSurface::Kind::Window ||
                   (colour->onGpu() && (colour->texture()->usage() & UsageRenderTarget) && colour->level() == 0));
    const bool depthSurface =
        depth && (depth->kind() == GlSurface::Kind::DepthStencil || depth->kind() == GlSurface::Kind::WindowDepth);
    if (!colourTarget || (depthStencil && !depthSurface) ||
        (depth && (depth->width() < colour->width() || depth->height() < colour->height())))
        return InvalidCall;
    // The window's colour and depth buffers go together only with each other.
    if (depth && colour->inWindow() != depth->inWindow() && !leaveWindow())
        return Fail;
    context_->makeCurrent();
    if (colour->inWindow()) {
        replace(target_, colour);
        replace(depth_, depth);
        targetComplete_ = true;
        return bindTarget() ? Ok : Fail;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour->texture()->name(), 0);
    // D24S8 holds depth and stencil in one buffer, D16 depth alone; the attachment point not in
    // use is emptied so a surface of the other kind does not linger there.
    const bool withStencil = depth && depth->format() == Format::D24S8;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depth)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, withStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, depth->renderbuffer());
    replace(target_, colour);
    replace(depth_, depth);
    targetComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return bindTarget() ? Ok : Fail;
}

Result GlDevice::copyRects(Surface* source, const Rect* rects, uint32_t rectCount, Surface* destination,
                           const Point* points)
{
    GlSurface* from = asGl(source);
    GlSurface* to = asGl(destination);
    auto isDepth = [](const GlSurface* surface) {
        return surface->kind() == GlSurface::Kind::DepthStencil || surface->kind() == GlSurface::Kind::WindowDepth;
    };
    if (!from || !to || from == to || from->format() != to->format() || isDepth(from) || isDepth(to))
        return InvalidCall;
    const Rect whole = {0, 0, static_cast<int32_t>(from->width()), static_cast<int32_t>(from->height())};
    const uint32_t count = (rects && rectCount > 0) ? rectCount : 1;
    for (uint32_t i = 0; i < count; ++i) {
        const Rect* asked = (rects && rectCount > 0) ? &rects[i] : &whole;
        Rect area;
        if (!validRect(asked, from->width(), from->height(), &area))
            return InvalidCall;
        const Point at = (points && rects && rectCount > 0) ? points[i] : Point{area.left, area.top};
        const Point place = (rects && rectCount > 0) ? at : Point{0, 0};
        if (place.x < 0 || place.y < 0)
            return InvalidCall;
        // Clipped to the destination.
        area.right = static_cast<int32_t>(std::min<int64_t>(area.right, area.left + int64_t(to->width()) - place.x));
        area.bottom =
            static_cast<int32_t>(std::min<int64_t>(area.bottom, area.top + int64_t(to->height()) - place.y));
        if (area.right > area.left && area.bottom > area.top)
            copyOne(from, area, to, place);
    }
    return Ok;
}

// Copies one rectangle between two surfaces of one format, wherever each holds its pixels:
// memory, a GL texture or the window.
void GlDevice::copyOne(GlSurface* source, const Rect& from, GlSurface* destination, Point to)
{
    const int width = from.right - from.left;
    const int height = from.bottom - from.top;
    const int bpp = bytesPerPixel(source->format());
    context_->makeCurrent();
    const bool fromMemory = !source->onGpu() && !source->inWindow();
    const bool toMemory = !destination->onGpu() && !destination->inWindow();

    if (fromMemory) {
        const uint8_t* in = source->memory() + size_t(from.top) * source->pitch() + size_t(from.left) * bpp;
        if (toMemory) {
            uint8_t* out = destination->memory() + size_t(to.y) * destination->pitch() + size_t(to.x) * bpp;
            for (int row = 0; row < height; ++row)
                std::memmove(out + size_t(row) * destination->pitch(), in + size_t(row) * source->pitch(),
                             size_t(width) * bpp);
        } else if (destination->inWindow()) {
            destination->noteDrawn();
            writeWindowPixels(*destination, to, width, height, in, source->pitch());
        } else {
            destination->texture()->markWritten(destination->level());
            glBindTexture(GL_TEXTURE_2D, destination->texture()->name());
            uploadPixels(source->format(), static_cast<GLint>(destination->level()), to.x, to.y, width, height, in,
                         source->pitch());
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        return;
    }
    if (toMemory) {
        uint8_t* out = destination->memory() + size_t(to.y) * destination->pitch() + size_t(to.x) * bpp;
        if (source->inWindow()) {
            readWindowPixels(*source, from, out, destination->pitch());
            return;
        }
        attachColour(*source, GL_READ_FRAMEBUFFER);
        readPixels(source->format(), from.left, from.top, width, height, out, destination->pitch());
        clearUnusedBytes(destination->format(), out, width, height, destination->pitch());
        detachColour(*source, GL_READ_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    // Between GL images a blit, turned over where one side is the window.
    if (destination->onGpu())
        destination->texture()->markWritten(destination->level());
    if (destination->inWindow())
        destination->noteDrawn();
    attachColour(*source, GL_READ_FRAMEBUFFER);
    attachColour(*destination, GL_DRAW_FRAMEBUFFER);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(from.left, glEdge(*source, from.top), from.right, glEdge(*source, from.bottom), to.x,
                      glEdge(*destination, to.y), to.x + width, glEdge(*destination, to.y + height),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    detachColour(*destination, GL_DRAW_FRAMEBUFFER);
    detachColour(*source, GL_READ_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    program_->forgetState();
}

// --- state blocks

Result GlDevice::beginStateBlock()
{
    if (isRecording_)
        return InvalidCall;
    isRecording_ = true;
    return Ok;
}

Result GlDevice::endStateBlock(StateBlock* block)
{
    if (!isRecording_ || !block)
        return InvalidCall;
    isRecording_ = false;
    // The block takes over the recording's texture references, in the first deleted block's
    // place when there is one.
    recording_.inUse = true;
    auto slot = std::find_if(blocks_.begin(), blocks_.end(), [](const GlStateBlock& known) { return !known.inUse; });
    if (slot == blocks_.end())
        slot = blocks_.insert(blocks_.end(), recording_);
    else
        *slot = recording_;
    recording_ = GlStateBlock();
    *block = static_cast<StateBlock>(slot - blocks_.begin() + 1);
    return Ok;
}

GlStateBlock* GlDevice::stateBlock(StateBlock block)
{
    if (block == 0 || block > blocks_.size() || isRecording_ || !blocks_[block - 1].inUse)
        return nullptr;
    return &blocks_[block - 1];
}

Result GlDevice::deleteStateBlock(StateBlock block)
{
    GlStateBlock* recorded = stateBlock(block);
    if (!recorded)
        return InvalidCall;
    for (GlTexture*& texture : recorded->texture)
        replace(texture, static_cast<GlTexture*>(nullptr));
    *recorded = GlStateBlock();
    return Ok;
}

Result GlDevice::captureStateBlock(StateBlock block)
{
    GlStateBlock* recorded = stateBlock(block);
    if (!recorded)
        return InvalidCall;
    for (uint32_t i = 0; i < RenderStateCount; ++i)
        if (recorded->renderSet[i])
            recorded->render[i] = render_[i];
    for (uint32_t stage = 0; stage < StageCount; ++stage) {
        for (uint32_t i = 0; i < StageStateCount; ++i)
            if (recorded->stageSet[stage][i])
                recorded->stage[stage][i] = stage_[stage][i];
        if (recorded->textureSet[stage])
            replace(recorded->texture[stage], textures_[stage]);
    }
    return Ok;
}

Result GlDevice::applyStateBlock(StateBlock block)
{
    GlStateBlock* recorded = stateBlock(block);
    if (!recorded)
        return InvalidCall;
    for (uint32_t i = 0; i < RenderStateCount; ++i)
        if (recorded->renderSet[i])
            render_[i] = recorded->render[i];
    for (uint32_t stage = 0; stage < StageCount; ++stage) {
        for (uint32_t i = 0; i < StageStateCount; ++i)
            if (recorded->stageSet[stage][i])
                stage_[stage][i] = recorded->stage[stage][i];
        if (recorded->textureSet[stage])
            replace(textures_[stage], recorded->texture[stage]);
    }
    return Ok;
}

}  // namespace gfx
