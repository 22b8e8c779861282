#pragma once
// Drawing a scene into a 512 x 512 render-target picture (createpic), which the script then shows
// as an ordinary picture layer.

#include "layers/Picture.h"
#include "platform/gfx/Device.h"

#include <cstdint>

class Scene;

// The size of every render-target picture.
constexpr int32_t renderPictureSize = 512;

// Draws the scene at the frame into the picture's texture, inside the frame's scene and before
// anything is drawn on the screen. The picture's own surface becomes the render target with the
// shared 512 x 512 depth surface; with copyFallback set (no render-target textures on this
// device) the scene is drawn at the top-left of the back buffer and copied into the picture
// instead. The scene's viewport is 512 x 512 for the pass and the screen size afterwards.
void renderSceneIntoPicture(Scene& scene, double frame, Picture& picture, gfx::Surface* sharedDepthSurface,
                            bool copyFallback, int32_t screenWidth, int32_t screenHeight);
