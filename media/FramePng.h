#pragma once
// Writes a frame as an 8-bit RGB PNG file (see platform/image/PngWriter.h).

#include "media/FrameImage.h"
#include "platform/image/PngWriter.h"

#include <string>

using image::PngCompression;

// False with *error naming the file and the reason when it cannot be written.
bool writePng(const std::string& path, const FrameImage& image, std::string* error,
              PngCompression compression = PngCompression::Small);
