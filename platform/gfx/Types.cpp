/*
 * Computes the byte sizes that the device uses to step through pixel rows and to check strides and
 * vertex ranges before drawing.
 */
#include "platform/gfx/Types.h"

namespace gfx {

int bytesPerPixel(Format format)
{
    switch (format) {
    case Format::R5G6B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::D16:
        return 2;
    case Format::X8R8G8B8:
    case Format::A8R8G8B8:
    case Format::D24S8:
        return 4;
    case Format::Unknown:
        break;
    }
    return 0;
}

bool isDepthFormat(Format format)
{
    return format == Format::D16 || format == Format::D24S8;
}

// Sums the known bits only: FvfBatchVertex gives 16 + 4 + 4 + 8 = 32, and other bits add nothing.
int vertexStride(uint32_t fvf)
{
    int stride = 0;
    if (fvf & FvfXyzRhw)
        stride += 16;
    if (fvf & FvfDiffuse)
        stride += 4;
    if (fvf & FvfSpecular)
        stride += 4;
    if (fvf & FvfTex1)
        stride += 8;
    return stride;
}

}  // namespace gfx
