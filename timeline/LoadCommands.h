#pragma once
// The loading commands of the script, one operation each, and the steps of the loading driver
// that draw or set up effects. The loading pass (LoadingPass.h) reads a command's fields and calls
// its operation here; ShowLoadCommands is what the show runs, and tests give their own.
//
// Every operation gets its names and file names as written in the script (at most 255
// characters, file names with blanks kept). An operation returns false when the load fails, after
// printing one line on stderr naming the command and the reason; the pass then fails and the show
// ends with status 1. Commands whose failure ends the show at once (texts, keymaps, setfont,
// createpic, music) end it themselves through sys::endShow.

#include <cstdint>
#include <string_view>

class Demo;
struct Picture;

class LoadCommands {
public:
    virtual ~LoadCommands() = default;

    virtual bool loadScene(Demo& demo, const char* name, const char* file) = 0;
    virtual bool loadKeys(Demo& demo, const char* name, const char* file) = 0;
    virtual bool loadPic(Demo& demo, const char* name, const char* file) = 0;
    virtual bool loadPict(Demo& demo, const char* name, uint32_t colorKey, const char* file) = 0;
    virtual bool loadPica(Demo& demo, const char* name, const char* file) = 0;
    virtual bool loadAlpha(Demo& demo, const char* name, const char* file) = 0;
    virtual bool loadText(Demo& demo, const char* name, const char* file) = 0;
    virtual bool loadKeymap(Demo& demo, const char* name, const char* file) = 0;
    virtual bool setFont(Demo& demo, const char* keymapName, const char* pictureName) = 0;
    virtual bool createPic(Demo& demo, const char* name) = 0;
    virtual bool loadMod(Demo& demo, const char* file) = 0;
    virtual bool loadStream(Demo& demo, const char* file) = 0;

    // The loading driver's steps around the pass.
    // Makes the loading font ("Arial", screen height / 40, bold). A show without it loads with a
    // progress figure that has no text.
    virtual void createLoadingFont(Demo& demo) = 0;
    // Draws the progress text with the loading font at pixel (x, y), colour 0xAARRGGBB.
    virtual void drawLoadingText(Demo& demo, float x, float y, uint32_t color, const char* text) = 0;
    // Only when the script has crossfades: the crossfader makes its texture.
    virtual void setUpCrossfader(Demo& demo) = 0;
    virtual void setUpFader(Demo& demo) = 0;
    // Draws the picture once over the whole screen, so that its texture is on the device before
    // the show starts; nothing is presented.
    virtual void touchPicture(Demo& demo, Picture& picture) = 0;
    // Last: draws what the show will draw once where it is not seen, so that the device has
    // prepared for it before the first frame (nothing by default).
    virtual void prepareDrawing(Demo& /*demo*/) {}
};

class ShowLoadCommands final : public LoadCommands {
public:
    bool loadScene(Demo& demo, const char* name, const char* file) override;
    bool loadKeys(Demo& demo, const char* name, const char* file) override;
    bool loadPic(Demo& demo, const char* name, const char* file) override;
    bool loadPict(Demo& demo, const char* name, uint32_t colorKey, const char* file) override;
    bool loadPica(Demo& demo, const char* name, const char* file) override;
    bool loadAlpha(Demo& demo, const char* name, const char* file) override;
    bool loadText(Demo& demo, const char* name, const char* file) override;
    bool loadKeymap(Demo& demo, const char* name, const char* file) override;
    bool setFont(Demo& demo, const char* keymapName, const char* pictureName) override;
    bool createPic(Demo& demo, const char* name) override;
    bool loadMod(Demo& demo, const char* file) override;
    bool loadStream(Demo& demo, const char* file) override;

    void createLoadingFont(Demo& demo) override;
    void drawLoadingText(Demo& demo, float x, float y, uint32_t color, const char* text) override;
    void setUpCrossfader(Demo& demo) override;
    void setUpFader(Demo& demo) override;
    void touchPicture(Demo& demo, Picture& picture) override;
    void prepareDrawing(Demo& demo) override;
};

// Prints "sarvelin: <problem>" on stderr, without ending the show.
void reportLoadProblem(std::string_view problem);

// The shell's call: the loading driver over the built-in script with the show's commands.
bool loadShow(Demo& demo);
