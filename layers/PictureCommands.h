#pragma once
// What the loading pass does for each picture command of the script (loadpic, loadpict,
// loadpica, loadalpha, createpic), and the touch of every picture once loading is done. Each
// returns success and, on failure, says in `failure` what failed (without the command word,
// which the caller puts in front) for the caller's line when it ends the show.

#include "layers/Picture.h"

#include <cstdint>
#include <string>

class VertexBatch;

// What every script picture is given: its device, the primary batch and the screen size.
struct PictureSetting {
    gfx::Device* device = nullptr;
    VertexBatch* batch = nullptr;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
};

enum class PictureLoad { Plain, Keyed, Alpha };    // loadpic, loadpict, loadpica

// A new Picture named `name` loaded from `path` (with the colour key 0x00RRGGBB for Keyed),
// given the batch and screen size and appended to the registry. Names and paths longer than 255
// characters are refused.
bool loadScriptPicture(PictureRegistry& registry, const PictureSetting& setting, PictureLoad kind, const char* name,
                       const char* path, uint32_t keyColor, std::string& failure);

// loadalpha: the mask file's red bytes become the alpha of the picture registered as `name`.
// A name that is not registered, or a picture without a texture, is a failure.
bool mergeScriptAlphaMask(PictureRegistry& registry, const char* name, const char* path, std::string& failure);

// createpic: a new 512 x 512 render-target Picture in the display format. When the render-target
// texture can be made, a 512 x 512 depth surface in depthFormat becomes the shared render-target
// depth surface (releasing the one it replaces) and copyFallback is cleared; otherwise a plain
// texture is made instead and copyFallback is set (drawing then goes to the back buffer and is
// copied). Fails when neither texture, or the depth surface, can be made.
bool createRenderTargetPicture(PictureRegistry& registry, const PictureSetting& setting, const char* name,
                               gfx::Format depthFormat, gfx::Surface** sharedDepthSurface, bool* copyFallback,
                               std::string& failure);

// Once loading is done: every picture, from the last loaded to the first, gets the screen size
// and the batch and is drawn once over the whole screen, so every texture has been used before
// the show starts. Nothing is presented.
void touchAllPictures(PictureRegistry& registry, const PictureSetting& setting);

constexpr uint32_t renderTargetPictureSide = 512;
