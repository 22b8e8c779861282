// The converter's input: any bytes triangulated as an LWOB object, and, when they claim to be an
// LWO2 or LWO3 object, read through assimp into a model. A triangulated object must triangulate
// again into the same bytes; a refusal always says why; nothing may crash.

#include "FuzzFile.h"
#include "tools/convert/LwobTriangulate.h"
#include "tools/convert/ModelImport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    LwobTriangulation result;
    std::string reason;
    if (triangulateLwob(bytes, result, reason)) {
        LwobTriangulation again;
        if (!triangulateLwob(result.bytes, again, reason) || again.bytes != result.bytes || again.polygonsCut != 0)
            std::abort();
    } else if (reason.empty()) {
        std::abort();
    }

    if (isFormOfType(bytes, "LWO2") || isFormOfType(bytes, "LWO3")) {
        static FuzzFile file;
        SourceScene source;
        reason.clear();
        if (source.read(file.fill(data, size), reason)) {
            Model model;
            Warnings warnings(nullptr, true);
            TextureFolder nowhere{"data\\", "/nonexistent/sarvelin-fuzz", "fuzz"};
            if (buildModel(source, meshesOfScene(source.scene()), nowhere, model, warnings, reason)) {
                for (const Triangle& t : model.triangles)
                    for (uint32_t corner : t.corners)
                        if (corner >= model.points.size() || t.surface >= model.surfaces.size())
                            std::abort();
            } else if (reason.empty()) {
                std::abort();
            }
        } else if (reason.empty()) {
            std::abort();
        }
    }
    return 0;
}
