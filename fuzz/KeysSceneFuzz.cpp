// Keys scenes: the keys-only scene reader over any bytes, and the key handover from the keys
// scene to a scene read from the same bytes (where both read).

#include "FuzzFile.h"
#include "scene/KeySwitch.h"
#include "scene/SceneReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file;
    const std::string& path = file.fill(data, size);

    std::string failure;
    Scene keys;
    if (!readKeysScene(keys, path.c_str(), &failure)) {
        if (failure.empty())
            std::abort();   // a refusal always says why
        return 0;
    }
    Scene target;
    switchKeys(target, keys);
    Scene again;
    if (readKeysScene(again, path.c_str(), &failure))
        switchKeys(again, keys);
    return 0;
}
