#pragma once
// The show's own loading commands with two hooks for a tool that watches them: one sees the file
// of every command that loads a file, as the script names it, before it is loaded; the other the
// result of every script command. Everything else, the loading figure and the preparations at the
// end of loading included, is the show's own, so a tool that overrides only the hooks loads
// exactly what the player loads.

#include "timeline/LoadCommands.h"

class ObservedLoadCommands : public LoadCommands {
public:
    bool loadScene(Demo& demo, const char* name, const char* file, std::string& why) final;
    bool loadKeys(Demo& demo, const char* name, const char* file, std::string& why) final;
    bool loadPic(Demo& demo, const char* name, const char* file, std::string& why) final;
    bool loadPict(Demo& demo, const char* name, uint32_t colorKey, const char* file, std::string& why) final;
    bool loadPica(Demo& demo, const char* name, const char* file, std::string& why) final;
    bool loadAlpha(Demo& demo, const char* name, const char* file, std::string& why) final;
    bool loadText(Demo& demo, const char* name, const char* file, std::string& why) final;
    bool loadKeymap(Demo& demo, const char* name, const char* file, std::string& why) final;
    bool setFont(Demo& demo, const char* keymapName, const char* pictureName, std::string& why) final;
    bool createPic(Demo& demo, const char* name, std::string& why) final;
    bool loadMod(Demo& demo, const char* file, std::string& why) final;
    bool loadStream(Demo& demo, const char* file, std::string& why) final;

    void createLoadingFont(Demo& demo) final;
    void drawLoadingText(Demo& demo, float x, float y, uint32_t color, const char* text) final;
    bool setUpCrossfader(Demo& demo, std::string& why) final;
    void setUpFader(Demo& demo) final;
    void touchPicture(Demo& demo, Picture& picture) final;
    void prepareDrawing(Demo& demo) final;

protected:
    virtual void fileNamed(const char* /*file*/) {}
    virtual void commandDone(bool /*ok*/) {}

private:
    const char* named(const char* file);
    bool done(bool ok);

    ShowLoadCommands show_;
};
