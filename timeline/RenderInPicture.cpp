// Render-in-picture. The scene is projected into a 512 x 512 image by giving it that viewport for
// the pass; the viewport goes back to the screen size afterwards, so the same scene can also be
// the frame's current scene. On the copy path the pass draws onto the back buffer, whose top-left
// 512 x 512 corner (or as much of it as the back buffer has) is copied into the picture; the
// frame's own scene clears the back buffer again afterwards.

#include "timeline/RenderInPicture.h"

#include "pipeline/SceneRenderer.h"
#include "scene/Scene.h"

#include <algorithm>

void renderSceneIntoPicture(Scene& scene, double frame, Picture& picture, gfx::Surface* sharedDepthSurface,
                            bool copyFallback, int32_t screenWidth, int32_t screenHeight)
{
    if (picture.texture == nullptr || scene.device == nullptr)
        return;
    gfx::Device& device = *scene.device;
    scene.viewportWidth = renderPictureSize;
    scene.viewportHeight = renderPictureSize;

    gfx::Surface* backBuffer = nullptr;
    gfx::Surface* pictureSurface = nullptr;
    device.renderTarget(&backBuffer);
    picture.texture->surfaceLevel(0, &pictureSurface);

    if (!copyFallback) {
        gfx::Surface* backDepth = nullptr;
        device.depthStencilSurface(&backDepth);
        device.setRenderTarget(pictureSurface, sharedDepthSurface);
        renderSceneFrame(scene, frame);
        device.setRenderTarget(backBuffer, backDepth);
        if (backDepth != nullptr)
            backDepth->release();
    } else {
        renderSceneFrame(scene, frame);
        if (backBuffer != nullptr && pictureSurface != nullptr) {
            const gfx::SurfaceDesc back = backBuffer->desc();
            const gfx::Rect corner{0, 0, std::min<int32_t>(renderPictureSize, static_cast<int32_t>(back.width)),
                                   std::min<int32_t>(renderPictureSize, static_cast<int32_t>(back.height))};
            const gfx::Point origin{0, 0};
            device.copyRects(backBuffer, &corner, 1, pictureSurface, &origin);
        }
    }

    if (backBuffer != nullptr)
        backBuffer->release();
    if (pictureSurface != nullptr)
        pictureSurface->release();
    scene.viewportWidth = screenWidth;
    scene.viewportHeight = screenHeight;
}
