// The converter's LightWave scene reader (every version) over any bytes, baked with the objects
// it names from the world folder's stand-ins, converted into a folder of its own. A baked scene
// is written out; a refusal always says why. Scenes are baked up to 5 000 keys, not the
// converter's millions: an hour of frames is no different to read than a second, and baking it
// took each such input ten seconds.

#include "lightwave/LwsWriter.h"
#include "tools/convert/LightWaveScene.h"
#include "tools/convert/SceneFile.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A folder made once for the scene and its converted objects, removed when the target ends. It
// lies two levels inside a private folder, since objects are also looked for from the scene's
// folder and the one above it: directly in /tmp, every name was looked for among all of /tmp's
// entries, which made the target several times slower, and slower still the fuller /tmp was.
// The folder is in memory (/dev/shm) where the system has one: every input rewrites its objects,
// and on a disk each rewrite waited for the freed blocks to be released.
struct OutputFolder {
    OutputFolder()
    {
        char inMemory[] = "/dev/shm/sarvelin-fuzz-XXXXXX";
        char onDisk[] = "/tmp/sarvelin-fuzz-XXXXXX";
        const char* made = mkdtemp(inMemory);
        if (!made)
            made = mkdtemp(onDisk);
        if (!made)
            std::abort();
        root = made;
        path = root + "/content/scenes";
        std::error_code failed;
        if (!std::filesystem::create_directories(path, failed))
            std::abort();
    }
    ~OutputFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string root;
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static OutputFolder folder;
    const std::string text(reinterpret_cast<const char*>(data), size);
    lightwave::Scene scene = newBakedScene();
    Warnings warnings(nullptr, true);
    std::string reason;
    if (bakeLightWaveScene(text, "scene.lws", folder.path + "/scene.lws", ObjectFormat::Lwo2, scene, warnings,
                           reason, 5000))
        lightwave::writeLws(scene);
    else if (reason.empty())
        std::abort();
    return 0;
}
