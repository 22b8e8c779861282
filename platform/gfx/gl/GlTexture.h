#pragma once
// Textures and surfaces of the OpenGL device.
//
// Every image is kept top row first: row 0 of locked memory, of the GL texture and of a rendered
// target is the top row of the picture, so texture coordinate v = 0 samples the first locked row
// and a rendered image reads back the right way up. The one exception is a back buffer that is
// the window's own framebuffer (GlWindowBuffer.h), which GL keeps bottom row first: reads and
// writes of it turn the rows over.
//
// Managed and default-pool textures live in GL; locking reads the level back into memory of the
// format's own layout and unlocking writes the locked rectangle back. System-memory textures and
// image surfaces live in memory only and are never sampled.

#include "platform/gfx/Device.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/gfx/gl/GlFormat.h"

#include <utility>
#include <vector>

namespace gfx {

class GlSurface;

class GlTexture : public Texture {
public:
    // levels 0 asks for the whole chain down to 1 x 1.
    static Result create(const ContextRef& context, uint32_t width, uint32_t height, uint32_t levels,
                         uint32_t usage, Format format, Pool pool, GlTexture** texture);

    uint32_t levelCount() const override { return static_cast<uint32_t>(levels_.size()); }
    Result levelDesc(uint32_t level, SurfaceDesc* desc) const override;
    // The same surface object for a level as long as anyone holds it.
    Result surfaceLevel(uint32_t level, Surface** surface) override;
    Result lockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) override;
    Result unlockRect(uint32_t level) override;

    GLuint name() const { return name_; }
    Format format() const { return format_; }
    Pool pool() const { return pool_; }
    uint32_t usage() const { return usage_; }
    bool onGpu() const { return name_ != 0; }
    uint32_t width(uint32_t level) const { return levels_[level].width; }
    uint32_t height(uint32_t level) const { return levels_[level].height; }
    // The pixels of a system-memory level; null for levels held by GL.
    uint8_t* memory(uint32_t level);
    // Notes that GL holds pixels in a level (written by a copy), which locking must then read back.
    void markWritten(uint32_t level) { levels_[level].written = true; }
    const ContextRef& context() const { return context_; }

private:
    friend class GlSurface;

    struct Level {
        GlSurface* surface = nullptr;  // not referenced: the surface references the texture
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> pixels;   // system memory: always; GL: only while locked
        bool locked = false;
        bool readOnly = false;
        bool written = false;          // a level never written reads as zeros without asking GL
        Rect rect;
    };

    GlTexture() = default;
    ~GlTexture() override;

    ContextRef context_;
    GLuint name_ = 0;
    Format format_ = Format::Unknown;
    Pool pool_ = Pool::Managed;
    uint32_t usage_ = UsageNone;
    std::vector<Level> levels_;
};

class GlSurface : public Surface {
public:
    // Window and WindowDepth: the window's own colour and depth buffers, standing in for the
    // device's back buffer and its automatic depth surface.
    enum class Kind { TextureLevel, DepthStencil, Image, Window, WindowDepth };

    // A texture's level (the one surface object of that level while it lives), with a reference
    // for the caller; the surface keeps a reference to its texture.
    static GlSurface* forLevel(GlTexture* texture, uint32_t level);
    static Result createDepthStencil(const ContextRef& context, uint32_t width, uint32_t height, Format format,
                                     GlSurface** surface);
    static Result createImage(uint32_t width, uint32_t height, Format format, GlSurface** surface);
    // The window's colour buffer (Window) or depth buffer (WindowDepth) of the context.
    static GlSurface* forWindow(const ContextRef& context, Kind kind, uint32_t width, uint32_t height,
                                Format format);
    // The window's buffer becomes a texture level or a depth surface of its own, the same object
    // for whoever holds it; the caller has copied the pixels. The surface takes a reference to
    // the texture and the renderbuffer of the depth surface given.
    void moveIntoTexture(GlTexture* texture);
    void moveIntoRenderbuffer(GlSurface* depthStencil);

    SurfaceDesc desc() const override;
    Result lockRect(LockedRect* locked, const Rect* rect, uint32_t flags) override;
    Result unlockRect() override;

    Kind kind() const { return kind_; }
    GlTexture* texture() const { return texture_; }
    uint32_t level() const { return level_; }
    GLuint renderbuffer() const { return renderbuffer_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    Format format() const { return format_; }
    // Depth-stencil and window surfaces.
    const ContextRef& context() const { return context_; }
    // A colour image GL can render into or copy from.
    bool onGpu() const { return kind_ == Kind::TextureLevel && texture_->onGpu(); }
    bool inWindow() const { return kind_ == Kind::Window || kind_ == Kind::WindowDepth; }
    // The window's colour buffer: notes that it was drawn, cleared or written into, and hands
    // that note to the present that shows it.
    void noteDrawn() { drawn_ = true; }
    bool takeDrawn() { return std::exchange(drawn_, false); }
    // Pixels in memory (image surfaces, system-memory texture levels); null otherwise.
    uint8_t* memory();
    int pitch() const { return static_cast<int>(width_) * bytesPerPixel(format_); }
    // An image surface: starts reading a render-target level of its size and format into a pixel
    // buffer of its own, without waiting for the drawing (GlReadback.cpp). The pixels arrive in
    // memory when the surface is next locked or copied from.
    void startRead(const ContextRef& context, GlSurface* source);

private:
    GlSurface() = default;
    ~GlSurface() override;

    Kind kind_ = Kind::Image;
    Format format_ = Format::Unknown;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    GlTexture* texture_ = nullptr;
    uint32_t level_ = 0;
    // Waits for a read started by startRead and moves its pixels into memory; false when the
    // pixel buffer cannot be mapped.
    bool finishRead();
    void deletePixelBuffer();

    ContextRef context_;               // depth-stencil and window surfaces; image surfaces once read into
    GLuint renderbuffer_ = 0;
    std::vector<uint8_t> pixels_;      // image surfaces; the window while locked
    GLuint pixelBuffer_ = 0;           // image surfaces read into from a render target
    bool readPending_ = false;
    bool readFromWindow_ = false;      // the pending read's rows are bottom row first
    bool locked_ = false;
    bool readOnly_ = false;            // the window's lock
    bool drawn_ = false;               // the window, since the last present
    Rect lockedRect_;                  // the window's lock
};

// Checks a lock rectangle against a width x height image; null means the whole image.
bool validRect(const Rect* rect, uint32_t width, uint32_t height, Rect* out);

}  // namespace gfx
