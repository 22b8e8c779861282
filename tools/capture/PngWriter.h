#pragma once
// Writes a frame as an 8-bit RGB PNG file through libpng. Nothing but the pixels goes into the
// file (no time stamp), so the same frame always makes the same bytes.

#include "tools/capture/FrameImage.h"

#include <string>

// False with *error naming the file and the reason when it cannot be written.
bool writePng(const std::string& path, const FrameImage& image, std::string* error);
