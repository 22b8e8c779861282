// Streams of other rates than the output's: the resampled sound keeps its positions and is free
// of the images and aliases a plain interpolation leaves.

#include "platform/audio/Audio.h"

#include "platform/audio/AudioFixtures.h"
#include "platform/audio/RenderedAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

using namespace audiofix;

// An in-place radix-2 FFT; the size is a power of two.
void fourierTransform(std::vector<std::complex<double>>& values)
{
    const size_t n = values.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(values[i], values[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> turn = 1.0;
            for (size_t k = 0; k < length / 2; ++k, turn *= step) {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * turn;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
            }
        }
    }
}

// The strongest component away from the tone, in dB below the tone, of one channel of
// interleaved stereo output, through a Blackman-Harris window (its side lobes lie below -92 dB).
double strongestOtherComponentDb(const std::vector<int16_t>& stereo, double toneHz)
{
    constexpr size_t Size = 16384;
    std::vector<std::complex<double>> values(Size);
    for (size_t i = 0; i < Size; ++i) {
        const double x = 2.0 * std::numbers::pi * static_cast<double>(i) / (Size - 1);
        const double window = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        values[i] = window * stereo[2 * i];
    }
    fourierTransform(values);
    const double binHz = static_cast<double>(audio::OutputRate) / Size;
    const auto toneBin = static_cast<size_t>(std::lround(toneHz / binHz));
    double tone = 0.0;
    double other = 0.0;
    for (size_t bin = 1; bin < Size / 2; ++bin) {
        const double magnitude = std::abs(values[bin]);
        if (bin + 8 >= toneBin && bin <= toneBin + 8)
            tone = std::max(tone, magnitude);
        else
            other = std::max(other, magnitude);
    }
    return 20.0 * std::log10(other / tone);
}

using Resampling = RenderedAudio;

struct RateCase {
    int rate;
    double toneHz;
};

TEST_F(Resampling, ASineStaysPureAtEveryCommonRate)
{
    // Tones high in the band, where a plain interpolation's images come back loudest
    // (linear interpolation leaves them only 13 to 17 dB down).
    const RateCase cases[] = {{22050, 5000.0}, {32000, 9000.0}, {48000, 15000.0}};
    for (const RateCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz");
        const std::string path = scratchPath("sine-" + std::to_string(c.rate) + ".wav");
        writeBytes(path, wavBytes({c.rate, 1, 16, false}, c.rate, [&](int64_t frame, int) {
                       return 16000.0 * std::sin(2.0 * std::numbers::pi * c.toneHz * frame / c.rate);
                   }));
        const audio::Handle stream = audio::createStreamFromFile(path.c_str(), 0);
        ASSERT_NE(stream, 0u) << audio::lastError();
        audio::setStreamPosition(stream, 4000 * 4);  // away from the file's start
        audio::playStream(stream, false, 0);
        std::vector<int16_t> played(2 * 16384);
        ASSERT_TRUE(audio::render(played.data(), 16384));
        EXPECT_LT(strongestOtherComponentDb(played, c.toneHz), -60.0);
        audio::freeLibrary();
        ASSERT_TRUE(audio::init(audio::DefaultOutputDevice, audio::OutputRate, 0, nullptr));
    }
}

// An impulse in the source is heard at the output frame of its time, and a stream ends at the
// output frame of its last source frame, at every rate.
TEST_F(Resampling, SoundsStayAtTheirTimeAndAStreamEndsOnTime)
{
    const int rates[] = {22050, 32000, 48000, 11025, 8000};
    for (const int rate : rates) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        const int64_t impulseFrame = rate * 2 / 5;  // 0.4 seconds in: output frame 17640
        const int64_t sourceFrames = rate;     // one second
        const std::string path = scratchPath("impulse-" + std::to_string(rate) + ".wav");
        writeBytes(path, wavBytes({rate, 1, 16, false}, sourceFrames,
                                  [&](int64_t frame, int) { return frame == impulseFrame ? 20000.0 : 0.0; }));
        const audio::Handle stream = audio::createStreamFromFile(path.c_str(), 0);
        ASSERT_NE(stream, 0u) << audio::lastError();
        audio::playStream(stream, false, 0);
        std::vector<int16_t> played(2 * 50000, 1);
        ASSERT_TRUE(audio::render(played.data(), 50000));
        int64_t loudest = 0;
        for (int64_t i = 0; i < 50000; ++i)
            if (std::abs(played[2 * i]) > std::abs(played[2 * loudest]))
                loudest = i;
        EXPECT_EQ(loudest, 17640);
        EXPECT_EQ(audio::channelPosition(stream), 44100 * 4) << "one second of output, then silence";
    }
}

}  // namespace
