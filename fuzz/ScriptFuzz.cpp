// The script: the timeline pass, then the loading pass with its loading commands answered by a
// stand-in that registers the named scenes, pictures, keymaps and texts without reading any file,
// then the frames planned at a handful of times spread over the script's events.

#include "layers/Picture.h"
#include "scene/Scene.h"
#include "timeline/Demo.h"
#include "timeline/LoadCommands.h"
#include "timeline/LoadingPass.h"
#include "timeline/ScriptTexts.h"
#include "timeline/TimelinePass.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void copyName(char (&field)[256], const char* name)
{
    std::strncpy(field, name, sizeof field - 1);
    field[sizeof field - 1] = '\0';
}

class StandInCommands final : public LoadCommands {
public:
    bool loadScene(Demo& demo, const char* name, const char*, std::string&) override { return addScene(demo, name); }
    bool loadKeys(Demo& demo, const char* name, const char*, std::string&) override { return addScene(demo, name); }
    bool loadPic(Demo& demo, const char* name, const char*, std::string&) override { return addPicture(demo, name); }
    bool loadPict(Demo& demo, const char* name, uint32_t, const char*, std::string&) override { return addPicture(demo, name); }
    bool loadPica(Demo& demo, const char* name, const char*, std::string&) override { return addPicture(demo, name); }
    bool loadAlpha(Demo& demo, const char* name, const char*, std::string&) override
    {
        return findPictureByName(demo.pictures, name) != nullptr;
    }
    bool loadText(Demo& demo, const char* name, const char*, std::string&) override
    {
        auto* item = new TextItem;
        copyName(item->record.name, name);
        demo.texts.append(item);
        return true;
    }
    bool loadKeymap(Demo& demo, const char* name, const char*, std::string&) override
    {
        auto* item = new KeymapItem;
        copyName(item->keymap.name, name);
        demo.keymaps.append(item);
        return true;
    }
    bool setFont(Demo& demo, const char* keymapName, const char* pictureName, std::string&) override
    {
        return demo.keymaps.findByName(keymapName) && findPictureByName(demo.pictures, pictureName);
    }
    bool createPic(Demo& demo, const char* name, std::string&) override { return addPicture(demo, name); }
    bool loadMod(Demo&, const char*, std::string&) override { return true; }
    bool loadStream(Demo&, const char*, std::string&) override { return true; }

    void createLoadingFont(Demo&) override {}
    void drawLoadingText(Demo&, float, float, uint32_t, const char*) override {}
    bool setUpCrossfader(Demo&, std::string&) override { return true; }
    void setUpFader(Demo&) override {}
    void touchPicture(Demo&, Picture&) override {}

    std::vector<std::unique_ptr<Scene>> scenes;
    std::vector<std::unique_ptr<Picture>> pictures;

private:
    bool addScene(Demo& demo, const char* name)
    {
        scenes.push_back(std::make_unique<Scene>());
        copyName(scenes.back()->name, name);
        appendScene(demo.scenes, scenes.back().get());
        return true;
    }
    bool addPicture(Demo& demo, const char* name)
    {
        pictures.push_back(std::make_unique<Picture>());
        copyName(pictures.back()->name, name);
        appendPicture(demo.pictures, pictures.back().get());
        return true;
    }
};

// The start and end ticks of every event of a list.
template <class Event>
void collectTimes(const EventList& list, std::vector<double>& times)
{
    for (const ListItem* item = list.head; item; item = item->next) {
        const auto* event = static_cast<const Event*>(item);
        times.push_back(event->start);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string script(reinterpret_cast<const char*>(data), size);
    StandInCommands commands;
    Demo demo;
    demo.script = std::string_view(script).substr(0, script.find('\0'));
    // A repeat block with a large count reads the show's limit of lines, making thousands of
    // events: a much smaller limit still reaches every path of the pass and keeps each input fast.
    runTimelinePass(demo, demo.script, nullptr, 1000);
    ScriptProblem failure;
    if (runLoadingPass(demo, commands, failure)) {
        // A few times: the start, the first few event starts and a moment just after each.
        std::vector<double> times = {0.0};
        collectTimes<PlaySceneEvent>(demo.playScenes, times);
        collectTimes<PictureLayerEvent>(demo.pictureLayers, times);
        collectTimes<TextEvent>(demo.showTexts, times);
        collectTimes<FadeEvent>(demo.fades, times);
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        const size_t step = std::max<size_t>(1, times.size() / 8);
        for (size_t i = 0; i < times.size(); i += step) {
            planFrame(demo, times[i], demo.plan);
            planFrame(demo, times[i] + 0.5, demo.plan);
        }
    }
    releaseEventLists(demo);
    return 0;
}
