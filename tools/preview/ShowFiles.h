#pragma once
// What the preview loads: the script's text (the built-in show, a script file, or a two-line
// script that plays one LightWave scene on its own), and the loading commands of the show, which
// also note every file the script names so that the preview can watch them.

#include "timeline/ObservedLoadCommands.h"

#include <string>
#include <vector>

// The script that plays one scene from frame 0, one animation frame a tick, with its own camera;
// the frame renderer loops it at the scene's LastFrame. Its scene is named after the file.
std::string sceneScript(const std::string& sceneFile);

// The show's own loading commands, noting the path (as resolved here) of every file they load.
class NotingLoadCommands final : public ObservedLoadCommands {
public:
    explicit NotingLoadCommands(std::vector<std::string>& files) : files_(files) {}

private:
    void fileNamed(const char* file) override;

    std::vector<std::string>& files_;
};
