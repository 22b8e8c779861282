// LightWave scenes (LWSC): the full scene reader over any bytes. The targets run in the build's
// world folder, whose small stand-ins under the content's names (data\...) are the objects a
// scene names.

#include "FuzzFile.h"
#include "scene/SceneReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file;
    const std::string& path = file.fill(data, size);

    PictureRegistry pictures;
    std::string failure;
    {
        Scene scene;
        scene.pictureRegistry = &pictures;
        if (!readScene(scene, path.c_str(), &failure) && failure.empty())
            std::abort();   // a refusal always says why
    }
    // Surface images registered while reading belong to the registry.
    for (Picture* picture = pictures.head; picture;) {
        Picture* next = picture->next;
        delete picture;
        picture = next;
    }
    return 0;
}
