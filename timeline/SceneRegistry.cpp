/*
 * Links scenes into a list through their own next pointers and finds them by a walk from the head.
 */
#include "timeline/SceneRegistry.h"

#include "scene/Scene.h"

#include <cstring>

void appendScene(SceneRegistry& registry, Scene* scene)
{
    scene->next = nullptr;
    // An empty registry has no tail, so the scene becomes the head as well.
    if (registry.tail)
        registry.tail->next = scene;
    else
        registry.head = scene;
    registry.tail = scene;
}

Scene* findSceneByName(const SceneRegistry& registry, const char* name)
{
    for (Scene* scene = registry.head; scene; scene = scene->next) {
        if (std::strcmp(scene->name, name) == 0)
            return scene;
    }
    return nullptr;
}
