#include "tools/showmaker/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace showmaker {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
constexpr float kInverseRate = 1.0f / kSampleRate;

// The per-sample factor of an exponential decay that falls to 1/e in `seconds`.
float decayFactor(double seconds)
{
    return static_cast<float>(std::exp(-1.0 / (seconds * kSampleRate)));
}

// Removes the step of a naive sawtooth at its wrap, so high notes do not alias harshly.
float polyBlep(float t, float dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

class Saw {
public:
    void setFrequency(double hz) { step_ = static_cast<float>(hz / kSampleRate); }
    float next()
    {
        const float value = 2.0f * phase_ - 1.0f - polyBlep(phase_, step_);
        phase_ += step_;
        if (phase_ >= 1.0f)
            phase_ -= 1.0f;
        return value;
    }
    void setPhase(float phase) { phase_ = phase; }
    float phase() const { return phase_; }

private:
    float phase_ = 0.0f;
    float step_ = 0.0f;
};

// Equal-power panning gains for a position from -1 (left) to 1 (right).
void panGains(float pan, float& left, float& right)
{
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
    left = static_cast<float>(std::cos(angle));
    right = static_cast<float>(std::sin(angle));
}

// A voice with a fixed place in the stereo field and fixed send levels; the subclass (given as
// the template argument, so its sample function is inlined into the loop) makes one mono sample
// at a time and sets done_ when it has died away.
template <typename Derived>
class MonoVoice : public Voice {
public:
    MonoVoice(const Note& note, float echo, float reverb) : echo_(echo), reverb_(reverb)
    {
        panGains(note.pan, leftGain_, rightGain_);
    }
    bool render(float* left, float* right, float* echoSend, float* reverbSend, int count) override
    {
        Derived& self = static_cast<Derived&>(*this);
        for (int i = 0; i < count; ++i) {
            if (done_)
                return false;
            const float sample = self.next();
            left[i] += sample * leftGain_;
            right[i] += sample * rightGain_;
            echoSend[i] += sample * echo_;
            reverbSend[i] += sample * reverb_;
        }
        return !done_;
    }

protected:
    bool done_ = false;
    int64_t age_ = 0; // samples since the start

private:
    float leftGain_ = 0.7f, rightGain_ = 0.7f;
    float echo_, reverb_;
};

// An attack, hold and release envelope; `length` is the time the note is held.
class Envelope {
public:
    Envelope(double attackSeconds, int64_t length, double releaseSeconds)
        : attack_(static_cast<int64_t>(attackSeconds * kSampleRate) + 1), length_(std::max<int64_t>(length, attack_)),
          release_(static_cast<int64_t>(releaseSeconds * kSampleRate) + 1)
    {
    }
    float at(int64_t age) const
    {
        if (age < attack_)
            return static_cast<float>(age) / attack_;
        if (age < length_)
            return 1.0f;
        const int64_t after = age - length_;
        return after < release_ ? 1.0f - static_cast<float>(after) / release_ : 0.0f;
    }
    bool ended(int64_t age) const { return age >= length_ + release_; }

private:
    int64_t attack_, length_, release_;
};

class Kick final : public MonoVoice<Kick> {
public:
    explicit Kick(const Note& note)
        : MonoVoice(note, 0.0f, 0.03f), velocity_(note.velocity) {}

    float next()
    {
        const float sweep = pitchEnvelope_;
        pitchEnvelope_ *= pitchDecay_;
        phase_ += static_cast<float>(kTau) * (44.0f + 110.0f * sweep) * kInverseRate;
        const float click = clickEnvelope_ * 0.35f * std::sin(phase_ * 3.1f);
        clickEnvelope_ *= clickDecay_;
        const float sample = velocity_ * (amplitude_ * std::sin(phase_) + click);
        amplitude_ *= amplitudeDecay_;
        done_ = ++age_ > kSampleRate * 7 / 10;
        return sample;
    }

private:
    float velocity_;
    float phase_ = 0.0f;
    float pitchEnvelope_ = 1.0f, pitchDecay_ = decayFactor(0.035);
    float amplitude_ = 1.0f, amplitudeDecay_ = decayFactor(0.32);
    float clickEnvelope_ = 1.0f, clickDecay_ = decayFactor(0.004);
};

class Snare final : public MonoVoice<Snare> {
public:
    Snare(const Note& note, uint32_t seed)
        : MonoVoice(note, 0.05f, 0.18f), velocity_(note.velocity), noise_(seed)
    {
        filter_.setup(1900.0, 0.8);
    }

    float next()
    {
        phase_ += static_cast<float>(kTau) * (175.0f + 40.0f * toneEnvelope_) * kInverseRate;
        const float tone = std::sin(phase_) * toneEnvelope_ * 0.55f;
        toneEnvelope_ *= toneDecay_;
        const float white = noise_.next();
        filter_.lowPass(white);
        const float hiss = filter_.highPass(white) * noiseEnvelope_ * 0.75f;
        noiseEnvelope_ *= noiseDecay_;
        done_ = ++age_ > kSampleRate / 2;
        return velocity_ * (tone + hiss);
    }

private:
    float velocity_;
    Noise noise_;
    StateVariableFilter filter_;
    float phase_ = 0.0f;
    float toneEnvelope_ = 1.0f, toneDecay_ = decayFactor(0.06);
    float noiseEnvelope_ = 1.0f, noiseDecay_ = decayFactor(0.13);
};

// Three quick bursts of band-passed noise and a tail, like hands clapping together.
class Clap final : public MonoVoice<Clap> {
public:
    Clap(const Note& note, uint32_t seed)
        : MonoVoice(note, 0.08f, 0.3f), velocity_(note.velocity), noise_(seed)
    {
        filter_.setup(1300.0, 1.6);
    }

    float next()
    {
        const int64_t burst = kSampleRate / 100;
        float envelope;
        if (age_ < 3 * burst)
            envelope = 1.0f - static_cast<float>(age_ % burst) / burst;
        else {
            envelope = tail_;
            tail_ *= tailDecay_;
        }
        filter_.lowPass(noise_.next());
        done_ = ++age_ > kSampleRate * 6 / 10;
        return velocity_ * 1.6f * filter_.bandPass() * envelope;
    }

private:
    float velocity_;
    Noise noise_;
    StateVariableFilter filter_;
    float tail_ = 1.0f, tailDecay_ = decayFactor(0.12);
};

class HiHat final : public MonoVoice<HiHat> {
public:
    HiHat(const Note& note, uint32_t seed, bool open)
        : MonoVoice(note, 0.0f, open ? 0.12f : 0.05f), velocity_(note.velocity), noise_(seed),
          decay_(decayFactor(open ? 0.22 : 0.03)), length_(open ? kSampleRate * 6 / 10 : kSampleRate * 12 / 100)
    {
        filter_.setup(7600.0, 0.9);
    }

    float next()
    {
        const float white = noise_.next();
        filter_.lowPass(white);
        const float sample = velocity_ * 0.45f * filter_.highPass(white) * envelope_;
        envelope_ *= decay_;
        done_ = ++age_ > length_;
        return sample;
    }

private:
    float velocity_;
    Noise noise_;
    StateVariableFilter filter_;
    float envelope_ = 1.0f;
    float decay_;
    int64_t length_;
};

class Bass final : public MonoVoice<Bass> {
public:
    explicit Bass(const Note& note)
        : MonoVoice(note, 0.0f, 0.02f), velocity_(note.velocity), envelope_(0.004, note.length, 0.04)
    {
        saw_.setFrequency(noteFrequency(note.pitch));
        const double step = kTau * noteFrequency(note.pitch) / kSampleRate;
        subCoefficient_ = static_cast<float>(2.0 * std::cos(step));
        subPrevious_ = static_cast<float>(-std::sin(step));
    }

    float next()
    {
        if ((age_ & 15) == 0) {
            filter_.setup(140.0 + 1500.0 * filterEnvelope_ * velocity_, 0.35);
            filterEnvelope_ *= filterDecay16_;
        }
        // The sub sine by the two-term recurrence sin(n+1) = 2 cos(w) sin(n) - sin(n-1).
        const float sub = subCurrent_;
        subCurrent_ = subCoefficient_ * subCurrent_ - subPrevious_;
        subPrevious_ = sub;
        const float raw = 0.6f * saw_.next() + 0.7f * sub;
        const float sample = velocity_ * envelope_.at(age_) * filter_.lowPass(raw);
        done_ = envelope_.ended(++age_);
        return sample;
    }

private:
    float velocity_;
    Envelope envelope_;
    Saw saw_;
    StateVariableFilter filter_;
    float subCurrent_ = 0.0f, subPrevious_, subCoefficient_;
    float filterEnvelope_ = 1.0f, filterDecay16_ = std::pow(decayFactor(0.12), 16.0f);
};

// Three detuned saws spread across the stereo field through a soft two-pole low pass: the chords.
// The saws are plain (without step correction): at these pitches and this cutoff their aliasing
// is far below hearing, and the pad is the busiest voice of the piece.
class Pad : public Voice {
public:
    Pad(const Note& note, uint32_t seed) : velocity_(note.velocity), envelope_(0.6, note.length, 0.9)
    {
        const double detune[3] = {-0.11, 0.0, 0.13};
        Noise phases(seed);
        for (int i = 0; i < 3; ++i) {
            step_[i] = static_cast<float>(noteFrequency(note.pitch + detune[i]) / kSampleRate);
            phase_[i] = 0.5f + 0.5f * phases.next();
        }
    }
    bool render(float* left, float* right, float* echoSend, float* reverbSend, int count) override
    {
        (void)echoSend;
        constexpr float kPole = 0.19f; // about 1500 Hz
        for (int i = 0; i < count; ++i) {
            float saw[3];
            for (int k = 0; k < 3; ++k) {
                saw[k] = 2.0f * phase_[k] - 1.0f;
                phase_[k] += step_[k];
                if (phase_[k] >= 1.0f)
                    phase_[k] -= 1.0f;
            }
            const float gain = velocity_ * envelope_.at(age_) * 0.22f;
            left1_ += kPole * ((saw[0] + 0.6f * saw[1]) - left1_);
            left2_ += kPole * (left1_ - left2_);
            right1_ += kPole * ((saw[2] + 0.6f * saw[1]) - right1_);
            right2_ += kPole * (right1_ - right2_);
            const float l = left2_ * gain, r = right2_ * gain;
            left[i] += l;
            right[i] += r;
            reverbSend[i] += (l + r) * 0.35f;
            if (envelope_.ended(++age_))
                return false;
        }
        return true;
    }

private:
    float velocity_;
    Envelope envelope_;
    float phase_[3], step_[3];
    float left1_ = 0.0f, left2_ = 0.0f, right1_ = 0.0f, right2_ = 0.0f;
    int64_t age_ = 0;
};

// A short plucked pulse for arpeggios.
class Pluck final : public MonoVoice<Pluck> {
public:
    explicit Pluck(const Note& note)
        : MonoVoice(note, 0.35f, 0.25f), velocity_(note.velocity)
    {
        a_.setFrequency(noteFrequency(note.pitch));
        b_.setFrequency(noteFrequency(note.pitch));
        b_.setPhase(0.3f);
    }

    float next()
    {
        if ((age_ & 15) == 0 && filterEnvelope_ > 0.01f) {
            filter_.setup(500.0 + 4200.0 * filterEnvelope_, 0.5);
            filterEnvelope_ *= filterDecay16_;
        }
        const float pulse = a_.next() - b_.next();
        const float sample = velocity_ * 0.3f * amplitude_ * filter_.lowPass(pulse);
        amplitude_ *= amplitudeDecay_;
        done_ = ++age_ > kSampleRate / 2;
        return sample;
    }

private:
    float velocity_;
    Saw a_, b_;
    StateVariableFilter filter_;
    float filterEnvelope_ = 1.0f, filterDecay16_ = std::pow(decayFactor(0.07), 16.0f);
    float amplitude_ = 1.0f, amplitudeDecay_ = decayFactor(0.16);
};

// A frequency-modulated sine with a long ring: glassy bell notes.
class Bell final : public MonoVoice<Bell> {
public:
    explicit Bell(const Note& note)
        : MonoVoice(note, 0.3f, 0.5f), velocity_(note.velocity),
          step_(static_cast<float>(kTau * noteFrequency(note.pitch) / kSampleRate))
    {
    }

    float next()
    {
        const float modulator = std::sin(phase_ * 3.5f) * 2.2f * index_;
        const float sample = velocity_ * 0.3f * amplitude_ * std::sin(phase_ + modulator);
        phase_ += step_;
        if (phase_ > 1000.0f * static_cast<float>(kTau))
            phase_ -= 1000.0f * static_cast<float>(kTau);
        amplitude_ *= amplitudeDecay_;
        index_ *= indexDecay_;
        done_ = ++age_ > kSampleRate * 2;
        return sample;
    }

private:
    float velocity_;
    float phase_ = 0.0f, step_;
    float amplitude_ = 1.0f, amplitudeDecay_ = decayFactor(0.7);
    float index_ = 1.0f, indexDecay_ = decayFactor(0.25);
};

// The melody voice: a saw and a detuned pulse with delayed vibrato.
class Lead final : public MonoVoice<Lead> {
public:
    explicit Lead(const Note& note)
        : MonoVoice(note, 0.3f, 0.3f), velocity_(note.velocity), envelope_(0.01, note.length, 0.14),
          frequency_(noteFrequency(note.pitch))
    {
        b_.setPhase(0.5f);
        c_.setPhase(0.2f);
    }

    float next()
    {
        if ((age_ & 31) == 0) {
            const double seconds = static_cast<double>(age_) / kSampleRate;
            const double depth = std::min(1.0, std::max(0.0, (seconds - 0.18) * 3.0)) * 0.006;
            const double vibrato = 1.0 + depth * std::sin(kTau * 5.5 * seconds);
            a_.setFrequency(frequency_ * vibrato);
            b_.setFrequency(frequency_ * vibrato * 1.003);
            c_.setFrequency(frequency_ * vibrato * 1.003);
            filter_.setup(1200.0 + 2600.0 * brightness_, 0.3);
            brightness_ = 0.55f + 0.45f * brightness_ * 0.97f;
        }
        const float raw = 0.5f * a_.next() + 0.4f * (b_.next() - c_.next());
        const float sample = velocity_ * 0.28f * envelope_.at(age_) * filter_.lowPass(raw);
        done_ = envelope_.ended(++age_);
        return sample;
    }

private:
    float velocity_;
    Envelope envelope_;
    double frequency_;
    Saw a_, b_, c_;
    StateVariableFilter filter_;
    float brightness_ = 1.0f;
};

// Noise swept upwards through a band pass, swelling into the next section.
class Riser : public Voice {
public:
    Riser(const Note& note, uint32_t seed)
        : velocity_(note.velocity), length_(std::max<int64_t>(note.length, 1)), left_(seed), right_(seed * 7 + 3)
    {
    }
    bool render(float* left, float* right, float* echoSend, float* reverbSend, int count) override
    {
        for (int i = 0; i < count; ++i) {
            if (age_ >= length_)
                return false;
            const float t = static_cast<float>(age_) / length_;
            if ((age_ & 31) == 0) {
                const double cutoff = 250.0 * std::pow(32.0, t);
                leftFilter_.setup(cutoff, 2.5);
                rightFilter_.setup(cutoff * 1.07, 2.5);
            }
            const float gain = velocity_ * 0.5f * t * t * std::min(1.0f, (length_ - age_) / 200.0f);
            leftFilter_.lowPass(left_.next());
            rightFilter_.lowPass(right_.next());
            const float l = leftFilter_.bandPass() * gain, r = rightFilter_.bandPass() * gain;
            left[i] += l;
            right[i] += r;
            reverbSend[i] += (l + r) * 0.3f;
            echoSend[i] += (l + r) * 0.1f;
            ++age_;
        }
        return true;
    }

private:
    float velocity_;
    int64_t length_;
    int64_t age_ = 0;
    Noise left_, right_;
    StateVariableFilter leftFilter_, rightFilter_;
};

// A long crash cymbal: decorrelated high-passed noise on both sides.
class Crash : public Voice {
public:
    Crash(const Note& note, uint32_t seed) : velocity_(note.velocity), left_(seed), right_(seed * 5 + 1)
    {
        leftFilter_.setup(4200.0, 0.7);
        rightFilter_.setup(4500.0, 0.7);
    }
    bool render(float* left, float* right, float* echoSend, float* reverbSend, int count) override
    {
        (void)echoSend;
        for (int i = 0; i < count; ++i) {
            const float a = left_.next(), b = right_.next();
            leftFilter_.lowPass(a);
            rightFilter_.lowPass(b);
            const float gain = velocity_ * 0.32f * envelope_;
            envelope_ *= decay_;
            const float l = leftFilter_.highPass(a) * gain, r = rightFilter_.highPass(b) * gain;
            left[i] += l;
            right[i] += r;
            reverbSend[i] += (l + r) * 0.15f;
            if (++age_ > kSampleRate * 4)
                return false;
        }
        return true;
    }

private:
    float velocity_;
    Noise left_, right_;
    StateVariableFilter leftFilter_, rightFilter_;
    float envelope_ = 1.0f, decay_ = decayFactor(1.1);
    int64_t age_ = 0;
};

// A deep boom with a burst of low noise, for the big cuts of the show.
class Impact final : public MonoVoice<Impact> {
public:
    Impact(const Note& note, uint32_t seed)
        : MonoVoice(note, 0.1f, 0.6f), velocity_(note.velocity), noise_(seed)
    {
        filter_.setup(900.0, 0.7);
    }

    float next()
    {
        phase_ += static_cast<float>(kTau) * (32.0f + 60.0f * sweep_) * kInverseRate;
        sweep_ *= sweepDecay_;
        const float boom = std::sin(phase_) * boom_;
        boom_ *= boomDecay_;
        const float rumble = filter_.lowPass(noise_.next()) * rumble_;
        rumble_ *= rumbleDecay_;
        done_ = ++age_ > kSampleRate * 4;
        return velocity_ * (boom + 0.8f * rumble);
    }

private:
    float velocity_;
    Noise noise_;
    StateVariableFilter filter_;
    float phase_ = 0.0f;
    float sweep_ = 1.0f, sweepDecay_ = decayFactor(0.15);
    float boom_ = 1.0f, boomDecay_ = decayFactor(0.9);
    float rumble_ = 1.0f, rumbleDecay_ = decayFactor(0.35);
};

// A stereo echo whose repeats bounce between the sides, a dotted eighth apart at 120 beats per
// minute, each repeat a little darker.
class PingPongEcho {
public:
    PingPongEcho() : left_(kDelay, 0.0f), right_(kDelay, 0.0f) {}
    void process(const float* send, float* left, float* right, float* reverbSend, int count)
    {
        for (int i = 0; i < count; ++i) {
            const float fromLeft = left_[position_], fromRight = right_[position_];
            damp_ += 0.35f * (fromRight - damp_);
            left_[position_] = send[i] + damp_ * 0.42f;
            right_[position_] = fromLeft;
            left[i] += fromLeft;
            right[i] += fromRight;
            reverbSend[i] += (fromLeft + fromRight) * 0.2f;
            if (++position_ == kDelay)
                position_ = 0;
        }
    }

private:
    static constexpr int kDelay = 16538; // 0.375 s
    std::vector<float> left_, right_;
    int position_ = 0;
    float damp_ = 0.0f;
};

// A Schroeder-Moorer reverb (parallel damped combs into series all-passes), one per side with
// slightly different lengths.
class Reverb {
public:
    Reverb()
    {
        const int combs[kCombs] = {1116, 1277, 1422, 1557};
        const int allPasses[kAllPasses] = {556, 341};
        for (int side = 0; side < 2; ++side) {
            const int spread = side * 23;
            for (int i = 0; i < kCombs; ++i)
                comb_[side][i].buffer.assign(combs[i] + spread, 0.0f);
            for (int i = 0; i < kAllPasses; ++i)
                allPass_[side][i].buffer.assign(allPasses[i] + spread, 0.0f);
        }
    }
    void process(const float* send, float* left, float* right, int count)
    {
        for (int i = 0; i < count; ++i) {
            const float input = send[i] * 0.03f;
            left[i] += side(0, input);
            right[i] += side(1, input);
        }
    }

private:
    struct Delay {
        std::vector<float> buffer;
        size_t position = 0;
        float store = 0.0f;
    };
    float side(int s, float input)
    {
        float out = 0.0f;
        for (Delay& comb : comb_[s]) {
            const float delayed = comb.buffer[comb.position];
            comb.store = delayed * 0.72f + comb.store * 0.28f;
            comb.buffer[comb.position] = input + comb.store * 0.84f;
            if (++comb.position == comb.buffer.size())
                comb.position = 0;
            out += delayed;
        }
        for (Delay& pass : allPass_[s]) {
            const float delayed = pass.buffer[pass.position];
            pass.buffer[pass.position] = out + delayed * 0.5f;
            out = delayed - out;
            if (++pass.position == pass.buffer.size())
                pass.position = 0;
        }
        return out;
    }
    static constexpr int kCombs = 4;
    static constexpr int kAllPasses = 2;
    std::array<std::array<Delay, kCombs>, 2> comb_;
    std::array<std::array<Delay, kAllPasses>, 2> allPass_;
};

} // namespace

double noteFrequency(double midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

void StateVariableFilter::setup(double cutoffHz, double resonance)
{
    const double g = std::tan(std::numbers::pi * std::min(cutoffHz, kSampleRate * 0.45) / kSampleRate);
    const double k = 1.0 / std::max(resonance, 0.1);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    a1_ = static_cast<float>(a1);
    a2_ = static_cast<float>(g * a1);
    a3_ = static_cast<float>(g * g * a1);
    k_ = static_cast<float>(k);
}

float StateVariableFilter::lowPass(float input)
{
    const float v3 = input - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    band_ = v1;
    low_ = v2;
    return v2;
}

float StateVariableFilter::highPass(float input)
{
    return input - k_ * band_ - low_;
}

std::unique_ptr<Voice> makeVoice(const Note& note, uint32_t seed)
{
    switch (note.instrument) {
    case Instrument::Kick:
        return std::make_unique<Kick>(note);
    case Instrument::Snare:
        return std::make_unique<Snare>(note, seed);
    case Instrument::Clap:
        return std::make_unique<Clap>(note, seed);
    case Instrument::ClosedHat:
        return std::make_unique<HiHat>(note, seed, false);
    case Instrument::OpenHat:
        return std::make_unique<HiHat>(note, seed, true);
    case Instrument::Crash:
        return std::make_unique<Crash>(note, seed);
    case Instrument::Bass:
        return std::make_unique<Bass>(note);
    case Instrument::Pad:
        return std::make_unique<Pad>(note, seed);
    case Instrument::Pluck:
        return std::make_unique<Pluck>(note);
    case Instrument::Bell:
        return std::make_unique<Bell>(note);
    case Instrument::Lead:
        return std::make_unique<Lead>(note);
    case Instrument::Riser:
        return std::make_unique<Riser>(note, seed);
    case Instrument::Impact:
        return std::make_unique<Impact>(note, seed);
    }
    return nullptr;
}

struct Mixer::Effects {
    PingPongEcho echo;
    Reverb reverb;
    std::vector<float> echoSend, reverbSend;
};

Mixer::Mixer(std::vector<Note> notes, int64_t totalSamples)
    : notes_(std::move(notes)), total_(totalSamples), effects_(std::make_unique<Effects>())
{
    std::stable_sort(notes_.begin(), notes_.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
}

Mixer::~Mixer() = default;

int Mixer::renderBlock(float* left, float* right, int maximum)
{
    const int count = static_cast<int>(std::min<int64_t>(maximum, total_ - position_));
    if (count <= 0)
        return 0;
    std::fill(left, left + count, 0.0f);
    std::fill(right, right + count, 0.0f);
    std::vector<float>& echoSend = effects_->echoSend;
    std::vector<float>& reverbSend = effects_->reverbSend;
    echoSend.assign(count, 0.0f);
    reverbSend.assign(count, 0.0f);

    const int64_t end = position_ + count;
    while (nextNote_ < notes_.size() && notes_[nextNote_].start < end) {
        const Note& note = notes_[nextNote_++];
        voices_.push_back(makeVoice(note, voiceSeed_));
        voiceStarts_.push_back(std::max(note.start, position_));
        voiceSeed_ = voiceSeed_ * 1664525u + 1013904223u;
    }

    size_t kept = 0;
    for (size_t i = 0; i < voices_.size(); ++i) {
        const int offset = static_cast<int>(std::max<int64_t>(0, voiceStarts_[i] - position_));
        const bool alive = voices_[i]->render(left + offset, right + offset, echoSend.data() + offset,
                                              reverbSend.data() + offset, count - offset);
        if (alive) {
            voices_[kept] = std::move(voices_[i]);
            voiceStarts_[kept] = voiceStarts_[i];
            ++kept;
        }
    }
    voices_.resize(kept);
    voiceStarts_.resize(kept);

    effects_->echo.process(echoSend.data(), left, right, reverbSend.data(), count);
    effects_->reverb.process(reverbSend.data(), left, right, count);
    position_ = end;
    return count;
}

} // namespace showmaker
