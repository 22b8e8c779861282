#pragma once
// The loaded scenes, in load order. The link and the name live in the Scene itself; lookups are
// exact and case-sensitive, and the first scene of a name wins.

class Scene;

struct SceneRegistry {
    Scene* head = nullptr;
    Scene* tail = nullptr;
};

// Links the scene after the tail (its next becomes null).
void appendScene(SceneRegistry& registry, Scene* scene);

// The first scene whose name equals name byte for byte; null when none does.
Scene* findSceneByName(const SceneRegistry& registry, const char* name);
