#pragma once
// Waiting for a device's drawing in a benchmark: reading one pixel of the render target back
// waits for every draw before it, so the figure of a loop that ends with it includes the drawing.

#include "platform/gfx/Device.h"

#include <benchmark/benchmark.h>

#include <cstdint>

inline void waitForDrawing(gfx::Device* device)
{
    gfx::Surface* target = nullptr;
    if (gfx::failed(device->renderTarget(&target)))
        return;
    gfx::LockedRect locked;
    const gfx::Rect one{0, 0, 1, 1};
    if (!gfx::failed(target->lockRect(&locked, &one, gfx::LockReadOnly))) {
        benchmark::DoNotOptimize(*static_cast<volatile uint8_t*>(locked.bits));
        target->unlockRect();
    }
    target->release();
}
