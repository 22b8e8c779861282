// The window in a browser is the page's canvas; its contexts are WebGL 2 (OpenGL ES 3.0), without
// antialiasing, so that the device's pixels reach the page as it drew them. The canvas keeps the
// back buffer's size: the page's style scales it to the window with the aspect kept (SDL would
// otherwise follow the canvas's size on the page, and the show would draw at that size).

#include "platform/window/Window.h"

#include <SDL.h>

namespace win {

SDL_Window* createOpenGlWindow(const char* title, int x, int y, int width, int height, Uint32 flags)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    return SDL_CreateWindow(title, x, y, width, height, (flags & ~SDL_WINDOW_RESIZABLE) | SDL_WINDOW_OPENGL);
}

}  // namespace win
