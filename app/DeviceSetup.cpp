/*
 * Brings up the graphics device and hands it to the show. createGraphics checks the adapter, the
 * desktop format and the size, lets choosePresentParameters pick the formats, then creates the
 * device, sets its default states and makes the two batches on it. What was made is kept in
 * Graphics, so releaseGraphics can clean up after a full or a partial set-up, and lendGraphics
 * only points the Demo at it.
 */
#include "app/DeviceSetup.h"

#include "timeline/Demo.h"

using namespace gfx;

PresentParameters choosePresentParameters(const Settings& settings, Format desktopFormat,
                                          bool depth24Stencil8Available)
{
    PresentParameters parameters;
    parameters.windowed = settings.windowed;
    if (settings.windowed) {
        // 0 x 0: the window's client area.
        parameters.backBufferFormat = desktopFormat;
    } else {
        parameters.backBufferWidth = static_cast<uint32_t>(settings.width);
        parameters.backBufferHeight = static_cast<uint32_t>(settings.height);
        parameters.backBufferFormat = settings.bitDepth == 32 ? Format::X8R8G8B8 : Format::R5G6B5;
    }
    // A 16-bit back buffer gets 16-bit depth even when D24S8 is available: full screen with
    // bitDepth 16, or a window on an R5G6B5 desktop.
    if (!depth24Stencil8Available || parameters.backBufferFormat == Format::R5G6B5)
        parameters.depthStencilFormat = Format::D16;
    else
        parameters.depthStencilFormat = Format::D24S8;
    return parameters;
}

namespace {

void setDefaultStates(Device* device)
{
    device->setRenderState(RenderState::CullMode, CullNone);
    device->setRenderState(RenderState::Lighting, 0);
    device->setRenderState(RenderState::ZEnable, 1);
    device->setTextureStageState(0, StageState::ColorOp, OpModulate);
    device->setTextureStageState(0, StageState::ColorArg1, ArgTexture);
    device->setTextureStageState(0, StageState::ColorArg2, ArgDiffuse);
    device->setTextureStageState(0, StageState::MinFilter, FilterLinear);
    device->setTextureStageState(0, StageState::MagFilter, FilterLinear);
    // Alpha comes from the vertex colour alone, while the colour above is texture times vertex
    // colour; the texture's own alpha has no part in this stage.
    device->setTextureStageState(0, StageState::AlphaArg1, ArgDiffuse);
    device->setTextureStageState(0, StageState::AlphaOp, OpSelectArg1);
}

Result failWith(std::string* why, const char* reason)
{
    if (why)
        *why = reason;
    return Fail;
}

}  // namespace

Result createGraphics(Graphics& graphics, Adapter* adapter, win::Window* window, const Settings& settings,
                      std::string* why)
{
    // Stored before any check, so that releaseGraphics can let go of the adapter whichever step
    // fails.
    graphics.adapter = adapter;
    if (!adapter)
        return failWith(why, "no graphics adapter could be opened");

    DisplayMode desktop;
    if (failed(adapter->adapterDisplayMode(&desktop)))
        return failWith(why, "the display mode could not be read");

    // Only full screen uses these numbers for the back buffer, where they are cast to unsigned and
    // -1 would become 4294967295.
    if (!settings.windowed && (settings.width <= 0 || settings.height <= 0))
        return failWith(why, "the screen size must be positive");

    const bool depth24 = !failed(adapter->checkDeviceFormat(Format::X8R8G8B8, UsageDepthStencil, Format::D24S8));
    const PresentParameters parameters = choosePresentParameters(settings, desktop.format, depth24);
    graphics.depthFormat = parameters.depthStencilFormat;

    if (failed(adapter->createDevice(window, parameters, &graphics.device))) {
        graphics.device = nullptr;
        return failWith(why, "the graphics device could not be created");
    }

    setDefaultStates(graphics.device);

    // The batches' results are not looked at here: a batch without a buffer draws nothing.
    graphics.primaryBatch.capacity = VertexBatch::standardCapacity;
    graphics.lineBatch.capacity = VertexBatch::standardCapacity;
    graphics.primaryBatch.create(graphics.device);
    graphics.lineBatch.create(graphics.device);
    return Ok;
}

// Nulling the pointers makes a second call skip the device and the adapter.
void releaseGraphics(Graphics& graphics)
{
    graphics.primaryBatch.release();
    graphics.lineBatch.release();
    if (graphics.device) {
        graphics.device->release();
        graphics.device = nullptr;
    }
    if (graphics.adapter) {
        graphics.adapter->release();
        graphics.adapter = nullptr;
    }
}

void lendGraphics(Graphics& graphics, int32_t width, int32_t height, win::Window* window, Demo& demo)
{
    demo.device = graphics.device;
    demo.screenWidth = width;
    demo.screenHeight = height;
    // These point into graphics itself, so it must stay in place and alive as long as the Demo
    // draws.
    demo.primaryBatch = &graphics.primaryBatch;
    demo.lineBatch = &graphics.lineBatch;
    demo.window = window;
    demo.depthFormat = graphics.depthFormat;
}
