#pragma once
// The loading commands of the script, one operation each, and the steps of the loading driver
// that draw or set up effects. The loading pass (LoadingPass.h) reads a command's fields and calls
// its operation here; ShowLoadCommands is what the show runs, and tests give their own.
//
// Every operation gets its names and file names as written in the script (at most 255
// characters, file names with blanks kept). An operation returns false when the load fails, with
// the reason in `why` (without the command word and name, which the pass puts in front, e.g.
// "data\title.jpg: no such file"); the pass then stops and hands the failure to its caller. No
// operation prints or ends the process.

#include <cstdint>
#include <string>
#include <string_view>

class Demo;
struct Picture;

class LoadCommands {
public:
    virtual ~LoadCommands() = default;

    virtual bool loadScene(Demo& demo, const char* name, const char* file, std::string& why) = 0;
    virtual bool loadKeys(Demo& demo, const char* name, const char* file, std::string& why) = 0;
    virtual bool loadPic(Demo& demo, const char* name, const char* file, std::string& why) = 0;
    virtual bool loadPict(Demo& demo, const char* name, uint32_t colorKey, const char* file, std::string& why) = 0;
    virtual bool loadPica(Demo& demo, const char* name, const char* file, std::string& why) = 0;
    virtual bool loadAlpha(Demo& demo, const char* name, const char* file, std::string& why) = 0;
    virtual bool loadText(Demo& demo, const char* name, const char* file, std::string& why) = 0;
    virtual bool loadKeymap(Demo& demo, const char* name, const char* file, std::string& why) = 0;
    virtual bool setFont(Demo& demo, const char* keymapName, const char* pictureName, std::string& why) = 0;
    virtual bool createPic(Demo& demo, const char* name, std::string& why) = 0;
    virtual bool loadMod(Demo& demo, const char* file, std::string& why) = 0;
    virtual bool loadStream(Demo& demo, const char* file, std::string& why) = 0;

    // The loading driver's steps around the pass.
    // Makes the loading font ("Arial", screen height / 40, bold). A show without it loads with a
    // progress figure that has no text.
    virtual void createLoadingFont(Demo& demo) = 0;
    // Draws the progress text with the loading font at pixel (x, y), colour 0xAARRGGBB.
    virtual void drawLoadingText(Demo& demo, float x, float y, uint32_t color, const char* text) = 0;
    // Only when the script has crossfades: the crossfader makes its texture. False, with the
    // reason in why, when the device cannot make it.
    virtual bool setUpCrossfader(Demo& demo, std::string& why) = 0;
    virtual void setUpFader(Demo& demo) = 0;
    // Draws the picture once over the whole screen, so that its texture is on the device before
    // the show starts; nothing is presented.
    virtual void touchPicture(Demo& demo, Picture& picture) = 0;

    // Told before each loading command is carried out: the script line it stands on (from 1).
    // The show has no use for it; a tool that reports by line does.
    virtual void atScriptLine(int32_t line) { (void)line; }
    // Last: draws what the show will draw once where it is not seen, so that the device has
    // prepared for it before the first frame (nothing by default).
    virtual void prepareDrawing(Demo& /*demo*/) {}
};

class ShowLoadCommands final : public LoadCommands {
public:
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
};

struct LoadReport;

// The shell's call: the loading driver over the built-in script with the show's commands. False
// when loading failed; report says what failed and on which line (LoadingPass.h).
bool loadShow(Demo& demo, LoadReport& report);
// The same over a script of the caller's, which must outlive the show.
bool loadShow(Demo& demo, std::string_view script, LoadReport& report);
