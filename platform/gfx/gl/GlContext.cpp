/*
 * Makes an OpenGL context on a given or hidden window, and undoes it when the last shared
 * reference goes. A file-wide pointer remembers which context is current, so switching to the same
 * one costs no SDL call. The counters beside it are shared by all contexts and have no locking.
 */
#include "platform/gfx/gl/GlContext.h"

#include "platform/gfx/gl/GlPlatform.h"
#include "platform/window/VideoStart.h"
#include "platform/window/Window.h"

#include <SDL.h>

namespace gfx {

namespace {
GlContext* current = nullptr;
int liveCount = 0;
int errorCount = 0;
}  // namespace

int GlContext::liveObjects() { return liveCount; }
void GlContext::countObjects(int delta) { liveCount += delta; }
int GlContext::reportedErrors() { return errorCount; }
void GlContext::noteReportedError() { ++errorCount; }

void GlContext::clearErrors()
{
    // The limit of 16 keeps the loop finite if glGetError never comes back clean, as can happen
    // without a usable context.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

std::shared_ptr<GlContext> GlContext::create(SDL_Window* window, std::string* error)
{
    auto fail = [error](const std::string& reason) {
        if (error)
            *error = reason + ": " + SDL_GetError();
        return std::shared_ptr<GlContext>();
    };
    if (!win::startVideo())
        return fail("cannot start SDL video");
    // From here on a failed return runs the destructor, which gives back the video start and
    // destroys a window made here.
    std::shared_ptr<GlContext> context(new GlContext);
    if (!window) {
        window = win::createOpenGlWindow("sarvelin", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                         SDL_WINDOW_HIDDEN);
        if (!window)
            return fail("cannot create a hidden window");
        context->ownsWindow_ = true;
    }
    context->window_ = window;
    context->context_ = SDL_GL_CreateContext(window);
    if (!context->context_)
        return fail("cannot create an OpenGL 3.3 core context");
    // SDL_GL_CreateContext has already made the new context current, so only the record needs
    // updating.
    current = context.get();
    installGlDebugReport();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &context->maxTextureSize_);
    // Rows of every format are packed tightly; pitches are width x bytes per pixel.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenFramebuffers(1, &context->readFramebuffer_);
    glGenFramebuffers(1, &context->drawFramebuffer_);
    countObjects(2);
    return context;
}

GlContext::~GlContext()
{
    if (context_) {
        // Framebuffer names belong to one context, so deleting them while another is current could
        // hit that context's objects.
        makeCurrent();
        glDeleteFramebuffers(1, &readFramebuffer_);
        glDeleteFramebuffers(1, &drawFramebuffer_);
        countObjects(-2);
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    // Clearing the record stops a later context at the same address from being taken for current.
    if (current == this)
        current = nullptr;
    if (ownsWindow_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::makeCurrent()
{
    if (current == this)
        return;
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    current = this;
}

}  // namespace gfx
