#pragma once
// The tour's module: a short tracker tune in A minor, four channels (drums, bass, lead, chords
// as arpeggios), played with samples synthesised here. It is the music of the tour's first half,
// until the script switches to a stream.

#include "tools/showmaker/ModWriter.h"

namespace showmaker {

// Sample slots of the tune (1-based, as the pattern cells name them).
enum TourSample { kKick = 1, kSnare, kHat, kBass, kLead, kChord };

// Positions in the order list; each pattern lasts 64 rows of 6 ticks at 125 beats a minute
// (7.68 seconds), so the tune runs kTourModulePositions x 7.68 seconds.
constexpr int kTourModulePositions = 8;
constexpr double kTourPatternSeconds = 7.68;

ModSong tourModule();

} // namespace showmaker
