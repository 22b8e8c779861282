#pragma once
// Frame statistics for whoever tunes the player: with SARVELIN_FRAME_STATS=1 in the environment the
// player times every frame (sequencer and present together) and, when the show ends, prints one
// line per section on stdout: its frames, median and lowest frame rate, and its longest frame with
// the tick it was drawn at. A section runs from one scene's start tick to the next one's.

#include <cstdint>
#include <string>
#include <vector>

// True when SARVELIN_FRAME_STATS is 1.
bool frameStatsWanted();

class FrameStats {
public:
    // The ticks at which sections start; the first section also takes every frame before them.
    explicit FrameStats(std::vector<int32_t> sectionStarts);

    void record(double tick, double seconds);
    // One line per section that had frames, in tick order, each ending in a newline.
    std::string report() const;

private:
    struct Frame {
        double tick;
        double seconds;
    };
    std::vector<int32_t> starts_;
    std::vector<std::vector<Frame>> sections_;
};
