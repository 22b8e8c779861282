#pragma once
// Textures and surfaces of the OpenGL device.
//
// Every image is kept top row first: row 0 of locked memory, of the GL texture and of a rendered
// target is the top row of the picture, so texture coordinate v = 0 samples the first locked row
// and a rendered image reads back the right way up. Only presenting to the window flips.
//
// Managed and default-pool textures live in GL; locking reads the level back into memory of the
// format's own layout and unlocking writes the locked rectangle back. System-memory textures and
// image surfaces live in memory only and are never sampled.

#include "platform/gfx/Device.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/gfx/gl/GlFormat.h"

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
    enum class Kind { TextureLevel, DepthStencil, Image };

    // A texture's level (the one surface object of that level while it lives), with a reference
    // for the caller; the surface keeps a reference to its texture.
    static GlSurface* forLevel(GlTexture* texture, uint32_t level);
    static Result createDepthStencil(const ContextRef& context, uint32_t width, uint32_t height, Format format,
                                     GlSurface** surface);
    static Result createImage(uint32_t width, uint32_t height, Format format, GlSurface** surface);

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
    // A colour image GL can render into or copy from.
    bool onGpu() const { return kind_ == Kind::TextureLevel && texture_->onGpu(); }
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

    ContextRef context_;               // depth-stencil surfaces; image surfaces once read into
    GLuint renderbuffer_ = 0;
    std::vector<uint8_t> pixels_;      // image surfaces
    GLuint pixelBuffer_ = 0;           // image surfaces read into from a render target
    bool readPending_ = false;
    bool locked_ = false;
};

// Checks a lock rectangle against a width x height image; null means the whole image.
bool validRect(const Rect* rect, uint32_t width, uint32_t height, Rect* out);

}  // namespace gfx
