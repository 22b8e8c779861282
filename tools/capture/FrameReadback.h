#pragma once
// Reads drawn frames back from the device through a small ring of image surfaces, so that the
// rasteriser never waits on a read: the frame just drawn starts copying into a free surface
// (Device::renderTargetData), and a frame drawn a few frames earlier is taken out of its surface,
// by which time its copy is done.

#include "media/FrameImage.h"
#include "platform/gfx/Device.h"

#include <cstddef>
#include <string>
#include <vector>

class FrameReadback {
public:
    FrameReadback() = default;
    FrameReadback(const FrameReadback&) = delete;
    FrameReadback& operator=(const FrameReadback&) = delete;
    ~FrameReadback();

    // A ring of `surfaces` image surfaces of the render target's size and format (32-bit pixels).
    bool open(gfx::Device* device, gfx::Surface* renderTarget, int surfaces, std::string* error);
    // Starts reading the frame just drawn; the ring must have a free surface (see full()).
    bool start();
    bool full() const { return held_ == surfaces_.size(); }
    bool empty() const { return held_ == 0; }
    // The oldest frame started and not yet taken, as RGB; its surface becomes free.
    bool take(FrameImage& image);

private:
    gfx::Device* device_ = nullptr;
    gfx::Surface* renderTarget_ = nullptr;
    std::vector<gfx::Surface*> surfaces_;
    size_t oldest_ = 0;     // the surface of the oldest frame held
    size_t held_ = 0;
};
