#include "tools/soak/SoakActions.h"

#include <random>
#include <sstream>

std::string soakActions(const SoakPlan& plan)
{
    std::mt19937 random(plan.seed);
    std::uniform_real_distribution<double> tick(0.0, plan.lastTick);
    std::uniform_int_distribution<int> stepCount(0, 3);
    std::uniform_int_distribution<int> stepSize(-5, 5);

    std::ostringstream text;
    text << "# " << plan.seeks << " seeks and " << plan.reloads << " reloads in " << plan.rounds << " rounds\n";
    int reloadsDone = 0;
    int roundsDone = 0;
    for (int seek = 1; seek <= plan.seeks; ++seek) {
        // Hundredths of a tick, so that seeks land between ticks too.
        text << "seek " << static_cast<int64_t>(tick(random) * 100.0) / 100.0 << "\nwait 0\n";
        for (int steps = stepCount(random); steps > 0; --steps)
            text << "step " << stepSize(random) << "\nwait 0\n";
        if (seek % 7 == 0)
            text << (seek % 14 == 0 ? "resume" : "pause") << "\nwait 0\n";
        // The reloads and the rounds end evenly spread: after seeks s with s * count / seeks rising.
        for (; reloadsDone < static_cast<int64_t>(seek) * plan.reloads / plan.seeks; ++reloadsDone)
            text << "reload\nwait 0\n";
        for (; roundsDone < static_cast<int64_t>(seek) * plan.rounds / plan.seeks; ++roundsDone)
            text << "quit\n";
    }
    return text.str();
}
