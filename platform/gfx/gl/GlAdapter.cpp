/*
 * Answers what the display and the device formats can do, then hands device creation to GlDevice
 * with the same options, so the answers and the device agree. The desktop's size and refresh rate
 * come from SDL's display 0, while its format comes from the options. The adapter's start of SDL
 * video is taken in createGlAdapter and given back in the destructor.
 */
#include "platform/gfx/gl/GlAdapter.h"

#include "platform/gfx/gl/GlDevice.h"
#include "platform/gfx/gl/GlFormat.h"
#include "platform/window/VideoStart.h"

#include <SDL.h>

namespace gfx {

namespace {

class GlAdapter : public Adapter {
public:
    explicit GlAdapter(const GlOptions& options) : options_(options) {}

    Result adapterDisplayMode(DisplayMode* mode) const override
    {
        if (!mode)
            return InvalidCall;
        SDL_DisplayMode desktop = {};
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
            return Fail;
        *mode = {static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h),
                 static_cast<uint32_t>(desktop.refresh_rate), options_.desktopFormat};
        return Ok;
    }

    Result checkDeviceFormat(Format /*adapterFormat*/, uint32_t usage, Format format) const override
    {
        if (isDepthFormat(format)) {
            // D16 needs only UsageDepthStencil; D24S8 also needs the depth24Stencil8 option.
            if (!(usage & UsageDepthStencil) || (format == Format::D24S8 && !options_.depth24Stencil8))
                return Fail;
            return Ok;
        }
        GlFormat gl;
        // A colour format fails when asked for as a depth buffer, even if GL can hold it.
        if (!glColorFormat(format, &gl) || (usage & UsageDepthStencil) ||
            ((usage & UsageRenderTarget) && !options_.renderTargetTextures))
            return Fail;
        return Ok;
    }

    Result createDevice(win::Window* window, const PresentParameters& parameters, Device** device) override
    {
        return GlDevice::create(window, parameters, options_, device);
    }

private:
    ~GlAdapter() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    GlOptions options_;
};

}  // namespace

Adapter* createGlAdapter(const GlOptions& options)
{
    // Each adapter holds one start of SDL's video subsystem.
    if (!win::startVideo())
        return nullptr;
    return new GlAdapter(options);
}

}  // namespace gfx
