#include "scene/Motion.h"

#include <cmath>

namespace {

constexpr int channelCount = 9;

// The key channels at frame t, or false when t lies before the first key (the channels then keep
// their values). Keys are expected in ascending frame order; where neighbouring keys share a
// frame, the later of them holds at that frame and the curve around it falls back to a line, so
// nothing is ever divided by zero.
bool interpolateKeys(const MotionKey* keys, int32_t count, double t, double values[channelCount])
{
    if (!keys || count <= 0)
        return false;
    int32_t end = -1;  // the key that ends the segment holding t
    for (int32_t j = 0; j < count; ++j) {
        if (t == keys[j].frame) {
            while (j + 1 < count && keys[j + 1].frame == t)
                ++j;
            for (int c = 0; c < channelCount; ++c)
                values[c] = keys[j].channel(c);
            return true;
        }
        if (t < keys[j].frame) {
            end = j;
            break;
        }
    }
    if (end < 0) {  // past every key (or a frame that compares with nothing)
        for (int c = 0; c < channelCount; ++c)
            values[c] = keys[count - 1].channel(c);
        return !std::isnan(t);
    }
    if (end == 0)
        return false;

    // The keys the polynomial runs through: a line, a quadratic or a cubic.
    int32_t first, order;
    if (end == 1 && count == 2) {
        first = 0, order = 1;
    } else if (end == 1) {
        first = 0, order = 2;
    } else if (end <= count - 2) {
        first = end - 2, order = 3;
    } else {
        first = end - 2, order = 2;
    }
    for (int32_t a = first; a < first + order; ++a)
        for (int32_t b = a + 1; b <= first + order; ++b)
            if (!(keys[b].frame > keys[a].frame)) {
                first = end - 1, order = 1;  // frames not ascending: the segment's own line
            }

    for (int c = 0; c < channelCount; ++c) {
        // Newton's divided differences over the chosen keys.
        double differences[4];
        for (int k = 0; k <= order; ++k)
            differences[k] = keys[first + k].channel(c);
        for (int level = 1; level <= order; ++level)
            for (int k = order; k >= level; --k)
                differences[k] = (differences[k] - differences[k - 1]) /
                                 (keys[first + k].frame - keys[first + k - level].frame);
        double value = differences[order];
        for (int k = order - 1; k >= 0; --k)
            value = differences[k] + (t - keys[first + k].frame) * value;
        values[c] = value;
    }
    return true;
}

// Keys hold positions in LightWave units; the scene works in units of a hundredth.
void setPosition(double (&position)[3], const double (&values)[channelCount])
{
    for (int axis = 0; axis < 3; ++axis)
        position[axis] = values[axis] * 100;
}

}  // namespace

void evaluateMotion(SceneObject& object, double frame)
{
    double v[channelCount];
    if (!interpolateKeys(object.keys.get(), object.keyCount, frame, v))
        return;
    setPosition(object.position, v);
    object.rotation[0] = v[4];  // pitch
    object.rotation[1] = v[3];  // heading
    object.rotation[2] = v[5];  // bank
    object.scale[0] = v[6];
    object.scale[1] = v[7];
    object.scale[2] = v[8];
}

void evaluateMotion(SceneLight& light, double frame)
{
    double v[channelCount];
    if (!interpolateKeys(light.keys.get(), light.keyCount, frame, v))
        return;
    setPosition(light.position, v);
}

void evaluateMotion(SceneCamera& camera, double frame)
{
    double v[channelCount];
    if (!interpolateKeys(camera.keys.get(), camera.keyCount, frame, v))
        return;
    setPosition(camera.position, v);
    camera.rotation[0] = v[4];
    camera.rotation[1] = v[3];
    camera.rotation[2] = v[5];
}

double wrapFrame(double frame, int32_t lastFrame)
{
    if (lastFrame <= 0)
        return frame;
    const double last = lastFrame;
    if (!(frame > last))
        return frame;
    // What subtracting the last frame until the frame is no longer above it leaves, in one exact
    // step: a frame in (0, last].
    const double left = std::fmod(frame, last);
    return left == 0.0 ? last : left;
}
