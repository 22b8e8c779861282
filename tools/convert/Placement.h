#pragma once
// World transforms of the source (right-handed, column vectors, as assimp holds them) turned into
// the keys of LightWave's items: z turned round into LightWave's left-handed axes, then split into
// a position, heading, pitch and bank in the player's order (bank about z, then pitch about x,
// then heading about y) and a scale along the item's own axes.

#include "tools/convert/SceneFile.h"
#include "tools/convert/Triangulate.h"

#include <assimp/matrix4x4.h>

// The key of an object placed by the world matrix. sheared is set when the matrix is not a
// rotation and a scale along the object's axes (a parent scaled unevenly and turned), which the
// key cannot hold: its axes' lengths and directions are kept, their angle is not.
lightwave::Key objectKey(const aiMatrix4x4& world, int frame, bool& sheared);

// The key of an item placed by a LightWave transform: a point p of the item goes to p A + t in
// world space (rows of A: where the item's axes go, scaled).
struct RowTransform {
    double a[3][3];
    double t[3];
};
lightwave::Key rowTransformKey(const RowTransform& transform, int frame, bool& sheared);

// The transform of a LightWave item's own channels: its points turned about the pivot, scaled,
// turned by bank, pitch and heading, then moved to the position; then its parent's, if any.
RowTransform itemTransform(const Point3& pivot, const lightwave::Key& channels);
RowTransform combined(const RowTransform& child, const RowTransform& parent);

// The key of a camera at position looking along forward with up above it (the source's axes,
// world space): LightWave's camera looks along its own +z.
lightwave::Key cameraKey(const aiVector3D& position, const aiVector3D& forward, const aiVector3D& up, int frame);

// The key's angles moved by whole turns to lie nearest the previous key's, so that the player's
// curve between them turns the short way.
void keepAnglesNear(lightwave::Key& key, const lightwave::Key& previous);
