#include "tools/showmaker/Song.h"

#include "tools/showmaker/Random.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace showmaker {

namespace {

constexpr double kTicksPerStep = 2.5; // a sixteenth note
constexpr int kStepsPerBar = 16;

// A minor, natural: semitones above A of the scale's seven degrees.
constexpr std::array<int, 7> kScale = {0, 2, 3, 5, 7, 8, 10};

// The MIDI note of a scale degree (0 = A at `rootMidi`; 7 = an octave higher; may be negative).
int degreeMidi(int degree, int rootMidi)
{
    const int octave = (degree >= 0) ? degree / 7 : -((-degree + 6) / 7);
    return rootMidi + 12 * octave + kScale[degree - 7 * octave];
}

// Each progression names the chord of each of four bars by the scale degree of its root.
constexpr std::array<std::array<int, 4>, 5> kProgressions = {{
    {0, 5, 2, 6}, // Am F C G
    {5, 6, 0, 0}, // F G Am Am
    {3, 0, 5, 4}, // Dm Am F Em
    {0, 4, 5, 6}, // Am Em F G
    {5, 2, 6, 0}, // F C G Am
}};

// The show's theme over Am F C G: per bar, notes as (step, length in steps, scale degree with
// 0 = A4). The second half of every other phrase ends on A instead of G.
struct ThemeNote {
    int step, length, degree;
};
const std::vector<std::vector<ThemeNote>> kTheme = {
    {{0, 6, 4}, {6, 2, 3}, {8, 4, 2}, {12, 2, 1}, {14, 2, 2}},
    {{0, 8, 0}, {8, 4, 2}, {12, 4, 5}},
    {{0, 6, 4}, {6, 2, 6}, {8, 4, 4}, {12, 2, 3}, {14, 2, 2}},
    {{0, 6, 3}, {6, 2, 1}, {8, 8, -1}},
};
const std::vector<ThemeNote> kThemeAnswer = {{0, 4, 1}, {4, 4, 3}, {8, 8, 4}};

// Two-bar rhythms for composed phrases: (step, length) pairs over 32 steps.
const std::vector<std::vector<std::pair<int, int>>> kRhythms = {
    {{0, 6}, {6, 2}, {8, 4}, {12, 4}, {16, 6}, {22, 2}, {24, 8}},
    {{0, 3}, {3, 3}, {6, 2}, {8, 8}, {16, 3}, {19, 3}, {22, 2}, {24, 4}, {28, 4}},
    {{0, 8}, {8, 4}, {12, 4}, {16, 4}, {20, 4}, {24, 8}},
    {{2, 2}, {4, 2}, {6, 4}, {10, 2}, {12, 4}, {18, 2}, {20, 2}, {22, 4}, {26, 6}},
};

struct SectionSpan {
    const MusicSection* section;
    double startTick;
    double endTick;
    int steps;
};

class Composer {
public:
    explicit Composer(const MusicPlan& plan) : plan_(plan) {}

    std::vector<Note> compose()
    {
        for (size_t i = 0; i < plan_.sections.size(); ++i) {
            const MusicSection& section = plan_.sections[i];
            const double end = (i + 1 < plan_.sections.size()) ? plan_.sections[i + 1].startTick : plan_.endTick;
            if (end <= section.startTick)
                continue;
            const SectionSpan span{&section, static_cast<double>(section.startTick), end,
                                   static_cast<int>((end - section.startTick) / kTicksPerStep)};
            composeSection(span, static_cast<uint32_t>(i));
        }
        for (int tick : plan_.crashes)
            add(tick, 4.0, Instrument::Crash, 60, 0.8f, 0.0f);
        for (int tick : plan_.impacts) {
            add(tick, 4.0, Instrument::Impact, 30, 1.0f, 0.0f);
            add(tick, 4.0, Instrument::Crash, 60, 1.0f, 0.0f);
        }
        for (const MusicPlan::Riser& riser : plan_.risers)
            add(riser.startTick, riser.endTick - riser.startTick, Instrument::Riser, 60, 0.9f, 0.0f);
        return std::move(notes_);
    }

private:
    void add(double tick, double lengthTicks, Instrument instrument, double pitch, float velocity, float pan)
    {
        if (tick >= plan_.endTick)
            return;
        Note note;
        note.start = tickSample(tick);
        note.length = std::max<int64_t>(1, tickSample(tick + lengthTicks) - note.start);
        note.instrument = instrument;
        note.pitch = pitch;
        note.velocity = velocity;
        note.pan = pan;
        notes_.push_back(note);
    }

    // Adds a note at a step of the section, its length cut at the section's end.
    void addStep(const SectionSpan& span, double step, double lengthSteps, Instrument instrument, double pitch,
                 float velocity, float pan = 0.0f)
    {
        const double tick = span.startTick + step * kTicksPerStep;
        if (tick >= span.endTick)
            return;
        const double length = std::min(lengthSteps * kTicksPerStep, span.endTick - tick);
        add(tick, length, instrument, pitch, velocity, pan);
    }

    static int chordAt(const MusicSection& section, int bar) { return kProgressions[section.progression % 5][bar % 4]; }

    void composeSection(const SectionSpan& span, uint32_t index)
    {
        const int bars = (span.steps + kStepsPerBar - 1) / kStepsPerBar;
        Random random(0x5A11E000u + index * 7919u);
        for (int bar = 0; bar < bars; ++bar) {
            const double progress = static_cast<double>(bar) / std::max(1, bars);
            chords(span, bar, bars);
            bass(span, bar);
            drums(span, bar, bars, progress, random);
            arpeggio(span, bar, progress);
        }
        lead(span, bars, index);
    }

    void chords(const SectionSpan& span, int bar, int bars)
    {
        const MusicSection& section = *span.section;
        const int chord = chordAt(section, bar);
        // A chord held over bars where it repeats sounds once, for as long as it lasts.
        if (bar > 0 && chordAt(section, bar - 1) == chord)
            return;
        int length = 1;
        while (bar + length < bars && chordAt(section, bar + length) == chord)
            ++length;
        const float velocity = section.groove == Groove::Peak ? 0.85f : 0.75f;
        int third = 0;
        for (int tone = 0; tone < 3; ++tone) {
            const int midi = degreeMidi(chord + 2 * tone, 57);
            const int voiced = 57 + ((midi - 57) % 12 + 12) % 12; // close voicing from A3
            addStep(span, bar * kStepsPerBar, length * kStepsPerBar, Instrument::Pad, voiced, velocity);
            if (tone == 1)
                third = voiced;
        }
        addStep(span, bar * kStepsPerBar, length * kStepsPerBar, Instrument::Pad, third + 12, velocity * 0.7f);
    }

    void bass(const SectionSpan& span, int bar)
    {
        const MusicSection& section = *span.section;
        const int chord = chordAt(section, bar);
        const int root = 33 + ((degreeMidi(chord, 57) - 33) % 12 + 12) % 12; // A1 to G#2
        const int fifth = root + 7;
        const int s = bar * kStepsPerBar;
        switch (section.groove) {
        case Groove::Ambient:
        case Groove::Closing:
            addStep(span, s, 16, Instrument::Bass, root, 0.55f);
            break;
        case Groove::Rising:
            for (int i = 0; i < 16; i += 2)
                addStep(span, s + i, 1.5, Instrument::Bass, root, i % 4 == 0 ? 0.8f : 0.55f);
            break;
        case Groove::Steady: {
            const std::pair<int, int> pattern[] = {{0, 3}, {3, 2}, {6, 2}, {8, 3}, {11, 2}, {14, 2}};
            const int pitches[] = {root, root, root + 12, root, root, fifth};
            for (int i = 0; i < 6; ++i)
                addStep(span, s + pattern[i].first, pattern[i].second, Instrument::Bass, pitches[i], 0.8f);
            break;
        }
        case Groove::Driving:
            for (int i = 2; i < 16; i += 4)
                addStep(span, s + i, 1.8, Instrument::Bass, root, 0.9f);
            break;
        case Groove::Floating:
            addStep(span, s, 8, Instrument::Bass, root, 0.6f);
            addStep(span, s + 8, 8, Instrument::Bass, fifth - 12 >= 28 ? fifth - 12 : fifth, 0.5f);
            break;
        case Groove::Peak:
            for (int i = 0; i < 16; ++i) {
                if (i % 4 == 0)
                    continue; // the kick's place
                addStep(span, s + i, 0.8, Instrument::Bass, i % 4 == 3 ? root + 12 : root, i % 2 ? 0.75f : 0.9f);
            }
            break;
        }
    }

    void drums(const SectionSpan& span, int bar, int bars, double progress, Random& random)
    {
        const Groove groove = span.section->groove;
        const int s = bar * kStepsPerBar;
        const bool phraseEnd = bar % 8 == 7 || bar == bars - 1;
        const auto humanise = [&random](float velocity) { return velocity * static_cast<float>(random.range(0.88, 1.0)); };
        switch (groove) {
        case Groove::Ambient:
        case Groove::Closing:
            return;
        case Groove::Rising:
            if (progress >= 0.3)
                for (int i = 0; i < 16; i += 2)
                    addStep(span, s + i, 1, Instrument::ClosedHat, 60, humanise(i % 4 == 2 ? 0.7f : 0.4f), 0.3f);
            if (progress >= 0.6) {
                addStep(span, s, 1, Instrument::Kick, 60, 0.9f);
                if (progress >= 0.8)
                    addStep(span, s + 8, 1, Instrument::Kick, 60, 0.85f);
            }
            if (bar == bars - 1)
                for (int i = 8; i < 16; ++i)
                    addStep(span, s + i, 1, Instrument::Snare, 60, 0.3f + 0.05f * i, 0.1f);
            return;
        case Groove::Steady:
            addStep(span, s, 1, Instrument::Kick, 60, 1.0f);
            addStep(span, s + 8, 1, Instrument::Kick, 60, 0.95f);
            if (bar % 2 == 1)
                addStep(span, s + 10, 1, Instrument::Kick, 60, 0.8f);
            addStep(span, s + 4, 1, Instrument::Snare, 60, humanise(0.9f), 0.05f);
            addStep(span, s + 12, 1, Instrument::Snare, 60, humanise(0.9f), 0.05f);
            for (int i = 0; i < 16; i += 2)
                addStep(span, s + i, 1, Instrument::ClosedHat, 60, humanise(i % 4 == 2 ? 0.7f : 0.45f), 0.3f);
            if (bar % 2 == 1)
                addStep(span, s + 14, 2, Instrument::OpenHat, 60, 0.5f, 0.3f);
            if (phraseEnd)
                for (int i = 13; i < 16; ++i)
                    addStep(span, s + i, 1, Instrument::Snare, 60, humanise(0.6f), -0.1f);
            return;
        case Groove::Floating:
            for (int i = 0; i < 16; ++i)
                addStep(span, s + i, 1, Instrument::ClosedHat, 60, humanise(i % 4 == 2 ? 0.35f : 0.18f), 0.35f);
            if (bar % 2 == 1)
                addStep(span, s + 12, 1, Instrument::Clap, 60, 0.35f, -0.2f);
            return;
        case Groove::Driving:
        case Groove::Peak:
            for (int i = 0; i < 16; i += 4)
                addStep(span, s + i, 1, Instrument::Kick, 60, 1.0f);
            addStep(span, s + 4, 1, Instrument::Clap, 60, humanise(0.8f), -0.05f);
            addStep(span, s + 12, 1, Instrument::Clap, 60, humanise(0.8f), -0.05f);
            for (int i = 2; i < 16; i += 4)
                addStep(span, s + i, 2, Instrument::OpenHat, 60, humanise(0.55f), 0.25f);
            for (int i = 1; i < 16; i += 2)
                addStep(span, s + i, 1, Instrument::ClosedHat, 60, humanise(0.3f), -0.3f);
            if (groove == Groove::Peak) {
                addStep(span, s + 4, 1, Instrument::Snare, 60, humanise(0.7f), 0.05f);
                addStep(span, s + 12, 1, Instrument::Snare, 60, humanise(0.7f), 0.05f);
                if (phraseEnd)
                    for (int i = 8; i < 16; ++i)
                        addStep(span, s + i, 1, Instrument::Snare, 60, humanise(0.4f + 0.07f * (i - 8)), 0.05f);
            }
            return;
        }
    }

    void arpeggio(const SectionSpan& span, int bar, double progress)
    {
        const MusicSection& section = *span.section;
        const int chord = chordAt(section, bar);
        const int s = bar * kStepsPerBar;
        int tones[4];
        for (int i = 0; i < 3; ++i)
            tones[i] = degreeMidi(chord + 2 * i, 69);
        tones[3] = tones[0] + 12;
        static constexpr int kPattern[16] = {0, 1, 2, 3, 2, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 2};
        switch (section.groove) {
        case Groove::Ambient:
        case Groove::Closing:
            // Bells on a dotted rhythm, climbing through the chord.
            for (int i = 0; i < 3; ++i)
                addStep(span, s + 6 * i, 6, Instrument::Bell, tones[(bar + i) % 4] + 12, 0.45f, i == 1 ? 0.5f : -0.5f);
            return;
        case Groove::Rising:
            for (int i = 0; i < 16; i += 2)
                addStep(span, s + i, 2, Instrument::Pluck, tones[kPattern[i]], static_cast<float>(0.25 + 0.4 * progress),
                        (i / 2) % 2 ? 0.4f : -0.4f);
            return;
        case Groove::Steady:
            return;
        case Groove::Driving:
        case Groove::Floating:
        case Groove::Peak:
            for (int i = 0; i < 16; ++i)
                addStep(span, s + i, 1, Instrument::Pluck, tones[kPattern[i]], i % 4 == 0 ? 0.6f : 0.42f,
                        i % 2 ? 0.45f : -0.45f);
            return;
        }
    }

    void lead(const SectionSpan& span, int bars, uint32_t index)
    {
        const MusicSection& section = *span.section;
        if (!section.lead || section.groove == Groove::Ambient || section.groove == Groove::Rising)
            return;
        const int firstBar = bars >= 12 ? 4 : 0;
        const float velocity = section.groove == Groove::Floating || section.groove == Groove::Closing ? 0.6f : 0.8f;
        const int root = section.groove == Groove::Closing ? 57 : 69;
        if (section.theme) {
            for (int bar = firstBar; bar < bars; ++bar) {
                const int phraseBar = (bar - firstBar) % 4;
                const bool answer = phraseBar == 3 && ((bar - firstBar) / 4) % 2 == 1;
                for (const ThemeNote& n : answer ? kThemeAnswer : kTheme[phraseBar])
                    addStep(span, bar * kStepsPerBar + n.step, n.length * 0.9, Instrument::Lead, degreeMidi(n.degree, root),
                            velocity, 0.1f);
            }
            return;
        }
        // A four-bar phrase composed for the section, played over and over, with its last bar
        // composed anew on every other pass.
        Random random(0xC0FFEEu + index * 104729u);
        const auto& rhythm = kRhythms[random.below(static_cast<int>(kRhythms.size()))];
        const auto& rhythmB = kRhythms[random.below(static_cast<int>(kRhythms.size()))];
        std::vector<ThemeNote> phrase = composePhrase(section, rhythm, rhythmB, random, 0);
        std::vector<ThemeNote> answer = composePhrase(section, rhythm, rhythmB, random, 1);
        for (int bar = firstBar; bar < bars; bar += 4) {
            const bool second = ((bar - firstBar) / 4) % 2 == 1;
            for (const ThemeNote& n : phrase) {
                const bool lastBar = n.step >= 3 * kStepsPerBar;
                if (second && lastBar)
                    continue;
                addStep(span, bar * kStepsPerBar + n.step, n.length * 0.9, Instrument::Lead, degreeMidi(n.degree, root),
                        velocity, 0.1f);
            }
            if (second)
                for (const ThemeNote& n : answer)
                    addStep(span, bar * kStepsPerBar + n.step, n.length * 0.9, Instrument::Lead,
                            degreeMidi(n.degree, root), velocity, 0.1f);
        }
    }

    // Four bars of melody (or, for an answer, only its last bar): strong beats land on chord
    // tones, the notes between move by step, and the phrase ends on the chord's root.
    static std::vector<ThemeNote> composePhrase(const MusicSection& section, const std::vector<std::pair<int, int>>& rhythm,
                                                const std::vector<std::pair<int, int>>& rhythmB, Random& random,
                                                int answer)
    {
        std::vector<ThemeNote> notes;
        int degree = 4;
        for (int half = answer ? 1 : 0; half < 2; ++half) {
            const auto& pattern = half == 0 ? rhythm : rhythmB;
            for (size_t i = 0; i < pattern.size(); ++i) {
                const int step = half * 32 + pattern[i].first;
                const int length = pattern[i].second;
                if (answer && step < 48)
                    continue;
                const int chord = chordAt(section, step / kStepsPerBar);
                const bool last = i + 1 == pattern.size() && half == 1;
                if (last) {
                    degree = nearestChordTone(chord, degree, true);
                } else if (step % 8 == 0 || length >= 4) {
                    degree = nearestChordTone(chord, degree + random.below(5) - 2, false);
                } else {
                    static constexpr int kMoves[] = {-1, 1, -1, 1, 2, -2};
                    degree += kMoves[random.below(6)];
                }
                degree = std::clamp(degree, -1, 9);
                notes.push_back({step, length, degree});
            }
        }
        return notes;
    }

    // The chord tone (or, when `rootOnly`, the chord root) nearest to a degree.
    static int nearestChordTone(int chord, int degree, bool rootOnly)
    {
        int best = chord, bestDistance = 1000;
        for (int octave = -1; octave <= 2; ++octave)
            for (int tone = 0; tone < (rootOnly ? 1 : 3); ++tone) {
                const int candidate = chord + 2 * tone + 7 * octave;
                const int distance = std::abs(candidate - degree);
                if (distance < bestDistance && candidate >= -1 && candidate <= 9) {
                    best = candidate;
                    bestDistance = distance;
                }
            }
        return best;
    }

    const MusicPlan& plan_;
    std::vector<Note> notes_;
};

} // namespace

std::vector<Note> composeMusic(const MusicPlan& plan)
{
    return Composer(plan).compose();
}

} // namespace showmaker
