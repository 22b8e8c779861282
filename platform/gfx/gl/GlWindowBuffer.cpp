/*
 * Decides whether the window's framebuffer can serve as the back buffer, and moves pixels in and
 * out of it between top-down memory and GL's bottom-up rows. glEdge converts coordinates and
 * turnRowsOver converts memory: a read needs both, while a write lets the blit mirror the rows.
 * attachColour and detachColour let copying code treat the window and a texture level alike, as a
 * pair around the GL call. Framebuffer bindings are changed and not put back, so a caller binds
 * what it needs afterwards.
 */
#include "platform/gfx/gl/GlWindowBuffer.h"

#include "platform/gfx/gl/GlFormat.h"
#include "platform/gfx/gl/GlPlatform.h"
#include "platform/gfx/gl/GlTexture.h"

#include <SDL.h>

#include <algorithm>

namespace gfx {

namespace {

// Bits of one of the window framebuffer's buffers; 0 when it has none.
GLint windowBits(GLenum buffer, GLenum what)
{
    // Asks about whatever is bound to GL_FRAMEBUFFER, so framebuffer 0 must be bound first. The
    // type comes before the size because GL raises an error when asked for the size of a buffer
    // that does not exist.
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, buffer, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type == GL_NONE)
        return 0;
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, buffer, what, &bits);
    return bits;
}

}  // namespace

bool windowTakesBackBuffer(SDL_Window* window, uint32_t width, uint32_t height, Format format, Format depthFormat)
{
    int drawableWidth = 0;
    int drawableHeight = 0;
    // The drawable size is in pixels; on a high-density display it can exceed the window's size in
    // screen units.
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    if (static_cast<uint32_t>(drawableWidth) != width || static_cast<uint32_t>(drawableHeight) != height)
        return false;
    if (!clipControlAvailable())
        return false;
    if (format != Format::X8R8G8B8 && format != Format::A8R8G8B8)
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLenum back = GL_BACK_LEFT;
    // Alpha bits matter only for A8R8G8B8; an X8R8G8B8 back buffer accepts a window with or
    // without them.
    if (windowBits(back, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) != 8 ||
        windowBits(back, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) != 8 ||
        windowBits(back, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) != 8 ||
        (format == Format::A8R8G8B8 && windowBits(back, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) != 8))
        return false;
    // Depth must round as the depth surface would: 16-bit depth is never the window's.
    if (depthFormat == Format::D24S8)
        return windowBits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) == 24 &&
               windowBits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) == 8;
    return depthFormat == Format::Unknown;
}

int glEdge(const GlSurface& surface, int edge)
{
    // Edges lie between rows, so there is no minus one: in a window 600 high, edge 0 becomes 600
    // and edge 600 becomes 0.
    return surface.inWindow() ? static_cast<int>(surface.height()) - edge : edge;
}

void attachColour(const GlSurface& surface, GLenum framebuffer)
{
    if (surface.inWindow()) {
        glBindFramebuffer(framebuffer, 0);
        return;
    }
    const ContextRef& context = surface.texture()->context();
    glBindFramebuffer(framebuffer, framebuffer == GL_READ_FRAMEBUFFER ? context->readFramebuffer()
                                                                      : context->drawFramebuffer());
    glFramebufferTexture2D(framebuffer, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.texture()->name(),
                           static_cast<GLint>(surface.level()));
}

void detachColour(const GlSurface& surface, GLenum framebuffer)
{
    // Acts on the framebuffer still bound to this target, so it must run before anything else is
    // bound there. The window has no attachment to empty.
    if (!surface.inWindow())
        glFramebufferTexture2D(framebuffer, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

void turnRowsOver(uint8_t* rows, int rowBytes, int rowCount, int pitch)
{
    // With five rows, 0 swaps with 4 and 1 with 3, and row 2 stays. Zero or one row leaves the
    // loop at once, and bytes between rowBytes and pitch are not touched.
    for (int top = 0, bottom = rowCount - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rows + size_t(top) * pitch, rows + size_t(top) * pitch + rowBytes,
                         rows + size_t(bottom) * pitch);
}

void readWindowPixels(const GlSurface& window, const Rect& area, uint8_t* out, int pitch)
{
    const int bpp = bytesPerPixel(window.format());
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    window.context()->makeCurrent();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The bottom edge gives the lowest GL row: for rows 100 to 149 of a 600-high window, reading
    // starts at GL row 450. Picture row 149 therefore arrives first, until the rows are turned
    // over.
    readPixels(window.format(), area.left, glEdge(window, area.bottom), width, height, out, pitch);
    turnRowsOver(out, width * bpp, height, pitch);
    clearUnusedBytes(window.format(), out, width, height, pitch);
}

// GL has no call that writes memory into the window, so the pixels go through a texture made
// for the purpose and are copied over; the write mask in force is kept for the next draw.
void writeWindowPixels(const GlSurface& window, Point to, int width, int height, const uint8_t* in, int pitch)
{
    GlFormat gl;
    glColorFormat(window.format(), &gl);
    const ContextRef& context = window.context();
    context->makeCurrent();
    GLuint scratch = 0;
    glGenTextures(1, &scratch);
    glBindTexture(GL_TEXTURE_2D, scratch);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.internalFormat), width, height, 0, gl.format, gl.type,
                 nullptr);
    uploadPixels(window.format(), 0, 0, 0, width, height, in, pitch);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The scissor test would clip the blit. It stays off on return, unlike the write mask.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, context->readFramebuffer());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scratch, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The target's first y is the larger one, which makes the blit mirror the rows: at to.y 100
    // and height 50 in a 600-high window it runs from 500 down to 450, so memory row 0 lands on
    // picture row 100.
    glBlitFramebuffer(0, 0, width, height, to.x, glEdge(window, to.y), to.x + width, glEdge(window, to.y + height),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Emptied while the context's read framebuffer is still bound, since deleting a texture
    // detaches it only from bound framebuffers.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    glDeleteTextures(1, &scratch);
}

}  // namespace gfx
