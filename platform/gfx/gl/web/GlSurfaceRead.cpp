// Reading a render target back in the browser: WebGL 2 cannot map a pixel buffer for reading, so
// the pixels are read at once, and finishing the read has nothing left to do.

#include "platform/gfx/gl/GlFormat.h"
#include "platform/gfx/gl/GlTexture.h"
#include "platform/gfx/gl/GlWindowBuffer.h"

namespace gfx {

void GlSurface::startRead(const ContextRef& context, GlSurface* source)
{
    context_ = context;
    context_->makeCurrent();
    attachColour(*source, GL_READ_FRAMEBUFFER);
    readPixels(format_, 0, 0, static_cast<int>(width_), static_cast<int>(height_), pixels_.data(), pitch());
    detachColour(*source, GL_READ_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (source->inWindow())
        turnRowsOver(pixels_.data(), pitch(), static_cast<int>(height_), pitch());
    clearUnusedBytes(format_, pixels_.data(), static_cast<int>(width_), static_cast<int>(height_), pitch());
}

bool GlSurface::finishRead()
{
    return true;
}

void GlSurface::deletePixelBuffer()
{
}

}  // namespace gfx
