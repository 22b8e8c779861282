// Key handover between two scenes made from the same scene file. Items are paired by position:
// the n-th object of each group with the n-th object of the same group, the n-th light with the
// n-th light, camera with camera. A target with fewer items gets placeholders that hold nothing
// but keys (the sequencer uses this to keep a scene's own keys in an empty backup scene). The key
// arrays are shared, so a later change to one scene's keys shows in the other.

#include "scene/KeySwitch.h"

namespace {

void switchGroupKeys(ObjectGroup& target, const ObjectGroup& source, SceneCamera* camera)
{
    const int32_t missing = source.count() - target.count();
    for (int32_t i = 0; i < missing; ++i)
        target.append(std::make_unique<SceneObject>())->camera = camera;
    SceneObject* to = target.head;
    for (const SceneObject* from = source.head; from && to; from = from->next, to = to->next) {
        to->keyCount = from->keyCount;
        to->keys = from->keys;
    }
}

}  // namespace

void switchKeys(Scene& target, const Scene& source)
{
    const ObjectGroup* sourceGroups[5] = {&source.plainGroup, &source.smoothGroup,
                                          &source.outlinedGroup, &source.transparentGroup,
                                          &source.transparentOutlinedGroup};
    const std::array<ObjectGroup*, 5> targetGroups = target.groups();
    for (int g = 0; g < 5; ++g)
        switchGroupKeys(*targetGroups[g], *sourceGroups[g], &target.camera);

    target.camera.keyCount = source.camera.keyCount;
    target.camera.keys = source.camera.keys;

    const int32_t missing = source.lights.count() - target.lights.count();
    for (int32_t i = 0; i < missing; ++i)
        target.lights.append(std::make_unique<SceneLight>())->camera = &target.camera;
    SceneLight* to = target.lights.head;
    for (const SceneLight* from = source.lights.head; from && to; from = from->next, to = to->next) {
        to->keyCount = from->keyCount;
        to->keys = from->keys;
    }
}
