// The timeline's cost: reading the built-in script into events, and deciding one frame of the show
// (every event list walked from its start, every name looked up), at times spread over the show.

#include "layers/Picture.h"
#include "scene/Scene.h"
#include "timeline/BuiltinScript.h"
#include "timeline/Demo.h"
#include "timeline/FramePlan.h"
#include "timeline/TimelinePass.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

void timelinePass(benchmark::State& state)
{
    for (auto _ : state) {
        Demo demo;
        runTimelinePass(demo, builtinScript);
        benchmark::DoNotOptimize(demo.playScenes.count);
        releaseEventLists(demo);
    }
}
BENCHMARK(timelinePass);

// The show's timeline with every scene and picture it names registered (empty), so that every
// event is considered as in the show.
void planShowFrame(benchmark::State& state)
{
    Demo demo;
    runTimelinePass(demo, builtinScript);
    std::vector<std::unique_ptr<Scene>> scenes;
    for (const char* name : {"black", "tunnel", "tunnelb", "tunnelc", "tunneld", "orb", "stars"}) {
        scenes.push_back(std::make_unique<Scene>());
        std::strcpy(scenes.back()->name, name);
        appendScene(demo.scenes, scenes.back().get());
    }
    std::vector<std::unique_ptr<Picture>> pictures;
    for (const char* name : {"maskleft", "maskright", "endtitle", "view1", "view2", "view3"}) {
        pictures.push_back(std::make_unique<Picture>());
        std::strcpy(pictures.back()->name, name);
        appendPicture(demo.pictures, pictures.back().get());
    }
    FramePlan plan;
    double t = 0.0;
    for (auto _ : state) {
        planFrame(demo, t, plan);
        benchmark::DoNotOptimize(plan.sceneDraw);
        t += 3.0;
        if (t >= 14100.0)
            t = 0.0;
    }
    releaseEventLists(demo);
}
BENCHMARK(planShowFrame);

}  // namespace
