/*
 * Keeps drawn frames in a first-in, first-out ring: start fills the surface after the newest one
 * held, and take empties the one at oldest_. oldest_ and held_ together say which surfaces are in
 * use, and open must succeed before frames can flow.
 */
#include "tools/capture/FrameReadback.h"

FrameReadback::~FrameReadback()
{
    for (gfx::Surface* surface : surfaces_)
        surface->release();
    if (renderTarget_)
        renderTarget_->release();
}

bool FrameReadback::open(gfx::Device* device, gfx::Surface* renderTarget, int surfaces, std::string* error)
{
    device_ = device;
    renderTarget_ = renderTarget;
    renderTarget_->addRef();
    const gfx::SurfaceDesc desc = renderTarget->desc();
    if (gfx::bytesPerPixel(desc.format) != 4) {
        *error = "the back buffer is not 32 bits a pixel";
        return false;
    }
    // Surfaces made before a failure stay in surfaces_, and the destructor releases them along
    // with the reference to the render target.
    for (int i = 0; i < surfaces; ++i) {
        gfx::Surface* surface = nullptr;
        if (gfx::failed(device->createImageSurface(desc.width, desc.height, desc.format, &surface))) {
            *error = "no surface to read the frames back into";
            return false;
        }
        surfaces_.push_back(surface);
    }
    return true;
}

bool FrameReadback::start()
{
    if (full())
        return false;
    // With 3 surfaces, oldest_ 2 and held_ 1, the next is (2 + 1) % 3 = 0. Before open the ring
    // has no surfaces and counts as full, so this never divides by zero.
    const size_t next = (oldest_ + held_) % surfaces_.size();
    if (gfx::failed(device_->renderTargetData(renderTarget_, surfaces_[next])))
        return false;
    ++held_;
    return true;
}

bool FrameReadback::take(FrameImage& image)
{
    if (empty())
        return false;
    gfx::Surface* surface = surfaces_[oldest_];
    oldest_ = (oldest_ + 1) % surfaces_.size();
    --held_;
    gfx::LockedRect locked;
    if (gfx::failed(surface->lockRect(&locked, nullptr, gfx::LockReadOnly)))
        return false;
    const gfx::SurfaceDesc desc = surface->desc();
    if (image.width != static_cast<int>(desc.width) || image.height != static_cast<int>(desc.height))
        image.resize(static_cast<int>(desc.width), static_cast<int>(desc.height));
    copyLockedPixels(locked, image);
    surface->unlockRect();
    return true;
}
