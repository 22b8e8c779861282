// A lens flare is a white square carrying the flare picture. Its transform makes it face the
// camera whatever its keys' rotation: the square is turned by the camera's own rotation before
// the camera's inverse rotation undoes it, so only the position places it. Its size follows the
// brightness, which fades on the system clock (not the show's ticks) at 0.002 x size factor per
// millisecond when the scene asks for slow flares; the drawing decides when a fade starts.

#include "scene/Scene.h"

#include "pipeline/Transform.h"
#include "platform/system/Clock.h"
#include "scene/TextureMap.h"

LensFlare::LensFlare(double size, Picture* picture)
{
    texture = picture;
    buildSquare(size, size, 0xFFFFFF);
    computeExtent();
    camera = nullptr;
    const double angles[3] = {0.0, 0.0, 0.0};
    planarMap(*this, angles, extent[0] * 1.01, extent[1] * 1.01);
}

LensFlare::~LensFlare()
{
    if (visibilityQuery != nullptr)
        visibilityQuery->release();
}

int LensFlare::kind() const
{
    return 1;
}

void LensFlare::lightVertex(const double*, double*, const double*, const SceneLight*) {}

void LensFlare::restoreFade(const Fade& fade)
{
    settleVisibility();
    fadeOutStart = fade.fadeOutStart;
    fadeInStart = fade.fadeInStart;
    brightness = fade.brightness;
    fadeStartBrightness = fade.fadeStartBrightness;
}

void LensFlare::updateTransform()
{
    settleVisibility();
    const double now = static_cast<double>(sys::milliseconds());
    const double rate = 0.002 * sizeFactor;
    if (fadeOutStart >= 0.0) {
        brightness = fadeStartBrightness - (now - fadeOutStart) * rate;
        if (brightness < 0.0)
            brightness = 0.0;
    } else if (fadeInStart >= 0.0) {
        brightness = fadeStartBrightness + (now - fadeInStart) * rate;
        if (brightness > sizeFactor)
            brightness = sizeFactor;
    } else {
        brightness = sizeFactor;
    }

    static const SceneCamera neutralCamera;
    const SceneCamera& view = camera ? *camera : neutralCamera;
    double facing[3][3];
    buildRotationMatrix(view.rotation[0], view.rotation[1], view.rotation[2], facing);
    const double rowScale[3] = {scale[0] * brightness, scale[1] * brightness,
                                scale[2] * brightness};
    composeTransform(facing, rowScale);
}
