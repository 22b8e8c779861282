#pragma once
// Where the object file a scene names is found. A scene names its objects from the show's folder
// (the working folder), as LightWave 5 scenes do; a scene converted or saved elsewhere may name
// them from its own folder, or from the one above it (LightWave's content folder, which usually
// holds the scene's folder). The working folder is looked in first, so what loads from there loads
// as before; each place is tried with the name as written and without a volume prefix ("HD1:").

#include <string>
#include <string_view>

struct FoundObject {
    std::string path;               // resolved (backslashes, letter case); empty: no place holds it
    bool inWorkingFolder = false;   // found there, as written or without its volume prefix
};

// Where the object opens; sceneFile is the scene's path on disk.
FoundObject findSceneObject(std::string_view written, const std::string& sceneFile);
