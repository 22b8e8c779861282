#pragma once
// The preview's soak: an actions file that jumps all over the show. Seeks to random ticks, each
// followed by a few steps back or forth, pauses and resumes among them, and reloads spread evenly
// between the seeks; a "wait 0" after each jump lets the preview draw its frame. The file is cut
// into rounds by "quit": each quit hands control back to the soak, which takes its readings there.
// The first round is the warm-up.

#include <cstdint>
#include <string>

struct SoakPlan {
    int seeks = 2000;
    int reloads = 100;
    int rounds = 10;            // at least 2: the warm-up and one to compare with it
    double lastTick = 1250.0;   // seeks land in [0, lastTick)
    uint32_t seed = 1;          // the same plan gives the same file
};

// The actions file's text.
std::string soakActions(const SoakPlan& plan);
