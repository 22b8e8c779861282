#include "tools/showmaker/TourModule.h"

#include "tools/showmaker/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace showmaker {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

int8_t toSample(double value)
{
    return static_cast<int8_t>(std::clamp(std::lround(value * 127.0), -127L, 127L));
}

// --- Samples, at the rate they play on C-2 ---

// A drum: `length` samples of a function of the time in seconds, played once.
template <typename Sound>
ModSample drum(const char* name, int length, int volume, Sound sound)
{
    ModSample sample;
    sample.name = name;
    sample.volume = volume;
    for (int i = 0; i < length; ++i)
        sample.data.push_back(toSample(sound(i / kModC2Rate)));
    return sample;
}

// A looped single cycle of `length` samples: sines of the given harmonics' amplitudes, summed.
ModSample cycle(const char* name, int length, int volume, const std::vector<double>& harmonics)
{
    ModSample sample;
    sample.name = name;
    sample.volume = volume;
    double peak = 0.0;
    std::vector<double> wave(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        for (size_t k = 0; k < harmonics.size(); ++k)
            wave[i] += harmonics[k] * std::sin(kTau * static_cast<double>(k + 1) * i / length);
        peak = std::max(peak, std::fabs(wave[i]));
    }
    for (const double value : wave)
        sample.data.push_back(toSample(0.9 * value / peak));
    sample.loopStart = 0;
    sample.loopLength = sample.data.size();
    return sample;
}

std::vector<ModSample> samples()
{
    Random random(2026);
    std::vector<ModSample> all;
    // The kick: a sine falling from 160 to 50 Hz.
    double phase = 0.0;
    all.push_back(drum("kick", 1600, 64, [&phase](double t) {
        phase += kTau * (50.0 + 110.0 * std::exp(-t * 30.0)) / kModC2Rate;
        return std::sin(phase) * std::exp(-t * 14.0);
    }));
    // The snare: noise over a short 190 Hz tone.
    all.push_back(drum("snare", 1400, 48, [&random](double t) {
        return (random.uniform() * 2.0 - 1.0) * 0.7 * std::exp(-t * 22.0) + 0.5 * std::sin(kTau * 190.0 * t) * std::exp(-t * 40.0);
    }));
    // The hat: the difference of successive noise values, a noise with its lows taken out.
    double last = 0.0;
    all.push_back(drum("hat", 500, 28, [&random, &last](double t) {
        const double next = random.uniform() * 2.0 - 1.0;
        const double high = (next - last) * 0.5;
        last = next;
        return high * std::exp(-t * 70.0);
    }));
    // Bass: a soft saw, one cycle of 64 samples (a C on C-2, an octave below the lead).
    all.push_back(cycle("bass", 64, 60, {1.0, 0.5, 0.33, 0.25, 0.2, 0.16, 0.12, 0.08}));
    // Lead: a hollow square; chords: a mellow triangle.
    all.push_back(cycle("lead", 32, 44, {1.0, 0.0, 0.33, 0.0, 0.2, 0.0, 0.14}));
    all.push_back(cycle("chord", 32, 30, {1.0, 0.0, -0.11, 0.0, 0.04}));
    return all;
}

// --- Patterns, written as a tracker shows them ---

// A note name such as "A-2" or "F#1": semitones above C-1, or -1 for "---".
int noteOf(const std::string& name)
{
    static const char* const names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    if (name.size() != 3)
        return -1;
    for (int i = 0; i < 12; ++i)
        if (name.compare(0, 2, names[i]) == 0 && name[2] >= '1' && name[2] <= '3')
            return 12 * (name[2] - '1') + i;
    return -1;
}

// One bar of 16 rows in one channel: 16 note names, "---" where the channel keeps playing.
void writeBar(ModPattern& pattern, int bar, int channel, int sample, const std::string& notes)
{
    std::istringstream words(notes);
    std::string word;
    for (int row = 0; row < 16 && words >> word; ++row) {
        const int note = noteOf(word);
        if (note >= 0)
            pattern[bar * 16 + row][channel] = {note, sample, 0, 0};
    }
}

// One bar of drums in channel 0: K kick, S snare, h hat, '.' nothing, one character a row.
void writeDrums(ModPattern& pattern, int bar, const std::string& hits)
{
    for (int row = 0; row < 16 && row < static_cast<int>(hits.size()); ++row) {
        const int sample = hits[row] == 'K' ? kKick : hits[row] == 'S' ? kSnare : hits[row] == 'h' ? kHat : 0;
        if (sample != 0)
            pattern[bar * 16 + row][0] = {kModNoteC2, sample, 0, 0};
    }
}

// The chords, one a bar: A minor, F, C and G, each an arpeggio (effect 0) over its root.
struct Chord {
    const char* root;      // the root, an octave below the chord's middle
    const char* bass;
    int arpeggio;          // semitones above the root: minor 3 and 7, major 4 and 7
};
constexpr Chord kChords[4] = {{"A-1", "A-1", 0x37}, {"F-1", "F-1", 0x47}, {"C-2", "C-1", 0x47}, {"G-1", "G-1", 0x47}};

void writeChords(ModPattern& pattern, int bar)
{
    const Chord& chord = kChords[bar];
    for (int row = 0; row < 16; ++row) {
        ModCell& c = pattern[bar * 16 + row][3];
        if (row == 0)
            c = {noteOf(chord.root), kChord, 0, chord.arpeggio};
        else
            c = {-1, 0, 0, chord.arpeggio};    // the arpeggio lasts only on rows that repeat it
    }
}

// Bass: long notes in the intro, eighths with an octave jump in the groove.
void writeBass(ModPattern& pattern, int bar, bool groove)
{
    const int root = noteOf(kChords[bar].bass);
    for (int row = 0; row < 16; row += groove ? 2 : 8)
        pattern[bar * 16 + row][1] = {row == 6 || row == 14 ? root + 12 : root, kBass, 0, 0};
}

// The lead's two phrases, four bars each.
const char* const kPhraseA[4] = {
    "A-2 --- --- C-3 --- --- E-3 --- D-3 --- C-3 --- B-2 --- A-2 ---",
    "A-2 --- --- --- F-2 --- --- --- A-2 --- C-3 --- --- --- --- ---",
    "G-2 --- --- E-3 --- --- D-3 --- C-3 --- --- --- E-3 --- --- ---",
    "D-3 --- --- --- B-2 --- --- --- G-2 --- --- --- --- --- --- ---",
};
const char* const kPhraseB[4] = {
    "E-3 --- --- --- D-3 --- C-3 --- --- --- B-2 --- C-3 --- --- ---",
    "A-2 --- --- --- --- --- C-3 --- F-3 --- E-3 --- --- --- C-3 ---",
    "E-3 --- --- G-3 --- --- E-3 --- D-3 --- C-3 --- --- --- D-3 ---",
    "B-2 --- --- --- D-3 --- --- --- G-3 --- --- --- E-3 --- --- ---",
};

enum class Part { Intro, Groove, PhraseA, PhraseB };

ModPattern pattern(Part part)
{
    ModPattern p{};
    for (int bar = 0; bar < 4; ++bar) {
        writeChords(p, bar);
        writeBass(p, bar, part != Part::Intro);
        writeDrums(p, bar, part == Part::Intro ? "..h...h...h...h." : bar == 3 ? "K.h.S.h.K.hKS.SS" : "K.h.S.h.K.hKS.h.");
        if (part == Part::PhraseA)
            writeBar(p, bar, 2, kLead, kPhraseA[bar]);
        if (part == Part::PhraseB)
            writeBar(p, bar, 2, kLead, kPhraseB[bar]);
    }
    return p;
}

} // namespace

ModSong tourModule()
{
    ModSong song;
    song.title = "sarvelin tour";
    song.samples = samples();
    song.patterns = {pattern(Part::Intro), pattern(Part::Groove), pattern(Part::PhraseA), pattern(Part::PhraseB)};
    song.order = {0, 1, 2, 3, 1, 2, 3, 3};
    static_assert(kTourModulePositions == 8);
    return song;
}

} // namespace showmaker
