#pragma once
// The loudness of the show's sound over its timeline, for the chart's waveform: the music the
// script loads from its play-music tick on, each switchmusic's stream from its tick, as the show
// plays them. Each file is decoded once, on its own, apart from the sound output; the peak of
// every 10 milliseconds is kept.

#include "chart/ShowTimeline.h"

#include <cstdint>
#include <string>
#include <vector>

class Waveform {
public:
    static constexpr int32_t binsPerTick = 5;      // 441 sound frames a bin

    // The loudest sample between the two ticks, from 0 (silence) to 1 (full scale).
    double peakBetween(double fromTick, double toTick) const;

    std::vector<uint16_t> peaks;    // per bin from tick 0, the largest magnitude of either side
};

// The waveform of the timeline's sound up to its end tick (six hours at most). A file that cannot
// be decoded stays silent, and *problem (when given) names it and why.
Waveform showWaveform(const ShowTimeline& timeline, std::string* problem);
