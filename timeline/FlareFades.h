#pragma once
// The fades of the lens flares of every scene of a Demo, kept to be given back. A capture part
// learns them from a seek to its first frame (only drawing carries fades on) and gives them back
// after playing the frames before it again for their sound, which draws nothing.

#include "scene/Scene.h"

#include <utility>
#include <vector>

class Demo;

class FlareFades {
public:
    // Takes the fades as they stand; an answer the device still owes is read first.
    explicit FlareFades(Demo& demo);

    // Gives every flare the fade taken.
    void restore() const;

private:
    std::vector<std::pair<LensFlare*, LensFlare::Fade>> fades_;
};
