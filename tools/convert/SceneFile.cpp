/*
 * Gives the bakers what they share: an empty scene to fill, a distance read from the scene's
 * object keys, so the objects must be in it first, one-word names, and motions cut down to one
 * key.
 */
#include "tools/convert/SceneFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>

lightwave::Scene newBakedScene()
{
    lightwave::Scene scene;
    scene.lastFrame = 1;
    scene.numbers = lightwave::NumberStyle::Shortest;
    scene.linearKeys = true;
    return scene;
}

namespace {

// Whether two keys place their item alike, their frames aside.
bool samePlace(const lightwave::Key& a, const lightwave::Key& b)
{
    return a.position == b.position && a.heading == b.heading && a.pitch == b.pitch && a.bank == b.bank &&
           a.scale == b.scale;
}

}  // namespace

double farBeyondObjects(const lightwave::Scene& scene)
{
    // Starting at 1 keeps the result at 1000 or more, even without objects; if the coordinate
    // farthest from 0 is -25, the result is 25000.
    double far = 1.0;
    for (const lightwave::ObjectItem& object : scene.objects)
        for (const lightwave::Key& key : object.motion)
            for (size_t axis = 0; axis < 3; ++axis)
                far = std::max(far, std::fabs(key.position[axis]));
    return far * 1000.0;
}

std::string oneWordName(const std::string& name, const std::string& fallback)
{
    std::string word = name.empty() ? fallback : name;
    for (char& c : word)
        if (std::isspace(static_cast<unsigned char>(c)))
            c = '_';
    return word;
}

lightwave::Motion withoutStillKeys(const lightwave::Motion& motion)
{
    // Each key is compared exactly with the first, so the smallest difference keeps the whole
    // motion.
    for (const lightwave::Key& key : motion)
        if (!samePlace(key, motion.front()))
            return motion;
    return motion.empty() ? motion : lightwave::Motion{motion.front()};
}
