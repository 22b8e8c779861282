/*
 * Turns a scene file's path into a short script, and records the resolved path of each file the
 * loading commands report.
 */
#include "tools/preview/ShowFiles.h"

#include "platform/system/Path.h"

#include <filesystem>

std::string sceneScript(const std::string& sceneFile)
{
    std::string name = std::filesystem::path(sceneFile).stem().string();
    // "my scene.lws" is loaded and played as my_scene, a single word in both lines.
    for (char& c : name)
        if (c == ' ' || c == '\t')
            c = '_';
    if (name.empty())
        name = "scene";
    return "loadscene " + name + " " + sceneFile + "\r\nplayscene " + name + " 0 1\r\n";
}

void NotingLoadCommands::fileNamed(const char* file)
{
    files_.push_back(sys::resolvePath(file));
}
