// Reading a render target back without stalling: glReadPixels into a pixel buffer object returns
// as soon as the copy is queued, and mapping the buffer later waits only for that copy. The
// caller keeps a few image surfaces in turn so that one frame is read while the next one draws.

#include "platform/gfx/gl/GlFormat.h"
#include "platform/gfx/gl/GlTexture.h"
#include "platform/gfx/gl/GlWindowBuffer.h"

#include <cstring>

namespace gfx {

void GlSurface::startRead(const ContextRef& context, GlSurface* source)
{
    context_ = context;
    context_->makeCurrent();
    const auto size = static_cast<GLsizeiptr>(pixels_.size());
    if (!pixelBuffer_) {
        glGenBuffers(1, &pixelBuffer_);
        GlContext::countObjects(1);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffer_);
        glBufferData(GL_PIXEL_PACK_BUFFER, size, nullptr, GL_STREAM_READ);
    } else {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffer_);
    }
    GlFormat gl;
    glColorFormat(format_, &gl);
    attachColour(*source, GL_READ_FRAMEBUFFER);
    // Rows packed as the surface's memory is, whatever the format's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), gl.format, gl.type, nullptr);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    detachColour(*source, GL_READ_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    readPending_ = true;
    readFromWindow_ = source->inWindow();
}

bool GlSurface::finishRead()
{
    if (!readPending_)
        return true;
    readPending_ = false;
    context_->makeCurrent();
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffer_);
    const auto size = static_cast<GLsizeiptr>(pixels_.size());
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, size, GL_MAP_READ_BIT);
    if (mapped) {
        std::memcpy(pixels_.data(), mapped, pixels_.size());
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        if (readFromWindow_)
            turnRowsOver(pixels_.data(), pitch(), static_cast<int>(height_), pitch());
        clearUnusedBytes(format_, pixels_.data(), static_cast<int>(width_), static_cast<int>(height_), pitch());
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return mapped != nullptr;
}

void GlSurface::deletePixelBuffer()
{
    if (!pixelBuffer_)
        return;
    context_->makeCurrent();
    glDeleteBuffers(1, &pixelBuffer_);
    GlContext::countObjects(-1);
    pixelBuffer_ = 0;
}

}  // namespace gfx
