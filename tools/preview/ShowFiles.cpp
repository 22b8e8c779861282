#include "tools/preview/ShowFiles.h"

#include "platform/system/Path.h"

#include <filesystem>

std::string sceneScript(const std::string& sceneFile)
{
    std::string name = std::filesystem::path(sceneFile).stem().string();
    for (char& c : name)
        if (c == ' ' || c == '\t')
            c = '_';
    if (name.empty())
        name = "scene";
    return "loadscene " + name + " " + sceneFile + "\r\nplayscene " + name + " 0 1\r\n";
}

const char* NotingLoadCommands::note(const char* file)
{
    files_.push_back(sys::resolvePath(file));
    return file;
}

bool NotingLoadCommands::loadScene(Demo& d, const char* n, const char* f, std::string& why)
{
    return show_.loadScene(d, n, note(f), why);
}
bool NotingLoadCommands::loadKeys(Demo& d, const char* n, const char* f, std::string& why)
{
    return show_.loadKeys(d, n, note(f), why);
}
bool NotingLoadCommands::loadPic(Demo& d, const char* n, const char* f, std::string& why)
{
    return show_.loadPic(d, n, note(f), why);
}
bool NotingLoadCommands::loadPict(Demo& d, const char* n, uint32_t key, const char* f, std::string& why)
{
    return show_.loadPict(d, n, key, note(f), why);
}
bool NotingLoadCommands::loadPica(Demo& d, const char* n, const char* f, std::string& why)
{
    return show_.loadPica(d, n, note(f), why);
}
bool NotingLoadCommands::loadAlpha(Demo& d, const char* n, const char* f, std::string& why)
{
    return show_.loadAlpha(d, n, note(f), why);
}
bool NotingLoadCommands::loadText(Demo& d, const char* n, const char* f, std::string& why)
{
    return show_.loadText(d, n, note(f), why);
}
bool NotingLoadCommands::loadKeymap(Demo& d, const char* n, const char* f, std::string& why)
{
    return show_.loadKeymap(d, n, note(f), why);
}
bool NotingLoadCommands::setFont(Demo& d, const char* k, const char* p, std::string& why)
{
    return show_.setFont(d, k, p, why);
}
bool NotingLoadCommands::createPic(Demo& d, const char* n, std::string& why) { return show_.createPic(d, n, why); }
bool NotingLoadCommands::loadMod(Demo& d, const char* f, std::string& why) { return show_.loadMod(d, note(f), why); }
bool NotingLoadCommands::loadStream(Demo& d, const char* f, std::string& why)
{
    return show_.loadStream(d, note(f), why);
}

void NotingLoadCommands::createLoadingFont(Demo& d) { show_.createLoadingFont(d); }
void NotingLoadCommands::drawLoadingText(Demo& d, float x, float y, uint32_t color, const char* text)
{
    show_.drawLoadingText(d, x, y, color, text);
}
bool NotingLoadCommands::setUpCrossfader(Demo& d, std::string& why) { return show_.setUpCrossfader(d, why); }
void NotingLoadCommands::setUpFader(Demo& d) { show_.setUpFader(d); }
void NotingLoadCommands::touchPicture(Demo& d, Picture& p) { show_.touchPicture(d, p); }
void NotingLoadCommands::prepareDrawing(Demo& d) { show_.prepareDrawing(d); }
