// The OpenGL device on the desktop: a 3.3 core context through libepoxy.
//
// LIMITATIONS: clip control needs OpenGL 4.5 or GL_ARB_clip_control; without it the back buffer is
// a texture copied into the window.
// DEPENDENCIES: libepoxy, SDL2.

#include "platform/gfx/gl/GlPlatform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace gfx {

namespace {

// With SARVELIN_GL_DEBUG set, GL's own complaints go to stderr: a developer's aid, off in the show.
void GLAPIENTRY reportGlMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void*)
{
    if (type == GL_DEBUG_TYPE_ERROR) {
        GlContext::noteReportedError();
        std::fprintf(stderr, "GL error: %s\n", message);
    }
}

}  // namespace

std::string glProgramHeader()
{
    // Colours are read as BGRA (GL_BGRA attributes): already red, green, blue, alpha.
    return "#version 330 core\n#define VERTEX_COLOUR(c) (c)\n";
}

void pointColourAttribute(GLuint location, GLsizei stride, const void* offset)
{
    glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
}

bool clipControlAvailable()
{
    return epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
}

bool occlusionQueriesAvailable()
{
    return true;
}

void setDepthClamp(bool clamp)
{
    if (clamp)
        glEnable(GL_DEPTH_CLAMP);
    else
        glDisable(GL_DEPTH_CLAMP);
}

void setPolygonFill(PolygonFill fill)
{
    switch (fill) {
    case PolygonFill::Point:
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        break;
    case PolygonFill::Line:
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        break;
    case PolygonFill::Solid:
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        break;
    }
}

void installGlDebugReport()
{
    if (!std::getenv("SARVELIN_GL_DEBUG") || !epoxy_has_gl_extension("GL_KHR_debug"))
        return;
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(reportGlMessage, nullptr);
}

// The frame just handed over is drawn while the next one is prepared, and handing over waits for
// the one before it, as a Direct3D 8 driver holds the program back when frames queue up. Without
// the wait a swap that does not read the window (an off-screen driver) would let frames pile up.
void handOverFrame(SDL_Window* window, GLsync* frameDone)
{
    SDL_GL_SwapWindow(window);
    if (*frameDone) {
        glClientWaitSync(*frameDone, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64{10'000'000'000});
        glDeleteSync(*frameDone);
    }
    *frameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

}  // namespace gfx
