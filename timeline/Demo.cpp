#include "timeline/Demo.h"

void releaseEventLists(Demo& demo)
{
    EventList* const lists[] = {
        &demo.texts,         &demo.keymaps,       &demo.playScenes,     &demo.crossfades,
        &demo.switchKeys,    &demo.pictureLayers, &demo.fades,          &demo.sceneSettings,
        &demo.rotTextures,   &demo.renderInPictures, &demo.rotatePictures, &demo.showTexts,
        &demo.switchMusics,
    };
    for (EventList* list : lists)
        list->destroyItems();
}
