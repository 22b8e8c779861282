/*
 * Takes down what a Demo owns, one kind after another, and sets the owning pointers it handles
 * here to null after releasing them.
 */
#include "timeline/Demo.h"

#include "layers/FontAtlas.h"
#include "music/MusicPlayer.h"

void releaseEventLists(Demo& demo)
{
    // A list added to Demo must be added here too, or its items are never deleted.
    EventList* const lists[] = {
        &demo.texts,         &demo.keymaps,       &demo.playScenes,     &demo.crossfades,
        &demo.switchKeys,    &demo.pictureLayers, &demo.fades,          &demo.sceneSettings,
        &demo.rotTextures,   &demo.renderInPictures, &demo.rotatePictures, &demo.showTexts,
        &demo.switchMusics,
    };
    for (EventList* list : lists)
        list->destroyItems();
}

namespace {

// Takes the pointer by reference so that the owner's own copy becomes null; a null one is skipped.
template <class Resource>
void releaseResource(Resource*& resource)
{
    if (resource)
        resource->release();
    resource = nullptr;
}

}  // namespace

void releaseLoadedShow(Demo& demo)
{
    releaseEventLists(demo);
    for (Scene* scene = demo.scenes.head; scene;) {
        // The link is read before the scene that holds it is deleted.
        Scene* next = scene->next;
        delete scene;
        scene = next;
    }
    demo.scenes = SceneRegistry{};
    releasePictures(demo.pictures);
    if (demo.music) {
        demo.music->freeChannels();
        delete demo.music;
        demo.music = nullptr;
    }
    releaseResource(demo.crossfader.texture);
    releaseResource(demo.crossfader.depthSurface);
    releaseResource(demo.probeSurface);
    releaseResource(demo.renderTargetDepth);
    delete demo.loadingFont;
    demo.loadingFont = nullptr;
}
