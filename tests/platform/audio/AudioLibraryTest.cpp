/*
 * Checks the audio library through its public calls, by rendering its output into buffers and
 * examining the samples. Generated WAV, MP3, Ogg Vorbis and module files are written to scratch
 * paths, loaded as handles, positioned, played and rendered. Position-coded and ramp signals make
 * a sample tell which moment of the source it came from, so a seek can be checked by value. Under
 * manual output playback advances by the frames a test renders; the device test at the end has the
 * output pull sound by itself, so it polls and sleeps instead.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/AudioFixtures.h"
#include "platform/audio/OggFixture.h"
#include "platform/audio/RenderedAudio.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

namespace {

using namespace audiofix;

// One tick is 50 ms of output: 44100 / 20 = 2205 frames, and 2205 stereo frames of two 16-bit
// samples take 2205 * 4 = 8820 bytes. Positions count these output bytes whatever the file's own
// rate or channel count, so the two constants must change together.
constexpr int64_t BytesPerTick = 8820;
constexpr int64_t FramesPerTick = 2205;

// Adds loading and rendering helpers to a fixture that has already initialised the library. The
// helpers return values, so they can use only EXPECT: a failed ASSERT returns void. A failure
// inside them is recorded and the test goes on.
class AudioLibrary : public RenderedAudio {
protected:
    static std::vector<int16_t> renderFrames(int frames)
    {
        // A frame is a left and a right sample, interleaved, so frame i is found at out[2 * i] and
        // out[2 * i + 1].
        std::vector<int16_t> out(2 * static_cast<size_t>(frames));
        EXPECT_TRUE(audio::render(out.data(), frames));
        return out;
    }

    static audio::Handle openStream(const std::string& path)
    {
        const audio::Handle stream = audio::createStreamFromFile(path.c_str(), audio::StreamExactSeeking);
        EXPECT_NE(stream, 0u) << audio::lastError();
        return stream;
    }

    // Plays a stream from a byte position and renders `frames` frames.
    static std::vector<int16_t> playFrom(audio::Handle stream, int64_t bytes, int frames)
    {
        // The seek comes first and the restart argument stays false; restarting would throw the
        // position away and play from frame 0.
        audio::setStreamPosition(stream, bytes);
        audio::playStream(stream, false, 0);
        return renderFrames(frames);
    }
};

// For tick 400 the first sample heard must be source frame 400 * 2205 = 882000. The file's 900000
// frames leave room for the 4000 rendered after it, so no case runs into the end.
TEST_F(AudioLibrary, AStreamPlaysFromTheSampleItsBytePositionNames)
{
    const std::string path = writePositionCodedWav("coded.wav", 900000);
    const int64_t ticks[] = {0, 1, 400};
    for (const int64_t tick : ticks) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        const audio::Handle stream = openStream(path);
        const auto played = playFrom(stream, tick * BytesPerTick, 4000);
        for (int i = 0; i < 4000; ++i)
            ASSERT_EQ(decodePosition(&played[2 * i]), tick * FramesPerTick + i) << "output frame " << i;
        // The reported position moves on by exactly what was rendered: after tick 1 it is (2205 +
        // 4000) * 4 = 24820 bytes.
        EXPECT_EQ(audio::channelPosition(stream), (tick * FramesPerTick + 4000) * 4);
        audio::playStream(stream, true, 0);  // restarted from its start
        EXPECT_EQ(decodePosition(renderFrames(1).data()), 0);
        // The stream is still playing and would be mixed into the next case, so each case ends by
        // emptying the library and initialising it afresh.
        audio::freeLibrary();
        ASSERT_TRUE(audio::init(audio::DefaultOutputDevice, audio::OutputRate, 0, nullptr));
    }
}

// One source format, and how far a rendered sample may lie from the ideal ramp. Eight-bit samples
// step by 256 on the 16-bit scale, so rounding alone can be off by 128, hence 129 with one more
// for the output's own rounding.
struct LayoutCase {
    const char* name;
    WavSpec spec;
    double toleranceMs;  // the quantisation of the format's samples
};

TEST_F(AudioLibrary, StreamsOfOtherRatesAndChannelsKeepTheirPositions)
{
    const LayoutCase cases[] = {
        {"22050 Hz mono", {22050, 1, 16, false}, 1.0},
        {"48000 Hz stereo", {48000, 2, 16, false}, 1.0},
        {"11025 Hz stereo, 32-bit", {11025, 2, 32, false}, 1.0},
        {"32000 Hz, three channels, 24-bit", {32000, 3, 24, false}, 1.0},
        {"44100 Hz stereo, floats", {44100, 2, 32, true}, 1.0},
        {"8000 Hz mono, 8-bit", {8000, 1, 8, false}, 129.0},
    };
    // Tick 60 is 3 seconds in. Each file lasts 4 seconds, so the 0.1 seconds rendered from there
    // stay inside it.
    constexpr int64_t tick = 60;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratchPath(std::string(c.name) + ".wav");
        writeBytes(path, wavBytes(c.spec, 4 * c.spec.rate, rampSignal(c.spec.rate)));
        const audio::Handle stream = openStream(path);
        const auto played = playFrom(stream, tick * BytesPerTick, 4410);
        for (int i = 0; i < 4410; i += 7) {
            // The ramp's left value is the time in milliseconds: output frame 0 after the seek is
            // frame 132300, which gives 3000. A seek that counted source frames instead of output
            // frames would land at another time and miss this value.
            const double expected = (tick * FramesPerTick + i) * 1000.0 / 44100;
            ASSERT_NEAR(played[2 * i], expected, c.toleranceMs) << "output frame " << i;
            // Mono is heard on both sides; of more channels the first two are kept.
            const double right = c.spec.channels == 1 ? expected : -expected;
            ASSERT_NEAR(played[2 * i + 1], right, c.toleranceMs) << "output frame " << i;
        }
        audio::freeLibrary();
        ASSERT_TRUE(audio::init(audio::DefaultOutputDevice, audio::OutputRate, 0, nullptr));
    }
}

// Plays a stream through from its start, then seeks to frames on the way: every seek must give
// exactly the sound that playing through gave there.
void expectSeeksMatchPlayingThrough(const std::string& path, std::initializer_list<int64_t> frames)
{
    const audio::Handle stream = audio::createStreamFromFile(path.c_str(), 0);
    ASSERT_NE(stream, 0u) << audio::lastError();
    audio::playStream(stream, false, 0);
    std::vector<int16_t> through(2 * 120000);
    ASSERT_TRUE(audio::render(through.data(), 120000));
    for (const int64_t frame : frames) {
        SCOPED_TRACE("seek to frame " + std::to_string(frame));
        // The stream keeps playing across the seeks, so no new playStream is needed. Whatever a
        // decoder or resampler still held from the old place must not be heard here, or the exact
        // comparison fails.
        ASSERT_TRUE(audio::setStreamPosition(stream, frame * 4)) << audio::lastError();
        std::vector<int16_t> sought(2 * 3000);
        ASSERT_TRUE(audio::render(sought.data(), 3000));
        for (int i = 0; i < 2 * 3000; ++i)
            ASSERT_EQ(sought[i], through[static_cast<size_t>(2 * frame + i)]) << "sample " << i;
    }
}

TEST_F(AudioLibrary, AResampledStreamSoundsTheSameAfterASeekAsPlayedThrough)
{
    for (const int rate : {22050, 32000, 48000}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        const std::string path = scratchPath("seek-" + std::to_string(rate) + ".wav");
        // Two sines of unrelated pitch, so that a seek wrong by a single frame changes the
        // samples.
        writeBytes(path, wavBytes({rate, 1, 16, false}, 3 * rate, [](int64_t frame, int) {
                       return 12000.0 * std::sin(frame * 0.0123) + 3000.0 * std::sin(frame * 0.71);
                   }));
        // At 48000 Hz, 147 output frames span exactly 160 source frames, so 146 and 147 lie on
        // either side of a point where both rates meet. The others include frames next to the
        // start and just past one second.
        expectSeeksMatchPlayingThrough(path, {0, 1, 146, 147, 2205, 44101, 99999});
        audio::freeLibrary();
        ASSERT_TRUE(audio::init(audio::DefaultOutputDevice, audio::OutputRate, 0, nullptr));
    }
}

TEST_F(AudioLibrary, AnMp3SeeksToTheExactSample)
{
    const std::string path = scratchPath("seek.mp3");
    // Three seconds are 132300 frames, which covers the 120000 played through.
    std::vector<int16_t> samples(2 * 44100 * 3);
    // i / 2 is the frame and i % 2 the channel. Left and right have different pitches, so swapped
    // channels would not match what was encoded alike on both sides.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(10000.0 * std::sin(static_cast<double>(i / 2) * (i % 2 ? 0.05 : 0.031)));
    writeBytes(path, mp3Bytes(samples, 44100, 2));
    // An MPEG-1 Layer III frame holds 1152 samples, so 1151 and 88200 + 17 ask for positions that
    // are not multiples of a frame. A decoder that seeks only to whole frames would fail.
    expectSeeksMatchPlayingThrough(path, {0, 1, 1151, 2205, 44100, 88200 + 17, 110000});
}

TEST_F(AudioLibrary, AnOggVorbisStreamSeeksToTheExactSample)
{
    const std::string path = scratchPath("seek.ogg");
    std::vector<int16_t> samples(2 * 44100 * 3);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(10000.0 * std::sin(static_cast<double>(i / 2) * (i % 2 ? 0.05 : 0.031)));
    writeBytes(path, oggVorbisBytes(samples, 44100, 2));
    // Vorbis blocks overlap, so the first samples after a seek depend on the block before them; a
    // seek that skips it would differ from playing through.
    expectSeeksMatchPlayingThrough(path, {0, 1, 1151, 2205, 44100, 88200 + 17, 110000});
}

struct EncodedCase {
    const char* name;
    const char* extension;
    int rate;
    int channels;
};

// Encoders add samples before and after the sound. Leading ones left in would move the tone's
// onset, and trailing ones would lengthen the stream, so the test measures both ends.
TEST_F(AudioLibrary, AnEncodedStreamStartsOnItsFirstSampleAndEndsOnItsLast)
{
    const EncodedCase cases[] = {
        {"MP3, 44100 Hz stereo", ".mp3", 44100, 2},
        {"MP3, 22050 Hz mono", ".mp3", 22050, 1},
        {"Ogg Vorbis, 48000 Hz stereo", ".ogg", 48000, 2},
        {"Ogg Vorbis, 16000 Hz mono", ".ogg", 16000, 1},
    };
    for (const EncodedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A tone from 1.5 s on; heard from 1 s on, its onset is 0.5 s (22050 output frames) in.
        const int64_t onset = c.rate * 3 / 2;
        const std::string path = scratchPath(std::string(c.name) + c.extension);
        const auto samples = toneFrom(onset, 3 * c.rate, c.rate, c.channels);
        writeBytes(path, std::string(c.extension) == ".mp3" ? mp3Bytes(samples, c.rate, c.channels)
                                                              : oggVorbisBytes(samples, c.rate, c.channels));
        const audio::Handle stream = openStream(path);
        // Tick 20 is one second in, leaving two seconds of sound. The 100 frames beyond them carry
        // the stream past its end, so that isPlaying can turn false.
        const auto played = playFrom(stream, 20 * BytesPerTick, 2 * 44100 + 100);
        // Stays -1 when no sample is loud enough, which then fails the check against 22050.
        int firstLoud = -1;
        for (int i = 0; i < 2 * 44100 && firstLoud < 0; ++i)
            if (std::abs(played[2 * i]) > 5000)
                firstLoud = i;
        // The tone passes a quarter of its height within two samples of its onset.
        EXPECT_NEAR(firstLoud, 22050, 6);
        // Three seconds of sound, no more: the encoder's padding is not played.
        EXPECT_FALSE(audio::isPlaying(stream));
        EXPECT_EQ(audio::channelPosition(stream), 3 * 44100 * 4);
        audio::freeLibrary();
        ASSERT_TRUE(audio::init(audio::DefaultOutputDevice, audio::OutputRate, 0, nullptr));
    }
}

TEST_F(AudioLibrary, AStreamShorterThanTheShowFallsSilentAtItsEnd)
{
    const std::string path = writePositionCodedWav("short.wav", 44100);
    const audio::Handle stream = openStream(path);
    const auto played = playFrom(stream, 0, 2 * 44100);
    // Frame 44099 is the last of the file's 44100, so the sound must be complete up to its final
    // frame.
    EXPECT_EQ(decodePosition(&played[2 * 44099]), 44099);
    for (int i = 44100; i < 2 * 44100; ++i)
        ASSERT_EQ(played[2 * i] | played[2 * i + 1], 0) << "output frame " << i;
    EXPECT_FALSE(audio::isPlaying(stream));
    // The second of silence rendered after the end is not counted in the position.
    EXPECT_EQ(audio::channelPosition(stream), 44100 * 4);

    // A position past the end: silence from the start.
    EXPECT_FALSE(audio::setStreamPosition(stream, 400 * BytesPerTick));
    // Playing on without a restart after the refused seek must not fall back to the file's
    // beginning.
    audio::playStream(stream, false, 0);
    const auto late = renderFrames(1000);
    EXPECT_TRUE(std::all_of(late.begin(), late.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(AudioLibrary, AWavWhoseDataIsCutShortPlaysWhatIsThere)
{
    auto bytes = wavBytes({}, 1000, [](int64_t frame, int channel) {
        return channel == 0 ? positionCodeLeft(frame) : positionCodeRight(frame);
    });
    // The samples take 4000 bytes, and 1602 are cut off: 2398 remain, which is 599 * 4 + 2. The
    // header was built before the cut and is left as it was. The odd half frame must not be played
    // or counted.
    bytes.resize(bytes.size() - 4 * 400 - 2);  // 599 whole frames and half of one
    const std::string path = scratchPath("cut.wav");
    writeBytes(path, bytes);
    const audio::Handle stream = openStream(path);
    playFrom(stream, 0, 2000);
    EXPECT_EQ(audio::channelPosition(stream), 599 * 4);
}

// With exists false the file is never written, so the load meets a missing path rather than an
// empty file.
struct BadFile {
    const char* name;
    std::vector<uint8_t> bytes;
    bool exists = true;
};

std::vector<uint8_t> textBytes(const char* text)
{
    // The terminating zero is left out, so the file holds just the text.
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

// The fixed seed gives the same noise in each run. The top byte is taken because the low bits of
// such a generator repeat after short periods.
std::vector<uint8_t> randomBytes(size_t size)
{
    std::vector<uint8_t> out(size);
    uint32_t state = 12345;
    for (auto& byte : out) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return out;
}

// A 16-bit stereo WAV of 100 silent frames whose format tag and bits are then overwritten.
std::vector<uint8_t> wavWithFormat(int format, int bits)
{
    auto bytes = wavBytes({}, 100, [](int64_t, int) { return 0.0; });
    bytes[20] = static_cast<uint8_t>(format);
    bytes[34] = static_cast<uint8_t>(bits);
    return bytes;
}

// The count should not exceed the size, since resize would then pad with zeros instead of cutting.
std::vector<uint8_t> firstBytes(std::vector<uint8_t> bytes, size_t count)
{
    bytes.resize(count);
    return bytes;
}

TEST_F(AudioLibrary, AFileThatIsNoStreamFailsToLoadWithAReason)
{
    const auto mp3 = mp3Bytes(toneFrom(0, 44100, 44100, 2), 44100, 2);
    // Each entry breaks at a different depth: 30 bytes end inside the format chunk, 44 keep the
    // whole header but no sample, and a block align of 3 contradicts the 4 bytes of a 16-bit
    // stereo frame.
    const BadFile files[] = {
        {"missing.mp3", {}, false},
        {"empty.mp3", {}},
        {"text.mp3", textBytes("// not music at all\r\nloadstream data\\music.mp3\r\n")},
        {"noise.mp3", randomBytes(20000)},
        {"header-cut.wav", firstBytes(wavWithFormat(1, 16), 30)},
        {"adpcm.wav", wavWithFormat(2, 4)},
        {"wrong-block-align.wav", [] { auto b = wavWithFormat(1, 16); b[32] = 3; return b; }()},
        {"no-samples.wav", firstBytes(wavWithFormat(1, 16), 44)},
        {"riff-only.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"cut.mp3", firstBytes(mp3, 40)},
        {"not.ogg", textBytes("OggS and nothing more")},
    };
    for (const BadFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = scratchPath(file.name);
        if (file.exists)
            writeBytes(path, file.bytes);
        EXPECT_EQ(audio::createStreamFromFile(path.c_str(), 0), 0u);
        // The reason must name the file, so that a failed load can be traced from the message
        // alone.
        EXPECT_NE(audio::lastError().find(file.name), std::string::npos) << audio::lastError();
    }
}

TEST_F(AudioLibrary, AFileThatIsNoModuleFailsToLoadWithAReason)
{
    const BadFile files[] = {
        {"missing.mod", {}, false},
        {"empty.mod", {}},
        {"text.mod", textBytes("just some words, nothing tracked")},
        {"cut.mod", firstBytes(modBytes(), 100)},
    };
    for (const BadFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = scratchPath(file.name);
        if (file.exists)
            writeBytes(path, file.bytes);
        EXPECT_EQ(audio::loadModule(path.c_str(), audio::ModuleNormalRamping), 0u);
        EXPECT_NE(audio::lastError().find(file.name), std::string::npos) << audio::lastError();
    }
}

TEST_F(AudioLibrary, AModulePlaysFromItsStartAndIsNoStream)
{
    const std::string path = scratchPath("tiny.mod");
    writeBytes(path, modBytes());
    const audio::Handle module = audio::loadModule(path.c_str(), audio::ModuleNormalRamping);
    ASSERT_NE(module, 0u) << audio::lastError();
    // Modules and streams share the handle type, but the stream calls must refuse a module's
    // handle, while channelPosition below accepts it.
    EXPECT_FALSE(audio::setStreamPosition(module, 400 * BytesPerTick));
    EXPECT_FALSE(audio::playStream(module, false, 0));
    ASSERT_TRUE(audio::playModule(module));
    const auto played = renderFrames(44100);
    EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](int16_t s) { return std::abs(s) > 1000; }));
    EXPECT_EQ(audio::channelPosition(module), 44100 * 4);
}

TEST_F(AudioLibrary, AModuleMovesToAPositionStopsWhereItStandsAndIsFreedAlone)
{
    const std::string path = scratchPath("moved.mod");
    writeBytes(path, modBytes());
    const audio::Handle module = audio::loadModule(path.c_str(), audio::ModuleNormalRamping);
    ASSERT_NE(module, 0u) << audio::lastError();
    const audio::Handle stream = openStream(writePositionCodedWav("beside.wav", 1000));
    // 10 ticks are 88200 bytes. The position can be set and read before the module plays.
    ASSERT_TRUE(audio::setChannelPosition(module, 10 * BytesPerTick));
    EXPECT_EQ(audio::channelPosition(module), 10 * BytesPerTick);
    ASSERT_TRUE(audio::playModule(module));
    renderFrames(100);
    ASSERT_TRUE(audio::stopChannel(module));
    EXPECT_FALSE(audio::isPlaying(module));
    renderFrames(100);
    // Only the 100 frames rendered before the stop count: 88200 + 400 = 88600 bytes.
    EXPECT_EQ(audio::channelPosition(module), 10 * BytesPerTick + 100 * 4) << "a stopped channel stands still";
    EXPECT_FALSE(audio::setChannelPosition(module, int64_t{1} << 40)) << "past the module's end";

    audio::freeChannel(module);
    // A freed handle reports -1, which sets it apart from a channel standing at 0, as the unplayed
    // stream does below.
    EXPECT_EQ(audio::channelPosition(module), -1);
    EXPECT_FALSE(audio::stopChannel(module));
    EXPECT_EQ(audio::channelPosition(stream), 0) << "the other channel is still there";
}

TEST_F(AudioLibrary, PlayingChannelsAreMixed)
{
    const auto constant = [](double value) {
        return [value](int64_t, int) { return value; };
    };
    const std::string low = scratchPath("low.wav");
    const std::string high = scratchPath("high.wav");
    writeBytes(low, wavBytes({}, 1000, constant(3000)));
    writeBytes(high, wavBytes({}, 1000, constant(30000)));
    const audio::Handle a = openStream(low);
    const audio::Handle b = openStream(high);
    audio::playStream(a, false, 0);
    // Heard alone first, to show that a single channel passes through at its own level.
    EXPECT_EQ(renderFrames(1)[0], 3000);
    audio::playStream(b, false, 0);
    EXPECT_EQ(renderFrames(1)[0], 32767);  // 33000, clipped
}

TEST_F(AudioLibrary, FreeingInvalidatesEveryHandle)
{
    const std::string path = writePositionCodedWav("free.wav", 1000);
    const audio::Handle stream = openStream(path);
    audio::freeLibrary();
    EXPECT_FALSE(audio::playStream(stream, false, 0));
    EXPECT_EQ(audio::channelPosition(stream), -1);
    EXPECT_EQ(audio::createStreamFromFile(path.c_str(), 0), 0u) << "loaded without init";
    int16_t frame[2];
    EXPECT_FALSE(audio::render(frame, 1));
    ASSERT_TRUE(audio::init(audio::DefaultOutputDevice, audio::OutputRate, 0, nullptr));
    // A handle from before freeLibrary must not come to name a stream loaded afterwards.
    EXPECT_NE(openStream(path), stream);
}

// Runs without the fixture, so it switches manual output on and off itself. The second successful
// init comes without a freeLibrary between, and a single freeLibrary follows both.
TEST(AudioLibraryInit, OnlyTheOutputFormatAndTheKnownDevicesAreAccepted)
{
    audio::setManualOutput(true);
    EXPECT_FALSE(audio::init(audio::DefaultOutputDevice, 48000, 0, nullptr));
    EXPECT_FALSE(audio::init(7, audio::OutputRate, 0, nullptr));
    EXPECT_TRUE(audio::init(audio::NoOutputDevice, audio::OutputRate, 0, nullptr));
    EXPECT_TRUE(audio::init(audio::DefaultOutputDevice, audio::OutputRate, 0, nullptr)) << "twice";
    audio::freeLibrary();
    audio::setManualOutput(false);
}

// On the output without sound hardware the music advances by itself.
TEST(AudioOutput, AStreamAdvancesOnTheDeviceThroughRepeatedFreeAndInit)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // and no noise from a real device
    // Five seconds of sound; each round starts at tick 20, one second in.
    const std::string path = writePositionCodedWav("device.wav", 5 * 44100);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(audio::init(audio::DefaultOutputDevice, audio::OutputRate, 0, nullptr))
            << audio::lastError();
        ASSERT_TRUE(audio::init(audio::DefaultOutputDevice, audio::OutputRate, 0, nullptr));
        const audio::Handle stream = audio::createStreamFromFile(path.c_str(), 0);
        ASSERT_NE(stream, 0u) << audio::lastError();
        ASSERT_TRUE(audio::start());
        audio::setStreamPosition(stream, 20 * BytesPerTick);
        audio::playStream(stream, false, 0);
        int16_t frame[2];
        EXPECT_FALSE(audio::render(frame, 1)) << "a device is playing";
        const int64_t startBytes = audio::channelPosition(stream);
        // The device may already have taken frames between playStream and this reading, so the
        // position can be beyond the sought one but not before it.
        EXPECT_GE(startBytes, 20 * BytesPerTick);
        // Polls for up to 200 * 10 ms = 2 seconds and stops as soon as the position moves, so a
        // slow machine does not fail the test.
        for (int wait = 0; wait < 200 && audio::channelPosition(stream) == startBytes; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GT(audio::channelPosition(stream), startBytes);
        // Paused, the output takes nothing; started again, it goes on.
        ASSERT_TRUE(audio::pause());
        // The reference position is read only after 30 ms, leaving time for a transfer already
        // under way at the pause to finish.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const int64_t pausedBytes = audio::channelPosition(stream);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_EQ(audio::channelPosition(stream), pausedBytes);
        ASSERT_TRUE(audio::start());
        for (int wait = 0; wait < 200 && audio::channelPosition(stream) == pausedBytes; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GT(audio::channelPosition(stream), pausedBytes);
        audio::freeLibrary();
    }
}

}  // namespace
