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
#include <string>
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

// A script whose repeat block lays one picture and turns it, N times over: every layer turns by
// every rotation, and planning a frame must stay near linear in N.
void planManyRotatedLayers(benchmark::State& state)
{
    const std::string script = "playscene s 0 1\r\nrepeat " + std::to_string(state.range(0)) +
                               " 0\r\naddpic pic 0 100 0.5 0.5 0 0 0 0.5 0.5 0.2 0.2 1\r\n"
                               "rotatepic pic 0 100 0.5 0.5 0 90\r\nendrepeat\r\n";
    Demo demo;
    runTimelinePass(demo, script);
    Scene scene;
    std::strcpy(scene.name, "s");
    appendScene(demo.scenes, &scene);
    Picture picture;
    std::strcpy(picture.name, "pic");
    appendPicture(demo.pictures, &picture);
    FramePlan plan;
    for (auto _ : state) {
        planFrame(demo, 50.0, plan);
        benchmark::DoNotOptimize(plan.rotations.data());
    }
    state.SetComplexityN(state.range(0));
    releaseEventLists(demo);
}
BENCHMARK(planManyRotatedLayers)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

}  // namespace
