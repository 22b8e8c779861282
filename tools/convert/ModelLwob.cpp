// The converter's model as an LWOB object. The polygons stand last (the writer's default order),
// so that no search for a chunk's tag crosses point indices that could spell one by chance.

#include "lightwave/LwobWriter.h"
#include "tools/convert/Model.h"

namespace {

lightwave::Polygon polygon(uint32_t a, uint32_t b, uint32_t c, uint16_t surface)
{
    return {{static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c)}, surface};
}

}  // namespace

std::string writeModelLwob(const Model& model)
{
    lightwave::Object object;
    object.points.reserve(model.points.size());
    for (const Point3& p : model.points)
        object.points.push_back({p[0], p[1], p[2]});
    object.polygons.reserve(model.triangles.size());
    for (const Triangle& t : model.triangles) {
        object.polygons.push_back(polygon(t.corners[0], t.corners[1], t.corners[2], t.surface));
        if (model.surfaces[t.surface].doubleSided)
            object.polygons.push_back(polygon(t.corners[0], t.corners[2], t.corners[1], t.surface));
    }
    object.surfaces = model.surfaces;
    return lightwave::writeLwob(object);
}
