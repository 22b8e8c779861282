#include "timeline/FlareReplay.h"

#include "pipeline/SceneRenderer.h"
#include "scene/Scene.h"
#include "timeline/Demo.h"
#include "timeline/Events.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr double never = std::numeric_limits<double>::infinity();

template <class Visit>
void forFlares(const Scene& scene, Visit visit)
{
    for (SceneObject* object = scene.plainGroup.head; object; object = object->next)
        if (object->kind() == 1)
            visit(*static_cast<LensFlare*>(object));
}

// How long a flare must be found the same way for its brightness to reach the end of any fade,
// in milliseconds: 500 x brightness at the start / size factor, the brightness at most the largest
// size the scene's flares take (they are made with size 1), the size factor at least the smallest.
// A fade in needs 500 ms at most whatever the sizes. A size of 0 or below can hold a fade out for
// ever.
struct RunLengths {
    double fadeIn = never;
    double fadeOut = never;
};

RunLengths runLengths(const Demo& demo, const Scene& scene)
{
    double smallest = std::min(1.0, scene.flareSize);
    double largest = std::max(1.0, scene.flareSize);
    for (const ListItem* item = demo.sceneSettings.head; item; item = item->next) {
        const auto* setting = static_cast<const SceneSettingEvent*>(item);
        if (setting->kind == FlareSize && std::strcmp(setting->sceneName, scene.name) == 0) {
            smallest = std::min(smallest, setting->size);
            largest = std::max(largest, setting->size);
        }
    }
    RunLengths lengths;
    if (smallest >= 0.0)
        lengths.fadeIn = 501.0;
    if (smallest > 0.0)
        lengths.fadeOut = 500.0 * largest / smallest + 1.0;
    return lengths;
}

}  // namespace

FlareReplay::FlareReplay(const FlareReplay& counted, int64_t asks) : counting_(false), asks_(counted.asks_)
{
    for (const auto& [flare, asked] : asks_) {
        const size_t count = asked.frames.size();
        const size_t first = count <= static_cast<size_t>(asks) ? 0 : count - static_cast<size_t>(asks);
        std::vector<int64_t>& frames = realFrames_[asked.scene];
        frames.insert(frames.end(), asked.frames.begin() + static_cast<std::ptrdiff_t>(first), asked.frames.end());
    }
    for (auto& [scene, frames] : realFrames_) {
        std::sort(frames.begin(), frames.end());
        frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    }
}

bool FlareReplay::fadesFlares(const Scene& scene)
{
    if (!scene.slowFlares)
        return false;
    bool any = false;
    forFlares(scene, [&](LensFlare&) { any = true; });
    return any;
}

bool FlareReplay::drawsForReal(const Scene& scene, int64_t frame) const
{
    const auto real = realFrames_.find(&scene);
    return real != realFrames_.end() && std::binary_search(real->second.begin(), real->second.end(), frame);
}

void FlareReplay::noteDraw(Demo& demo, Scene& scene, double sceneFrame, int64_t frame, bool real, double now)
{
    if (!real)
        placeFlares(scene, sceneFrame);
    const RunLengths lengths = real ? runLengths(demo, scene) : RunLengths{};
    forFlares(scene, [&](LensFlare& flare) {
        const bool asked = flare.asksDevice();
        if (asked && counting_) {
            asks_[&flare].scene = &scene;
            asks_[&flare].frames.push_back(frame);
        }
        Track& track = tracks_[&flare];
        if (!real) {
            // What this draw answered is not known: the state depends on it from here on.
            if (asked)
                track = Track{-1.0, true, false};
            return;
        }
        if (track.firstAsked < 0.0 && asked)
            track.firstAsked = now;
        if (track.settled || track.firstAsked < 0.0)
            return;
        // The state holds one way since its last change or, at the latest, since the first answer
        // after the gap; every answer since agreed with it.
        const bool fadingOut = flare.fadeOutStart >= 0.0;
        const double since = fadingOut ? flare.fadeOutStart : flare.fadeInStart;
        if (since < 0.0)
            return;
        track.settled = now - std::max(since, track.firstAsked) >= (fadingOut ? lengths.fadeOut : lengths.fadeIn);
    });
}

int64_t FlareReplay::asksToSettle(const Demo& demo, int32_t fps) const
{
    int64_t most = 1;
    for (const auto& [flare, asked] : asks_) {
        const RunLengths lengths = runLengths(demo, *asked.scene);
        const double longest = std::max(lengths.fadeIn, lengths.fadeOut);
        if (longest == never)
            return 2 * static_cast<int64_t>(fps);
        // A run of n asking draws a frame apart lasts n - 1 frames.
        most = std::max(most, static_cast<int64_t>(std::ceil(longest * fps / 1000.0)) + 2);
    }
    return most;
}

bool FlareReplay::fadesKnown() const
{
    return std::all_of(tracks_.begin(), tracks_.end(),
                       [](const auto& entry) { return !entry.second.gap || entry.second.settled; });
}
