/*
 * Creates textures and surfaces and gives the CPU access to their pixels through lock and unlock.
 * A system-memory texture keeps its pixels in its levels, while any other lives in a GL texture
 * and is locked through a temporary copy that unlocking uploads and frees. A surface is either a
 * view of one texture level, which passes its locks on to the texture, or stands for a depth
 * buffer, a plain image or the window. Level surfaces hold a reference on their texture, and the
 * texture points back without one.
 */
#include "platform/gfx/gl/GlTexture.h"

#include "platform/gfx/gl/GlWindowBuffer.h"

#include <algorithm>

namespace gfx {

// A null rectangle means the whole area. Right and bottom are exclusive, so in a width of 64 a
// rectangle from 60 to 64 passes and one from 60 to 65 fails, as do empty ones. *out is written
// only on success.
bool validRect(const Rect* rect, uint32_t width, uint32_t height, Rect* out)
{
    if (!rect) {
        *out = {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
        return true;
    }
    // Widening to 64 bits avoids a signed with unsigned comparison. Left is already known to be at
    // least 0 and below right, so right needs no check of its own for being negative.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        rect->right > static_cast<int64_t>(width) || rect->bottom > static_cast<int64_t>(height))
        return false;
    *out = *rect;
    return true;
}

namespace {

// Halves the larger side, rounding down, until it reaches 1: 5 x 3 goes 5, 2, 1 and gives 3
// levels.
uint32_t fullChainLength(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

// Whether GL can draw into level 0 of the texture.
bool renderable(const ContextRef& context, GLuint texture)
{
    glBindFramebuffer(GL_FRAMEBUFFER, context->drawFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Detached before unbinding, so the context's framebuffer keeps no attachment to a texture
    // that may be deleted next.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

}  // namespace

Result GlTexture::create(const ContextRef& context, uint32_t width, uint32_t height, uint32_t levels,
                         uint32_t usage, Format format, Pool pool, GlTexture** texture)
{
    if (!texture)
        return InvalidCall;
    *texture = nullptr;
    GlFormat gl;
    if (width == 0 || height == 0 || !glColorFormat(format, &gl))
        return InvalidCall;
    if ((usage & UsageRenderTarget) && pool != Pool::Default)
        return InvalidCall;
    if (width > static_cast<uint32_t>(context->maxTextureSize()) ||
        height > static_cast<uint32_t>(context->maxTextureSize()))
        return InvalidCall;
    const uint32_t chain = fullChainLength(width, height);
    // Zero asks for the full chain, and a count beyond it is cut down rather than refused: 20
    // levels for 256 x 64 become 9.
    if (levels == 0 || levels > chain)
        levels = chain;

    GlTexture* made = new GlTexture;
    made->context_ = context;
    made->format_ = format;
    made->pool_ = pool;
    made->usage_ = usage;
    made->levels_.resize(levels);
    for (uint32_t i = 0; i < levels; ++i) {
        // The shorter side reaches zero first and is held at 1: level 7 of 256 x 64 is 2 x 1.
        made->levels_[i].width = std::max(width >> i, 1u);
        made->levels_[i].height = std::max(height >> i, 1u);
        // Whatever is drawn into a render target is out of our sight.
        made->levels_[i].written = (usage & UsageRenderTarget) != 0;
    }
    // These textures return before any GL call, so they have no GL name, and their zeroed level
    // memory stays for as long as they live.
    if (pool == Pool::SystemMemory) {
        for (Level& level : made->levels_)
            level.pixels.assign(size_t(level.width) * level.height * bytesPerPixel(format), 0);
        *texture = made;
        return Ok;
    }

    context->makeCurrent();
    // Old errors are dropped here so that the glGetError below speaks only for the calls in
    // between.
    GlContext::clearErrors();
    glGenTextures(1, &made->name_);
    GlContext::countObjects(1);
    glBindTexture(GL_TEXTURE_2D, made->name_);
    for (uint32_t i = 0; i < levels; ++i)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(gl.internalFormat),
                     static_cast<GLsizei>(made->levels_[i].width), static_cast<GLsizei>(made->levels_[i].height),
                     0, gl.format, gl.type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default last level is 1000, and a mipmapping filter would then find a shorter chain
    // incomplete and not sample it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    // Formats without alpha sample as opaque whatever their spare bits hold.
    if (gl.opaque)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // A render target must also pass a trial attachment, since GL can accept a format for sampling
    // that it cannot draw into. The name is already in the object, so its destructor deletes the
    // GL texture.
    if (glGetError() != GL_NO_ERROR || ((usage & UsageRenderTarget) && !renderable(context, made->name_))) {
        made->release();
        return OutOfVideoMemory;
    }
    *texture = made;
    return Ok;
}

GlTexture::~GlTexture()
{
    if (name_) {
        context_->makeCurrent();
        glDeleteTextures(1, &name_);
        GlContext::countObjects(-1);
    }
}

Result GlTexture::levelDesc(uint32_t level, SurfaceDesc* desc) const
{
    if (level >= levels_.size() || !desc)
        return InvalidCall;
    *desc = {format_, usage_, pool_, levels_[level].width, levels_[level].height};
    return Ok;
}

Result GlTexture::surfaceLevel(uint32_t level, Surface** surface)
{
    if (level >= levels_.size() || !surface)
        return InvalidCall;
    *surface = GlSurface::forLevel(this, level);
    return Ok;
}

// Gives a direct pointer for system-memory textures only. A texture on the GPU has level memory
// just while it is locked, so it answers null here.
uint8_t* GlTexture::memory(uint32_t level)
{
    if (onGpu() || level >= levels_.size())
        return nullptr;
    return levels_[level].pixels.data();
}

// Hands out a pointer into a buffer laid out like the whole level, even when only a rectangle is
// locked, so the pitch is always that of the full level. A level can be locked once at a time.
Result GlTexture::lockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags)
{
    if (level >= levels_.size() || !locked)
        return InvalidCall;
    Level& l = levels_[level];
    Rect area;
    if (l.locked || !validRect(rect, l.width, l.height, &area))
        return InvalidCall;
    const int bpp = bytesPerPixel(format_);
    const int pitch = static_cast<int>(l.width) * bpp;
    if (onGpu()) {
        // A fresh texture is filled as soon as it is made (the picture loaders): no read-back then.
        l.pixels.assign(size_t(l.height) * pitch, 0);
        // The read-back is skipped for a level nobody has written and for a discarding lock; the
        // caller then sees zeros.
        if (l.written && !(flags & LockDiscard)) {
            context_->makeCurrent();
            readTextureLevel(*context_, name_, static_cast<GLint>(level), format_, static_cast<int>(l.width),
                             static_cast<int>(l.height), l.pixels.data());
            clearUnusedBytes(format_, l.pixels.data(), static_cast<int>(l.width), static_cast<int>(l.height), pitch);
        }
    }
    l.locked = true;
    l.readOnly = (flags & LockReadOnly) != 0;
    l.rect = area;
    locked->pitch = pitch;
    // Points at the rectangle's first pixel: with 4 bytes per pixel, a width of 8 and the corner
    // at left 2, top 1, the offset is 1 * 32 + 2 * 4 = 40.
    locked->bits = l.pixels.data() + size_t(area.top) * pitch + size_t(area.left) * bpp;
    return Ok;
}

Result GlTexture::unlockRect(uint32_t level)
{
    if (level >= levels_.size() || !levels_[level].locked)
        return InvalidCall;
    Level& l = levels_[level];
    l.locked = false;
    if (!onGpu())
        return Ok;
    if (!l.readOnly) {
        // From now on a lock without discard has to read the level back from GL.
        l.written = true;
        // Only the locked rectangle goes back: the rest may not have been read (discard).
        const int bpp = bytesPerPixel(format_);
        context_->makeCurrent();
        glBindTexture(GL_TEXTURE_2D, name_);
        uploadPixels(format_, static_cast<GLint>(level), l.rect.left, l.rect.top, l.rect.right - l.rect.left,
                     l.rect.bottom - l.rect.top,
                     l.pixels.data() + size_t(l.rect.top) * l.width * bpp + size_t(l.rect.left) * bpp,
                     static_cast<int>(l.width) * bpp);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<uint8_t>().swap(l.pixels);
    return Ok;
}

// --- surfaces

GlSurface* GlSurface::forLevel(GlTexture* texture, uint32_t level)
{
    // There is at most one surface per level, so asking again returns the same object with one
    // more reference. The pointer kept in the level is not counted, as a counted one would form a
    // cycle with the surface's reference on the texture.
    GlSurface*& existing = texture->levels_[level].surface;
    if (existing) {
        existing->addRef();
        return existing;
    }
    GlSurface* surface = new GlSurface;
    existing = surface;
    surface->kind_ = Kind::TextureLevel;
    surface->format_ = texture->format();
    surface->width_ = texture->width(level);
    surface->height_ = texture->height(level);
    surface->texture_ = texture;
    surface->level_ = level;
    texture->addRef();
    return surface;
}

Result GlSurface::createDepthStencil(const ContextRef& context, uint32_t width, uint32_t height, Format format,
                                     GlSurface** surface)
{
    if (!surface)
        return InvalidCall;
    *surface = nullptr;
    if (width == 0 || height == 0 || !isDepthFormat(format) || width > uint32_t(context->maxTextureSize()) ||
        height > uint32_t(context->maxTextureSize()))
        return InvalidCall;
    GlSurface* made = new GlSurface;
    made->kind_ = Kind::DepthStencil;
    made->format_ = format;
    made->width_ = width;
    made->height_ = height;
    made->context_ = context;
    context->makeCurrent();
    GlContext::clearErrors();
    glGenRenderbuffers(1, &made->renderbuffer_);
    GlContext::countObjects(1);
    glBindRenderbuffer(GL_RENDERBUFFER, made->renderbuffer_);
    // Every accepted depth format other than D24S8 gets 16-bit depth without stencil.
    glRenderbufferStorage(GL_RENDERBUFFER, format == Format::D24S8 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16,
                          static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (glGetError() != GL_NO_ERROR) {
        made->release();
        return OutOfVideoMemory;
    }
    *surface = made;
    return Ok;
}

Result GlSurface::createImage(uint32_t width, uint32_t height, Format format, GlSurface** surface)
{
    if (!surface)
        return InvalidCall;
    *surface = nullptr;
    GlFormat gl;
    // There is no context here to ask for a size limit, so a fixed one applies. The GL format is
    // looked up only to refuse formats without a colour translation.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || !glColorFormat(format, &gl))
        return InvalidCall;
    GlSurface* made = new GlSurface;
    made->kind_ = Kind::Image;
    made->format_ = format;
    made->width_ = width;
    made->height_ = height;
    made->pixels_.assign(size_t(width) * height * bytesPerPixel(format), 0);
    *surface = made;
    return Ok;
}

// Makes no GL object: the surface only describes the window's colour or depth buffer and keeps the
// context to reach it.
GlSurface* GlSurface::forWindow(const ContextRef& context, Kind kind, uint32_t width, uint32_t height,
                                Format format)
{
    GlSurface* surface = new GlSurface;
    surface->kind_ = kind;
    surface->format_ = format;
    surface->width_ = width;
    surface->height_ = height;
    surface->context_ = context;
    return surface;
}

// Turns an existing surface into level 0 of a texture, so pointers already held to it stay valid.
// Format and size are not touched and must match the texture's, and level 0 must have no surface
// yet, since its back pointer is overwritten.
void GlSurface::moveIntoTexture(GlTexture* texture)
{
    kind_ = Kind::TextureLevel;
    texture_ = texture;
    level_ = 0;
    texture->levels_[0].surface = this;
    texture->addRef();
}

void GlSurface::moveIntoRenderbuffer(GlSurface* depthStencil)
{
    kind_ = Kind::DepthStencil;
    // By swapping, this surface takes over the new renderbuffer and the other one is left with the
    // old name, which its destructor deletes if there is one.
    std::swap(renderbuffer_, depthStencil->renderbuffer_);
}

GlSurface::~GlSurface()
{
    if (texture_) {
        // The back pointer is cleared first because the release may destroy the texture together
        // with its levels.
        texture_->levels_[level_].surface = nullptr;
        texture_->release();
    }
    if (renderbuffer_) {
        context_->makeCurrent();
        glDeleteRenderbuffers(1, &renderbuffer_);
        GlContext::countObjects(-1);
    }
    deletePixelBuffer();
}

SurfaceDesc GlSurface::desc() const
{
    switch (kind_) {
    case Kind::TextureLevel:
        return {format_, texture_->usage(), texture_->pool(), width_, height_};
    case Kind::DepthStencil:
    case Kind::WindowDepth:
        return {format_, UsageDepthStencil, Pool::Default, width_, height_};
    case Kind::Window:
        return {format_, UsageRenderTarget, Pool::Default, width_, height_};
    case Kind::Image:
        break;
    }
    return {format_, UsageNone, Pool::SystemMemory, width_, height_};
}

uint8_t* GlSurface::memory()
{
    if (kind_ == Kind::Image) {
        // A read started from a render target may still be pending, and it has to land in pixels_
        // before the pointer goes out.
        finishRead();
        return pixels_.data();
    }
    if (kind_ == Kind::TextureLevel)
        return texture_->memory(level_);
    return nullptr;
}

// Texture levels pass the lock on and depth surfaces refuse it. Images hand out their own memory,
// and the window a temporary copy.
Result GlSurface::lockRect(LockedRect* locked, const Rect* rect, uint32_t flags)
{
    switch (kind_) {
    case Kind::TextureLevel:
        return texture_->lockRect(level_, locked, rect, flags);
    case Kind::DepthStencil:
    case Kind::WindowDepth:
        return InvalidCall;
    case Kind::Window:
    case Kind::Image:
        break;
    }
    Rect area;
    if (!locked || locked_ || !validRect(rect, width_, height_, &area))
        return InvalidCall;
    // The buffer spans the whole window so that pitch and offsets work as for an image, but
    // outside the rectangle, or everywhere under a discarding lock, it holds zeros.
    if (kind_ == Kind::Window) {
        // Only the rectangle is read, and written back on unlock unless the lock reads only.
        pixels_.assign(size_t(height_) * pitch(), 0);
        if (!(flags & LockDiscard))
            readWindowPixels(*this, area, pixels_.data() + size_t(area.top) * pitch() +
                                              size_t(area.left) * bytesPerPixel(format_), pitch());
        readOnly_ = (flags & LockReadOnly) != 0;
        lockedRect_ = area;
    } else if (!finishRead()) {
        // The surface is left unlocked here, so a matching unlockRect would be refused.
        return Fail;
    }
    locked_ = true;
    locked->pitch = pitch();
    locked->bits = pixels_.data() + size_t(area.top) * pitch() + size_t(area.left) * bytesPerPixel(format_);
    return Ok;
}

Result GlSurface::unlockRect()
{
    switch (kind_) {
    case Kind::TextureLevel:
        return texture_->unlockRect(level_);
    case Kind::DepthStencil:
    case Kind::WindowDepth:
        return InvalidCall;
    case Kind::Window:
    case Kind::Image:
        break;
    }
    if (!locked_)
        return InvalidCall;
    locked_ = false;
    // An image keeps pixels_, its only storage. For the window they were a copy, which goes back
    // unless the lock was read-only and is then freed.
    if (kind_ == Kind::Window) {
        const Rect& area = lockedRect_;
        if (!readOnly_) {
            noteDrawn();
            // Only the locked rectangle is written, because the rest of the buffer was never read
            // from the window and would overwrite it with zeros.
            writeWindowPixels(*this, {area.left, area.top}, area.right - area.left, area.bottom - area.top,
                              pixels_.data() + size_t(area.top) * pitch() + size_t(area.left) * bytesPerPixel(format_),
                              pitch());
        }
        std::vector<uint8_t>().swap(pixels_);
    }
    return Ok;
}

}  // namespace gfx
