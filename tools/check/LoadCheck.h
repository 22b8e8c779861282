#pragma once
// The loading commands as the checker carries them out: instead of loading, each looks for the
// files it names the way the player would, reads them without a device (pictures are decoded,
// keymaps parsed, scenes read by the player's own readers with no device to load textures into),
// and notes the names it defines. A command that would fail the player's load is an error on its
// script line; the checker then goes on, so that one run lists every problem.

#include "layers/Keymap.h"
#include "platform/image/Image.h"
#include "timeline/LoadCommands.h"
#include "tools/check/Findings.h"
#include "tools/check/LightWaveCheck.h"

#include <map>
#include <string>
#include <vector>

// A name a loading command defines, and the line that defines it.
struct DefinedName {
    std::string name;
    int32_t line = 0;
    bool renderTarget = false;      // pictures: made by createpic
    std::string opaqueFile;         // pictures: a loadpica file without alpha that no loadalpha masks
};

class CheckLoadCommands final : public LoadCommands {
public:
    CheckLoadCommands(std::string scriptName, Findings& findings, LightWaveCheck& lightWave)
        : scriptName_(std::move(scriptName)), findings_(findings), lightWave_(lightWave)
    {
    }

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

    void createLoadingFont(Demo&) override {}
    void drawLoadingText(Demo&, float, float, uint32_t, const char*) override {}
    bool setUpCrossfader(Demo&, std::string&) override { return true; }
    void setUpFader(Demo&) override {}
    void touchPicture(Demo&, Picture&) override {}
    void atScriptLine(int32_t line) override { line_ = line + lineOffset; }

    // Lines before the text the loading pass reads (it is run again after a line that fails it).
    int32_t lineOffset = 0;

    std::vector<DefinedName> scenes;
    std::vector<DefinedName> pictures;
    std::vector<DefinedName> texts;
    std::vector<DefinedName> keymaps;
    std::map<std::string, std::vector<std::string>> sceneSurfaces;  // by scene name
    std::map<std::string, Keymap> keymapContents;                  // by name, those that parse
    std::map<std::string, std::string> textContents;               // by name, those that read
    bool music = false;

private:
    void error(const std::string& command, const std::string& message);
    // Looks the file up; reports it as command's error when it is not there as written. The
    // resolved path, or empty.
    std::string findFile(const std::string& command, const char* file);
    bool checkScene(const char* command, const char* name, const char* file, bool keysOnly);
    // Decodes the picture; false (reported) when it cannot be loaded.
    bool checkPicture(const char* command, const char* name, const char* file, image::Image& decoded);
    // Notes the name as defined on this line; a name defined before is a warning, since the
    // first one defined is the one every lookup finds.
    DefinedName& define(std::vector<DefinedName>& defined, DefinedName name, const std::string& command,
                        const char* what);

    std::string scriptName_;
    Findings& findings_;
    LightWaveCheck& lightWave_;
    int32_t line_ = 0;
};

// The names of a list, for suggestions.
std::vector<std::string> namesOf(const std::vector<DefinedName>& defined);
const DefinedName* findDefined(const std::vector<DefinedName>& defined, const std::string& name);
