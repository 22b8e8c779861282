#pragma once
// What the preview loads: the script's text (the built-in show, a script file, or a two-line
// script that plays one LightWave scene on its own), and the loading commands of the show, which
// also note every file the script names so that the preview can watch them.

#include "timeline/LoadCommands.h"

#include <string>
#include <vector>

// The script that plays one scene from frame 0, one animation frame a tick, with its own camera;
// the frame renderer loops it at the scene's LastFrame. Its scene is named after the file.
std::string sceneScript(const std::string& sceneFile);

// The show's own loading commands, noting the path (as resolved here) of every file they load.
class NotingLoadCommands final : public LoadCommands {
public:
    explicit NotingLoadCommands(std::vector<std::string>& files) : files_(files) {}

    bool loadScene(Demo& demo, const char* name, const char* file, std::string& why) override;
    bool loadKeys(Demo& demo, const char* name, const char* file, std::string& why) override;
    bool loadPic(Demo& demo, const char* name, const char* file, std::string& why) override;
    bool loadPict(Demo& demo, const char* name, uint32_t colorKey, const char* file, std::string& why) override;
    bool loadPica(Demo& demo, const char* name, const char* file, std::string& why) override;
    bool loadAlpha(Demo& demo, const char* name, const char* file, std::string& why) override;
    bool loadText(Demo& demo, const char* name, const char* file, std::string& why) override;
    bool loadKeymap(Demo& demo, const char* name, const char* file, std::string& why) override;
    bool setFont(Demo& demo, const char* keymapName, const char* pictureName, std::string& why) override;
    bool createPic(Demo& demo, const char* name, std::string& why) override;
    bool loadMod(Demo& demo, const char* file, std::string& why) override;
    bool loadStream(Demo& demo, const char* file, std::string& why) override;

    void createLoadingFont(Demo& demo) override;
    void drawLoadingText(Demo& demo, float x, float y, uint32_t color, const char* text) override;
    bool setUpCrossfader(Demo& demo, std::string& why) override;
    void setUpFader(Demo& demo) override;
    void touchPicture(Demo& demo, Picture& picture) override;
    void prepareDrawing(Demo& demo) override;

private:
    const char* note(const char* file);

    ShowLoadCommands show_;
    std::vector<std::string>& files_;
};
