#pragma once
// The composer of the show's music: from a plan of sections (where each starts, in ticks of
// 1/20 second, and how it should feel) to the notes of drums, bass, chords, arpeggios and a lead.
//
// The tempo is 120 beats per minute, so a beat is 10 ticks, a sixteenth 2.5 ticks and a bar of
// four beats 40 ticks. Bars are counted from each section's start, so a section may begin on any
// beat. The piece is in A minor; each section cycles a four-bar chord progression, and the lead
// either plays the show's theme or a phrase composed for the section from a seed.

#include "tools/showmaker/Synth.h"

#include <cstdint>
#include <vector>

namespace showmaker {

constexpr int kTicksPerSecond = 20;
constexpr int kSamplesPerTick = kSampleRate / kTicksPerSecond;

// How a section feels, from quiet to full.
enum class Groove {
    Ambient,  // chords, long bass notes and bells
    Rising,   // hats, then a half-time kick come in; arpeggios; bass pulses
    Steady,   // a backbeat groove with a syncopated bass
    Driving,  // four on the floor, claps, off-beat bass, arpeggios
    Floating, // no kick: soft hats, long bass, arpeggios
    Peak,     // everything, with a rolling bass and fills
    Closing,  // chords, bells and the theme, slowly
};

struct MusicSection {
    int startTick = 0;
    Groove groove = Groove::Ambient;
    int progression = 0; // which chord progression (0 to 4) the section cycles
    bool theme = false;  // the lead plays the show's theme instead of the section's own phrase
    bool lead = true;    // whether the lead plays at all (grooves without drums always may)
};

struct MusicPlan {
    std::vector<MusicSection> sections; // ascending starts; the first starts at 0
    std::vector<int> crashes;           // ticks marked by a crash cymbal
    std::vector<int> impacts;           // ticks marked by a deep boom and a crash
    struct Riser {
        int startTick, endTick;
    };
    std::vector<Riser> risers;          // noise swells ending at their end tick
    int fadeStartTick = 0;              // the music fades out linearly from here...
    int endTick = 0;                    // ...to silence here, where it ends
};

// Every note of the piece, in no particular order.
std::vector<Note> composeMusic(const MusicPlan& plan);

// The sample at which a tick begins.
inline int64_t tickSample(double tick) { return static_cast<int64_t>(tick * kSamplesPerTick + 0.5); }

} // namespace showmaker
