#pragma once
// The instruments of the show's music and the effects they play through. Every instrument is a
// Voice: one note, started at a sample, rendering itself block by block until it has died away.
// Voices add into a stereo dry mix and into two mono sends (an echo and a reverb) that the Mixer
// runs once per block. Everything is plain arithmetic on floats at 44100 Hz; the only randomness
// is a seeded noise generator per voice, so the same notes always give the same samples.

#include <cstdint>
#include <memory>
#include <vector>

namespace showmaker {

constexpr int kSampleRate = 44100;

// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
double noteFrequency(double midiNote);

// A zero-delay-feedback state-variable filter (low pass and band pass outputs).
class StateVariableFilter {
public:
    void setup(double cutoffHz, double resonance);
    float lowPass(float input);
    float bandPass() const { return band_; }
    float highPass(float input); // after lowPass has run on the same input

private:
    float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f, k_ = 1.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
    float band_ = 0.0f, low_ = 0.0f;
};

// White noise from a 32-bit xorshift; each voice seeds its own.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<int32_t>(state_)) * (1.0f / 2147483648.0f);
    }

private:
    uint32_t state_;
};

// The kinds of instrument a note can be played on.
enum class Instrument { Kick, Snare, Clap, ClosedHat, OpenHat, Crash, Bass, Pad, Pluck, Bell, Lead, Riser, Impact };

struct Note {
    int64_t start = 0;     // sample
    int64_t length = 0;    // samples the note is held (a riser sweeps over it)
    Instrument instrument = Instrument::Kick;
    double pitch = 60.0;   // MIDI note number
    float velocity = 1.0f; // 0 to 1
    float pan = 0.0f;      // -1 left to 1 right
};

class Voice {
public:
    virtual ~Voice() = default;
    // Adds `count` samples into left and right, and the voice's share into the sends; returns
    // false once the voice has ended (it is then dropped).
    virtual bool render(float* left, float* right, float* echoSend, float* reverbSend, int count) = 0;
};

std::unique_ptr<Voice> makeVoice(const Note& note, uint32_t seed);

// Plays a list of notes, sorted by start, through the voices, the echo and the reverb, and hands
// out the mixed result block by block.
class Mixer {
public:
    Mixer(std::vector<Note> notes, int64_t totalSamples);
    ~Mixer();

    // Renders the next block of at most `maximum` stereo samples into left and right (the master
    // mix before any fade or limiting); returns the number rendered, 0 at the end.
    int renderBlock(float* left, float* right, int maximum);

private:
    struct Effects;
    std::vector<Note> notes_;
    size_t nextNote_ = 0;
    int64_t position_ = 0;
    int64_t total_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<int64_t> voiceStarts_;
    std::unique_ptr<Effects> effects_;
    uint32_t voiceSeed_ = 12345;
};

} // namespace showmaker
