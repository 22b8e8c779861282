#pragma once
// What the scene and object readers share: reading a whole file, reporting why a file is refused,
// and finding or loading a surface image in the picture registry.

#include "scene/Scene.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// Scene and object files larger than this are refused: a real one is a small fraction of it.
constexpr size_t maxLightWaveFileSize = 64u * 1024 * 1024;

// Reads the whole file into bytes; false when it cannot be opened or read, is not a regular file
// (a device or a pipe can be endless) or is larger than maxLightWaveFileSize.
bool readWholeFile(const std::string& path, std::string& bytes);

// Refuses a file: the line "<path>: <reason>" goes into *failure when the caller gave one,
// otherwise onto stderr. Always returns false.
bool refuseFile(std::string* failure, std::string_view path, std::string_view reason);

// The picture for an image file: the registered one of that path, or a fresh picture on the
// device that is loaded and registered. A fresh picture that could not be loaded (or with no
// registry to hold it) is handed to keeper, which then owns it; it holds no texture, and loaded
// is set false.
Picture* findOrLoadImage(PictureRegistry* registry, gfx::Device* device, const std::string& path,
                         std::unique_ptr<Picture>& keeper, bool& loaded);
