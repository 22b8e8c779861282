#pragma once
// What differs between OpenGL on the desktop (desktop/GlPlatform.cpp) and WebGL 2 in a browser
// (web/GlPlatform.cpp): the programs' first lines, the features the device asks for before it
// uses them, and how a finished frame is handed over. The rest of the device is the same code.

#include "platform/gfx/gl/GlContext.h"

#include <string>

struct SDL_Window;

namespace gfx {

enum class PolygonFill { Point, Line, Solid };

// The lines every program starts with: the language version and precision, and VERTEX_COLOUR(c),
// which turns a vertex colour as GL read it into red, green, blue, alpha.
std::string glProgramHeader();

// Points a vertex colour attribute (0xAARRGGBB words) at the bound array buffer.
void pointColourAttribute(GLuint location, GLsizei stride, const void* offset);

// Whether drawing into the window can be turned over to match drawing into a texture; without it
// the back buffer is a texture of its own, copied into the window by present.
bool clipControlAvailable();
bool occlusionQueriesAvailable();

// Depth clamping on or off; where it is missing, a warning says so once.
void setDepthClamp(bool clamp);
// Points, lines or filled polygons; where only filled ones exist, a warning says so once.
void setPolygonFill(PolygonFill fill);

// Turns on GL's reports of its own errors when the environment asks for them.
void installGlDebugReport();

// Hands the window's finished frame over and keeps drawing at most one frame ahead of it.
void handOverFrame(SDL_Window* window, GLsync* frameDone);

}  // namespace gfx
