// Object transform and projection. Each object builds, once per frame, a 4 x 3 view matrix that
// takes its points from object space (scaled, rotated, placed relative to the camera) into camera
// space in one product per point, and a projection matrix that maps camera space onto the render
// target. A camera without a focal length (as in the texture maps, which only turn points) still
// gives usable camera points; only the projection needs it.

#include "pipeline/Transform.h"

#include <cmath>

namespace {

constexpr double degreesToRadians = 0.017453292519943295;

// Stands in for the camera of an object that has none.
const SceneCamera neutralCamera;

// The neutral camera lives as long as the program, so the returned reference stays valid for
// either choice and callers need no null check.
const SceneCamera& cameraOf(const SceneCamera* camera)
{
    return camera ? *camera : neutralCamera;
}

}  // namespace

// The output must not overlap either input: each entry is stored as soon as it is summed, while
// later entries still read a and b.
void multiplyMatrices(const double* a, const double* b, double* out, int rows, int inner,
                      int columns)
{
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            double sum = 0.0;
            for (int k = 0; k < inner; ++k)
                sum += a[row * inner + k] * b[k * columns + column];
            out[row * columns + column] = sum;
        }
    }
}

// The entries are the three turns already multiplied out, so each row shows where one object axis
// ends up. Bank 90 alone makes row 0 (0, 1, 0), turning x onto y; heading 90 alone makes row 2 (1,
// 0, 0), turning z onto x.
void buildRotationMatrix(double pitch, double heading, double bank, double out[3][3])
{
    const double sp = std::sin(pitch * degreesToRadians), cp = std::cos(pitch * degreesToRadians);
    const double sh = std::sin(heading * degreesToRadians);
    const double ch = std::cos(heading * degreesToRadians);
    const double sb = std::sin(bank * degreesToRadians), cb = std::cos(bank * degreesToRadians);
    out[0][0] = ch * cb + sh * sp * sb;
    out[0][1] = cp * sb;
    out[0][2] = sp * ch * sb - sh * cb;
    out[1][0] = sh * sp * cb - ch * sb;
    out[1][1] = cp * cb;
    out[1][2] = sp * ch * cb + sh * sb;
    out[2][0] = sh * cp;
    out[2][1] = -sp;
    out[2][2] = ch * cp;
}

// Transposing inverts only because a pure rotation has unit rows at right angles; a matrix with
// scale in it could not be inverted this way.
void cameraRotationInverse(const SceneCamera& camera, double out[3][3])
{
    double rotation[3][3];
    buildRotationMatrix(camera.rotation[0], camera.rotation[1], camera.rotation[2], rotation);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out[row][column] = rotation[column][row];
}

// Has to run after a change of position, angles, scale, camera or viewport and before
// transformPoints and projectPoints, which read the matrices it leaves behind.
void SceneObject::updateTransform()
{
    double own[3][3];
    buildRotationMatrix(rotation[0], rotation[1], rotation[2], own);
    composeTransform(own, scale);
}

void SceneObject::composeTransform(const double objectRotation[3][3], const double rowScale[3])
{
    const SceneCamera& view = cameraOf(camera);
    cameraRotationInverse(view, cameraMatrix);
    double placed[4][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            rotationMatrix[row][column] = objectRotation[row][column];
            placed[row][column] = objectRotation[row][column];
        }
    // Subtracting the camera position first lets the camera rotation act on the fourth row too,
    // which then holds the object's origin in camera space. A camera at x 100 and an object at x
    // 130 give 30 here.
    for (int axis = 0; axis < 3; ++axis) {
        relativePosition[axis] = position[axis] - view.position[axis];
        placed[3][axis] = relativePosition[axis];
    }
    multiplyMatrices(&placed[0][0], &cameraMatrix[0][0], &viewMatrix[0][0], 4, 3, 3);
    // Row i multiplies point coordinate i, so scaling the rows scales the point along its own axes
    // before it is rotated. Row 3 is left out, otherwise scale would also shift the object.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            viewMatrix[row][column] *= rowScale[row];

    // The centre pixel is (size div 2) - 1; A stretches x for targets that are not 4:3.
    const double centreX = viewportWidth / 2 - 1;
    const double centreY = viewportHeight / 2 - 1;
    // 640 x 480 gives 1 / 1 = 1, and 1280 x 720 gives 2 / 1.5, about 1.33.
    const double aspect = (viewportWidth * 0.0015625) / (viewportHeight * 0.0020833333333333333);
    const double focal = view.focalLength;
    for (auto& row : projectionMatrix)
        for (double& entry : row)
            entry = 0.0;
    // With w = z / focal, the division in projectPoint yields x * aspect * focal / z + centreX and
    // centreY - y * focal / z. The -1 flips y, which points up in camera space but down on screen.
    // For 640 x 480 and focal 500, the point (10, 20, 100) lands at (369, 139).
    projectionMatrix[0][0] = aspect;
    projectionMatrix[1][1] = -1.0;
    projectionMatrix[2][0] = centreX / focal;
    projectionMatrix[2][1] = centreY / focal;
    projectionMatrix[2][3] = 1.0 / focal;
}

void SceneObject::transformPoints()
{
    const double(&m)[4][3] = viewMatrix;
    for (int32_t i = 0; i < pointCount; ++i) {
        const double x = points[i * 3], y = points[i * 3 + 1], z = points[i * 3 + 2];
        double* out = &cameraPoints[i * 3];
        out[0] = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        out[1] = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        out[2] = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    }
}

// Points with depth zero or less are skipped and their screenPoints entries keep their former
// contents, so readers must check the depth in cameraPoints. The result counts skipped points too.
int32_t SceneObject::projectPoints()
{
    for (int32_t i = 0; i < pointCount; ++i) {
        const double* in = &cameraPoints[i * 3];
        if (in[2] > 0.0) {
            double* out = &screenPoints[i * 3];
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            projectPoint(out);
        }
    }
    return pointCount;
}

// Works in place and leaves point[2] as camera depth. A caller must pass a depth above zero, since
// w is proportional to it.
void SceneObject::projectPoint(double* point) const
{
    const double(&p)[4][4] = projectionMatrix;
    // Copied first because point[0] is overwritten before the second row of sums needs x.
    const double x = point[0], y = point[1], z = point[2];
    const double w = x * p[0][3] + y * p[1][3] + z * p[2][3] + p[3][3];
    point[0] = (x * p[0][0] + y * p[1][0] + z * p[2][0] + p[3][0]) / w;
    point[1] = (x * p[0][1] + y * p[1][1] + z * p[2][1] + p[3][1]) / w;
}

void updateLightView(SceneLight& light)
{
    const SceneCamera& view = cameraOf(light.camera);
    cameraRotationInverse(view, light.cameraMatrix);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            light.translationMatrix[row][column] = row == column ? 1.0 : 0.0;
    // The negated camera position in row 3, multiplied by the inverse rotation, makes the product
    // subtract the camera position before turning.
    for (int axis = 0; axis < 3; ++axis)
        light.translationMatrix[3][axis] = -view.position[axis];
    multiplyMatrices(&light.translationMatrix[0][0], &light.cameraMatrix[0][0],
                     &light.viewMatrix[0][0], 4, 3, 3);
}

// Reads the matrix left by updateLightView, so that must run first and again whenever the camera
// moves.
void transformLight(SceneLight& light)
{
    const double(&m)[4][3] = light.viewMatrix;
    const double x = light.position[0], y = light.position[1], z = light.position[2];
    for (int axis = 0; axis < 3; ++axis)
        light.cameraPosition[axis] = x * m[0][axis] + y * m[1][axis] + z * m[2][axis] + m[3][axis];
}
