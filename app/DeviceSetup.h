#pragma once
// Creates the one graphics device the show draws with: chooses the back-buffer and depth formats
// from the settings, sets the few states every drawing step assumes, and makes the two vertex
// batches through which all geometry is drawn.

#include "app/CommandLine.h"
#include "pipeline/VertexBatch.h"
#include "platform/gfx/Device.h"

class Demo;

namespace win {
class Window;
}

// The device and what was made with it; released in order by releaseGraphics.
struct Graphics {
    gfx::Adapter* adapter = nullptr;
    gfx::Device* device = nullptr;
    gfx::Format depthFormat = gfx::Format::Unknown;
    VertexBatch primaryBatch;
    VertexBatch lineBatch;
};

// The presentation parameters for these settings on a desktop of the given format, with the depth
// format chosen by whether the adapter can make 24-bit depth with stencil.
gfx::PresentParameters choosePresentParameters(const Settings& settings, gfx::Format desktopFormat,
                                               bool depth24Stencil8Available);

// Takes the adapter's reference (null means no adapter could be made). Ok on success, gfx::Fail on
// any failure, with *why saying what failed.
gfx::Result createGraphics(Graphics& graphics, gfx::Adapter* adapter, win::Window* window,
                           const Settings& settings, std::string* why);

// Lends the device, its batches and depth format, the screen size and the window (null when
// headless) to the Demo, before it is loaded.
void lendGraphics(Graphics& graphics, int32_t width, int32_t height, win::Window* window, Demo& demo);

// Batches first, then the device, then the adapter; each only if it exists.
void releaseGraphics(Graphics& graphics);
