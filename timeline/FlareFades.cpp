/*
 * Pairs each kind 1 object in the scenes' plain groups with its settled fade; the flares must
 * outlive this object, because restore() writes through the kept pointers.
 */
#include "timeline/FlareFades.h"

#include "timeline/Demo.h"

FlareFades::FlareFades(Demo& demo)
{
    for (Scene* scene = demo.scenes.head; scene; scene = scene->next) {
        for (SceneObject* object = scene->plainGroup.head; object; object = object->next) {
            if (object->kind() != 1)
                continue;
            auto* flare = static_cast<LensFlare*>(object);
            flare->settleVisibility();
            fades_.emplace_back(flare, flare->fade());
        }
    }
}

void FlareFades::restore() const
{
    for (const auto& [flare, fade] : fades_)
        flare->restoreFade(fade);
}
