#pragma once
// Shared helpers of the timeline tests: a Demo with scenes and pictures owned by the test, and
// scripts written with plain line feeds that become the CR LF lines the passes read.

#include "layers/Picture.h"
#include "scene/Scene.h"
#include "timeline/Demo.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Every LF becomes CR LF.
inline std::string crlf(std::string_view text)
{
    std::string lines;
    for (char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    return lines;
}

class TestDemo {
public:
    TestDemo() = default;
    TestDemo(const TestDemo&) = delete;
    TestDemo& operator=(const TestDemo&) = delete;
    ~TestDemo() { releaseEventLists(demo); }

    Scene& addScene(const char* name)
    {
        scenes_.push_back(std::make_unique<Scene>());
        Scene& scene = *scenes_.back();
        std::strncpy(scene.name, name, sizeof scene.name - 1);
        appendScene(demo.scenes, &scene);
        return scene;
    }

    Picture& addPicture(const char* name)
    {
        pictures_.push_back(std::make_unique<Picture>());
        Picture& picture = *pictures_.back();
        std::strncpy(picture.name, name, sizeof picture.name - 1);
        appendPicture(demo.pictures, &picture);
        return picture;
    }

    Demo demo;

private:
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Picture>> pictures_;
};
