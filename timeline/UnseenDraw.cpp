/*
 * Draws the loaded scenes, then the pictures and a fade, into a temporary colour and depth target,
 * and afterwards gives the device its former targets back. Scene state is saved and restored
 * around each draw, picture corners around each picture's. If the off-screen target cannot be set
 * up, nothing is drawn and what was obtained is still released.
 */
#include "timeline/UnseenDraw.h"

#include "layers/PictureLayer.h"
#include "pipeline/SceneRenderer.h"
#include "timeline/Demo.h"

#include <cstring>
#include <vector>

namespace {

// What drawing a scene changes that its next draw reads: the fade state of its lens flares and
// the frame it was last drawn at.
class SceneSnapshot {
public:
    // Must be built before the scene is drawn, since the frame and fades are copied here. The
    // scene and its flares are held by reference and pointer, so they must outlive the snapshot.
    explicit SceneSnapshot(Scene& scene) : scene_(scene), frame_(scene.currentFrame)
    {
        for (ObjectGroup* group : scene.groups())
            for (SceneObject* object = group->head; object != nullptr; object = object->next)
                if (object->kind() == 1) {
                    // The cast is unchecked: it relies on kind 1 being used for LensFlare objects
                    // alone.
                    auto* flare = static_cast<LensFlare*>(object);
                    flares_.push_back({flare, flare->fade()});
                }
    }
    // There is no destructor doing this, so the caller has to call it after the draw.
    void restore()
    {
        scene_.currentFrame = frame_;
        for (const Flare& saved : flares_)
            saved.flare->restoreFade(saved.fade);
    }

private:
    struct Flare {
        LensFlare* flare;
        LensFlare::Fade fade;
    };
    Scene& scene_;
    double frame_;
    std::vector<Flare> flares_;
};

// Every picture as a small layer, blended opaque and half-transparent and added, and a fade: the
// states the layers and fades of the show draw with. The pictures' corners are put back.
void drawLayersUnseen(Demo& demo)
{
    for (Picture* picture = demo.pictures.head; picture != nullptr; picture = picture->next) {
        // Pictures that belong to another device or have no batch are passed over.
        if (picture->device != demo.device || picture->batch == nullptr)
            continue;
        double corners[4][2];
        std::memcpy(corners, picture->corners, sizeof corners);
        // This overwrites the corners, hence the copy taken just before it.
        setLayerRectangle(*picture, 0.5, 0.5, 0.05, 0.05);
        drawLayerBlended(*picture, 1.0);
        drawLayerBlended(*picture, 0.5);
        drawLayerAdded(*picture, 0.5);
        std::memcpy(picture->corners, corners, sizeof corners);
    }
    if (demo.fader.device == demo.device)
        demo.fader.drawFade(0, 0.5);
}

}  // namespace

void drawShowUnseen(Demo& demo)
{
    gfx::Device* device = demo.device;
    if (device == nullptr)
        return;
    gfx::DisplayMode mode;
    device->displayMode(&mode);
    gfx::Texture* target = nullptr;
    gfx::Surface* targetSurface = nullptr;
    gfx::Surface* depth = nullptr;
    gfx::Surface* screen = nullptr;
    gfx::Surface* screenDepth = nullptr;
    // The current targets are fetched first, both to be set again after drawing and because each
    // fetch hands over a reference that is released at the end.
    device->renderTarget(&screen);
    device->depthStencilSurface(&screenDepth);
    // The steps run in order and stop at the first failure, leaving later pointers null. With an
    // Unknown depth format no depth surface is made and the target is set with a null one.
    // Switching the target comes last, so an earlier failure leaves the device's targets as they
    // were.
    const bool ready =
        screen != nullptr && !gfx::failed(device->createTexture(mode.width, mode.height, 1, gfx::UsageRenderTarget,
                                                               mode.format, gfx::Pool::Default, &target)) &&
        !gfx::failed(target->surfaceLevel(0, &targetSurface)) &&
        (demo.depthFormat == gfx::Format::Unknown ||
         !gfx::failed(device->createDepthStencilSurface(mode.width, mode.height, demo.depthFormat, &depth))) &&
        !gfx::failed(device->setRenderTarget(targetSurface, depth));
    if (ready) {
        // Kept because the fog colour is device state that outlasts the drawing below; it is set
        // again after endScene.
        const uint32_t fogColor = device->renderState(gfx::RenderState::FogColor);
        device->beginScene();
        for (Scene* scene = demo.scenes.head; scene != nullptr; scene = scene->next) {
            // Scenes of keys alone (loadkeys) have no batches: they are never drawn.
            if (scene->device != device || scene->primaryBatch == nullptr || scene->lineBatch == nullptr)
                continue;
            SceneSnapshot snapshot(*scene);
            renderSceneFrame(*scene, 0.0);
            snapshot.restore();
        }
        drawLayersUnseen(demo);
        device->endScene();
        device->setRenderState(gfx::RenderState::FogColor, fogColor);
        device->setRenderTarget(screen, screenDepth);
    }
    // Reached on success and failure alike, and only after the screen's targets are set again. The
    // casts give the list one element type, and null entries are those never obtained.
    for (gfx::Resource* made : {static_cast<gfx::Resource*>(targetSurface), static_cast<gfx::Resource*>(target),
                                static_cast<gfx::Resource*>(depth), static_cast<gfx::Resource*>(screen),
                                static_cast<gfx::Resource*>(screenDepth)})
        if (made != nullptr)
            made->release();
}
