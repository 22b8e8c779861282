// The converter's model as a LightWave object. The polygons stand last (the writers' order), so
// that no search for a chunk's tag crosses point indices that could spell one by chance.

#include "lightwave/Lwo2Writer.h"
#include "lightwave/LwobWriter.h"
#include "tools/convert/Model.h"

std::string writeModel(const Model& model)
{
    lightwave::Object object;
    object.points.reserve(model.points.size());
    for (const Point3& p : model.points)
        object.points.push_back({p[0], p[1], p[2]});
    object.polygons.reserve(model.triangles.size());
    for (const Triangle& t : model.triangles) {
        lightwave::Polygon polygon{{t.corners[0], t.corners[1], t.corners[2]}, t.surface, {}};
        if (model.format == ObjectFormat::Lwo2 &&
            model.surfaces[t.surface].texture.projection == lightwave::Projection::Uv)
            polygon.uvs = {t.uvs.begin(), t.uvs.end()};
        if (model.format == ObjectFormat::Lwo2 && t.colored)
            polygon.colors = {t.colors.begin(), t.colors.end()};
        object.polygons.push_back(std::move(polygon));
    }
    object.surfaces = model.surfaces;
    return model.format == ObjectFormat::Lwo2 ? lightwave::writeLwo2(object) : lightwave::writeLwob(object);
}
