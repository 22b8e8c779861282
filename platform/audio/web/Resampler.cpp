// The audio library's own resampler, for builds without libswresample (the browser): a
// windowed-sinc filter, 48 taps through a Kaiser window, one set of taps for every phase an output
// frame can fall on between two source frames. Output frame n lies at source position
// n x rate / 44100, kept as a whole frame and a remainder of 44100, so phases never drift; the
// filter is centred there, and waits for the source frames after it before it gives the frame.
// Below 44100 Hz the cut-off lies at the source's band edge, above it at the output's, so neither
// images nor aliases come through (they lie more than 80 dB down).

#include "platform/audio/Resampler.h"

#include "platform/audio/Audio.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace audio {

namespace {

constexpr int HalfTaps = 24;
constexpr int Taps = 2 * HalfTaps;
constexpr double KaiserBeta = 9.0;

// The modified Bessel function of the first kind, order 0, by its series.
double besselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 32; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

}  // namespace

struct Resampler::Filter {
    int64_t phases = 1;                 // output frames between two that fall on a source frame
    std::vector<float> taps;            // phases x Taps, phase p at source offset p / phases
    std::vector<float> history;         // stereo source frames from historyStart on
    int64_t historyStart = 0;
    int64_t sourceFrames = 0;           // pushed since the start
    int64_t nextOutput = 0;             // the index of the next output frame
    int sourceRate = OutputRate;

    // The source frame at or before output frame n, and its phase.
    int64_t sourceFrameOf(int64_t n) const { return n * sourceRate / OutputRate; }
    int64_t phaseOf(int64_t n) const { return (n * sourceRate % OutputRate) * phases / OutputRate; }

    float source(int64_t frame, int channel) const
    {
        if (frame < historyStart || frame >= sourceFrames)
            return 0.0f;
        return history[size_t(frame - historyStart) * 2 + size_t(channel)];
    }

    void emit(int64_t n, std::vector<float>& out) const
    {
        const int64_t first = sourceFrameOf(n) - HalfTaps + 1;
        const float* tap = &taps[size_t(phaseOf(n)) * Taps];
        float left = 0.0f;
        float right = 0.0f;
        for (int k = 0; k < Taps; ++k) {
            left += tap[k] * source(first + k, 0);
            right += tap[k] * source(first + k, 1);
        }
        out.push_back(left);
        out.push_back(right);
    }

    // Drops the source frames no later output frame reads.
    void forget()
    {
        const int64_t keepFrom = sourceFrameOf(nextOutput) - HalfTaps + 1;
        if (keepFrom - historyStart < 4096)
            return;
        history.erase(history.begin(), history.begin() + (keepFrom - historyStart) * 2);
        historyStart = keepFrom;
    }
};

Resampler::Resampler(int sourceRate) : sourceRate_(sourceRate), filter_(std::make_unique<Filter>()) {}

Resampler::~Resampler() = default;

std::unique_ptr<Resampler> Resampler::create(int sourceRate, std::string* failure)
{
    if (sourceRate <= 0) {
        *failure = "cannot resample " + std::to_string(sourceRate) + " Hz sound";
        return nullptr;
    }
    std::unique_ptr<Resampler> resampler(new Resampler(sourceRate));
    Filter& filter = *resampler->filter_;
    filter.sourceRate = sourceRate;
    filter.phases = OutputRate / std::gcd(sourceRate, OutputRate);
    // The cut-off, in cycles per source frame, a little inside the narrower band.
    const double cutoff = 0.5 * std::min(1.0, double(OutputRate) / sourceRate) * 0.94;
    filter.taps.resize(size_t(filter.phases) * Taps);
    for (int64_t p = 0; p < filter.phases; ++p) {
        const double offset = double(p) / double(filter.phases);
        float* tap = &filter.taps[size_t(p) * Taps];
        double sum = 0.0;
        for (int k = 0; k < Taps; ++k) {
            const double x = (k - HalfTaps + 1) - offset;    // from the output frame's position
            const double sinc = x == 0.0 ? 1.0 : std::sin(2.0 * std::numbers::pi * cutoff * x) / (std::numbers::pi * x);
            const double edge = x / HalfTaps;
            const double window = std::abs(edge) >= 1.0 ? 0.0
                                                        : besselI0(KaiserBeta * std::sqrt(1.0 - edge * edge)) /
                                                              besselI0(KaiserBeta);
            tap[k] = static_cast<float>(x == 0.0 ? 2.0 * cutoff * window : sinc * window);
            sum += tap[k];
        }
        for (int k = 0; k < Taps; ++k)
            tap[k] = static_cast<float>(tap[k] / sum);    // a constant passes unchanged
    }
    return resampler;
}

bool Resampler::restart()
{
    Filter& filter = *filter_;
    filter.history.clear();
    filter.historyStart = 0;
    filter.sourceFrames = 0;
    filter.nextOutput = 0;
    return true;
}

void Resampler::convert(const float* stereo, int frames, std::vector<float>& out)
{
    Filter& filter = *filter_;
    if (stereo) {
        filter.history.insert(filter.history.end(), stereo, stereo + 2 * size_t(frames));
        filter.sourceFrames += frames;
        // An output frame is complete once every source frame its taps read has come.
        while (filter.sourceFrameOf(filter.nextOutput) + HalfTaps < filter.sourceFrames)
            filter.emit(filter.nextOutput++, out);
    } else {
        // At the end: every output frame up to the time of the last source frame.
        while (filter.sourceFrameOf(filter.nextOutput) < filter.sourceFrames)
            filter.emit(filter.nextOutput++, out);
    }
    filter.forget();
}

void Resampler::push(const float* stereo, int frames, std::vector<float>& out)
{
    convert(stereo, frames, out);
}

void Resampler::drain(std::vector<float>& out)
{
    convert(nullptr, 0, out);
}

}  // namespace audio
