#include "tools/showmaker/ShowMusic.h"

#include <algorithm>

namespace showmaker {

const std::vector<int>& showSceneStarts()
{
    static const std::vector<int> starts = {0,    1230, 1240,  1880,  2520,  3160,  3800, 5700,
                                            7700, 9650, 10290, 10930, 11570, 12210, 12850};
    return starts;
}

MusicPlan showMusicPlan(int endTick)
{
    MusicPlan plan;
    plan.sections = {
        // Opening: chords and bells, then the build towards the white flash.
        {0, Groove::Ambient, 0, false, false},
        {340, Groove::Rising, 0, false, false},
        // The first tunnel: the theme over a steady groove.
        {1240, Groove::Steady, 0, true, true},
        {1880, Groove::Driving, 1, false, true},
        // White beats every four bars.
        {2520, Groove::Peak, 3, false, true},
        // Slow flares: the drums drop out.
        {3160, Groove::Floating, 2, false, true},
        // The long journey through three tunnels.
        {3800, Groove::Rising, 4, false, false},
        {4440, Groove::Steady, 2, false, true},
        {5700, Groove::Driving, 3, false, true},
        {6700, Groove::Floating, 4, false, true},
        {7700, Groove::Peak, 0, true, true},
        // Out of the white.
        {9650, Groove::Peak, 1, false, true},
        {10290, Groove::Driving, 4, false, true},
        {10930, Groove::Floating, 2, false, true},
        {11570, Groove::Peak, 3, false, true},
        {12210, Groove::Peak, 0, true, true},
        // The end title.
        {12850, Groove::Closing, 0, true, true},
    };
    plan.crashes = {1880, 2680, 2840, 3000, 3160, 4440, 5700, 6700, 10290, 10930, 11570, 12210};
    plan.impacts = {1230, 2520, 7700, 9650, 12850};
    plan.risers = {{1160, 1230}, {2440, 2520}, {5620, 5700}, {7540, 7700}, {9570, 9650}, {11490, 11570}, {12130, 12210}};
    plan.endTick = std::min(endTick, kShowExitTick);
    plan.fadeStartTick = std::min(kShowFinalFadeTick, std::max(0, plan.endTick - 60));
    return plan;
}

} // namespace showmaker
