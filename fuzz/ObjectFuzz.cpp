// LightWave objects (LWOB): the object reader over any bytes, and the surface-flags reader over
// the same. A loaded object must hold what its counts say, with every polygon's points in range.

#include "FuzzFile.h"
#include "scene/ObjectReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file;
    const std::string& path = file.fill(data, size);

    SceneObject object;
    std::string failure;
    if (readObject(object, path.c_str(), &failure)) {
        if (object.points.size() != static_cast<size_t>(object.pointCount) * 3 ||
            object.polygons.size() != static_cast<size_t>(object.polygonCount))
            std::abort();
        for (const ScenePolygon& polygon : object.polygons) {
            if (polygon.point0 < 0 || polygon.point0 >= object.pointCount || polygon.point1 < 0 ||
                polygon.point1 >= object.pointCount || polygon.point2 < -1 || polygon.point2 >= object.pointCount)
                std::abort();
        }
    } else if (failure.empty()) {
        std::abort();   // a refusal always says why
    }
    SceneObject flags;
    readSurfaceFlags(flags, path.c_str(), &failure);
    return 0;
}
