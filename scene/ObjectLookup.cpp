#include "scene/ObjectLookup.h"

#include "platform/system/Path.h"

#include <algorithm>
#include <filesystem>
#include <vector>

FoundObject findSceneObject(std::string_view written, const std::string& sceneFile)
{
    const std::filesystem::path sceneFolder = std::filesystem::path(sceneFile).parent_path();
    const std::string bases[] = {"", sceneFolder.string(), sceneFolder.parent_path().string()};
    std::vector<std::string> tried;
    for (const std::string& base : bases) {
        for (const std::string_view name : {written, sys::withoutVolumePrefix(written)}) {
            const std::string candidate = base.empty() ? std::string(name) : base + "/" + std::string(name);
            // A place the same as one tried (a scene in the working folder, a name without a
            // volume) is not looked in again: each miss walks folders without regard to case.
            if (std::find(tried.begin(), tried.end(), candidate) != tried.end())
                continue;
            tried.push_back(candidate);
            const std::string path = sys::resolvePath(candidate);
            std::error_code ignored;
            if (std::filesystem::is_regular_file(path, ignored))
                return {path, base.empty()};
        }
    }
    return {};
}
