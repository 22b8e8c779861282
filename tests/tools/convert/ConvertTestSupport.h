#pragma once
// What the converter's tests share: running a conversion in the process with its warnings caught,
// and a scene with the player's camera at the origin looking along +z on the headless device, into
// which converted objects are read by the player's own reader.

#include "pipeline/SceneRenderer.h"
#include "pipeline/render/GlRenderFixture.h"
#include "scene/ObjectReader.h"
#include "tools/convert/Convert.h"

#include <cstdio>
#include <string>
#include <vector>

namespace converttest {

struct Conversion {
    int status = 0;
    std::vector<std::string> lines;     // what it printed on stderr
};

inline Conversion convert(const ConvertOptions& options)
{
    std::FILE* errors = std::tmpfile();
    Conversion result;
    result.status = runConvert(options, errors);
    std::rewind(errors);
    char buffer[2048];
    while (std::fgets(buffer, sizeof buffer, errors)) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        result.lines.push_back(line);
    }
    std::fclose(errors);
    return result;
}

inline Conversion convert(const std::string& input, const std::string& output, bool quiet = false,
                          ObjectFormat format = ObjectFormat::Lwo2)
{
    ConvertOptions options;
    options.input = input;
    options.output = output;
    options.quiet = quiet;
    options.format = format;
    return convert(options);
}

// Reads the object file into the scene at the position (scene units) and returns it.
inline SceneObject* addObjectFile(Scene& scene, const std::string& path, std::array<double, 3> position,
                                  std::string& failure)
{
    auto object = std::make_unique<SceneObject>();
    object->camera = &scene.camera;
    object->device = scene.device;
    if (!readObject(*object, path.c_str(), &failure))
        return nullptr;
    for (int axis = 0; axis < 3; ++axis)
        object->position[axis] = position[static_cast<size_t>(axis)];
    return scene.appendObject(std::move(object));
}

}  // namespace converttest
