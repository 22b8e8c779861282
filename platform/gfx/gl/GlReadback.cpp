// Reading a render target back into an image surface: the read starts here and is finished when
// the surface's memory is first wanted (desktop/ and web/GlSurfaceRead.cpp).

#include "platform/gfx/gl/GlDevice.h"
#include "platform/gfx/gl/GlTexture.h"

namespace gfx {

Result GlDevice::renderTargetData(Surface* source, Surface* destination)
{
    auto* from = dynamic_cast<GlSurface*>(source);
    auto* to = dynamic_cast<GlSurface*>(destination);
    const bool renderTarget = from && (from->kind() == GlSurface::Kind::Window ||
                                       (from->onGpu() && (from->texture()->usage() & UsageRenderTarget)));
    if (!renderTarget || !to ||
        to->kind() != GlSurface::Kind::Image || from->format() != to->format() || from->width() != to->width() ||
        from->height() != to->height())
        return InvalidCall;
    to->startRead(context_, from);
    return Ok;
}

}  // namespace gfx
