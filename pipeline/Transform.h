#pragma once
// Object transform and projection, done on the processor in double precision. Vectors are rows
// multiplied from the left; camera space has x right, y up and depth z away from the camera;
// screen space is in pixels from the top-left corner. The per-object operations (updateTransform,
// transformPoints, projectPoints, projectPoint) are members of SceneObject (scene/Scene.h) and
// live in Transform.cpp; the helpers they share and the light transform are declared here.

#include "scene/Scene.h"

#include <cstdint>

// out (rows x columns) = a (rows x inner) x b (inner x columns), row-major arrays.
void multiplyMatrices(const double* a, const double* b, double* out, int rows, int inner,
                      int columns);

// The rotation matrix of pitch, heading and bank in degrees: bank about z, then pitch about x,
// then heading about y.
void buildRotationMatrix(double pitch, double heading, double bank, double out[3][3]);

// The inverse (transpose) of the camera's rotation.
void cameraRotationInverse(const SceneCamera& camera, double out[3][3]);

// Builds the light's world-to-camera matrix from its camera.
void updateLightView(SceneLight& light);
// Carries the light's position into camera space with that matrix.
void transformLight(SceneLight& light);
