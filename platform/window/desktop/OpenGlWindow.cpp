// Windows for OpenGL on the desktop: 3.3 core contexts.

#include "platform/window/Window.h"

#include <SDL.h>

namespace win {

SDL_Window* createOpenGlWindow(const char* title, int x, int y, int width, int height, Uint32 flags)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL);
    if (window)
        return window;
    // A display without such a framebuffer still shows the show, through a back buffer of the
    // device's own.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    return SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL);
}

}  // namespace win
