/*
 * Describes a frame's packed rows to the PNG writer, which does the file work.
 */
#include "media/FramePng.h"

bool writePng(const std::string& path, const FrameImage& image, std::string* error, PngCompression compression)
{
    image::PngPixels pixels;
    // If size and buffer disagree, the description keeps its defaults and no pointer into rgb is
    // passed.
    if (image.width > 0 && image.height > 0 &&
        image.rgb.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
        pixels.width = image.width;
        pixels.height = image.height;
        pixels.bytes = image.pixel(0, 0);
        pixels.rowBytes = static_cast<size_t>(image.width) * 3;
    }
    return image::writePngFile(path, pixels, error, compression);
}
