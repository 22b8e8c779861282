#pragma once
// The window's own framebuffer as the device's back buffer, so that presenting is a swap and not
// a copy. GL keeps the window bottom row first and every other image of the device top row first
// (GlTexture.h): drawing into the window turns the picture over with GL's clip control, which
// puts each pixel where it lands in a texture target, and reads, writes and copies of the window
// turn the rows over.

#include "platform/gfx/Device.h"
#include "platform/gfx/gl/GlContext.h"

struct SDL_Window;

namespace gfx {

class GlSurface;

// Whether the window's framebuffer can stand in for a width x height back buffer of the format
// and its depth surface (depthFormat Unknown: none): the same size, the same colour bits, depth
// and stencil bits exactly as the depth format has them, and clip control. The context is current.
bool windowTakesBackBuffer(SDL_Window* window, uint32_t width, uint32_t height, Format format, Format depthFormat);

// The GL row of a surface's edge between rows (0 is its top edge): the window counts from the
// bottom.
int glEdge(const GlSurface& surface, int edge);

// Binds a colour image (a GPU texture level or the window) as the read or draw framebuffer; the
// matching detach empties the context's framebuffer again.
void attachColour(const GlSurface& surface, GLenum framebuffer);
void detachColour(const GlSurface& surface, GLenum framebuffer);

// Reads a rectangle of the window into memory of the surface's format, top row first.
void readWindowPixels(const GlSurface& window, const Rect& area, uint8_t* out, int pitch);
// Writes width x height pixels of memory (top row first) into the window at a point.
void writeWindowPixels(const GlSurface& window, Point to, int width, int height, const uint8_t* in, int pitch);
// Turns rows of memory over: the last row first.
void turnRowsOver(uint8_t* rows, int rowBytes, int rowCount, int pitch);

}  // namespace gfx
