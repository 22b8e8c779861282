/*
 * Checks the show's music at three stages: the plan, the samples rendered from it and the MP3
 * file. The plan is compared with the events the timeline pass makes from the built-in script, so
 * moving a scene there without moving the music fails here. The samples are collected through the
 * renderer's callback and judged by length, loudness, repeatability and headroom. The file is
 * walked frame by frame with a small MPEG header parser, each length leading to the next header.
 */
#include "tools/showmaker/Music.h"

#include "timeline/BuiltinScript.h"
#include "timeline/Demo.h"
#include "timeline/Events.h"
#include "timeline/TimelinePass.h"
#include "tools/ToolTestSupport.h"
#include "tools/showmaker/ShowMusic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using namespace showmaker;
using namespace tooltest;

struct Rendered {
    std::vector<int16_t> samples; // interleaved stereo
};

Rendered render(const MusicPlan& plan)
{
    Rendered rendered;
    // The renderer hands over its sound in blocks; `pairs` counts left and right together, so
    // twice as many values are appended.
    renderMusic(plan, [&](const int16_t* interleaved, int pairs) {
        rendered.samples.insert(rendered.samples.end(), interleaved, interleaved + 2 * pairs);
    });
    return rendered;
}

// Loudness of the values from `from` up to but not including `to`. Both are indices into
// interleaved data, so a time in samples must be doubled first.
double rms(const std::vector<int16_t>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    // An empty range divides by 1 and gives 0.
    return std::sqrt(sum / double(std::max<size_t>(1, to - from)));
}

TEST(ShowMusic, ChangesSectionWhereverTheScriptStartsAScene)
{
    Demo demo;
    runTimelinePass(demo, builtinScript);
    // A set sorts the ticks and merges duplicates, so a scene and a crossfade that start together
    // count once. The table compared with it must be ascending and free of repeats too.
    std::set<int> starts;
    // at() ends the loop by returning null past the last event.
    for (int32_t i = 0; ListItem* item = demo.playScenes.at(i); ++i)
        starts.insert(static_cast<PlaySceneEvent*>(item)->start);
    for (int32_t i = 0; ListItem* item = demo.crossfades.at(i); ++i)
        starts.insert(static_cast<CrossfadeEvent*>(item)->start);
    const std::vector<int>& mirrored = showSceneStarts();
    EXPECT_EQ(std::vector<int>(starts.begin(), starts.end()), mirrored)
        << "the music's table of scene starts mirrors the built-in script";
    EXPECT_EQ(demo.exitTick, kShowExitTick);
    bool finalFade = false;
    for (int32_t i = 0; ListItem* item = demo.fades.at(i); ++i) {
        const FadeEvent* fade = static_cast<FadeEvent*>(item);
        // Both ends must match in one and the same fade.
        finalFade = finalFade || (fade->start == kShowFinalFadeTick && fade->end == kShowExitTick);
    }
    EXPECT_TRUE(finalFade) << "the music fades out with the script's last fade";
    // The events are no longer needed: `starts` holds plain numbers.
    releaseEventLists(demo);

    // Every scene change is a change of section or a deep boom in the music.
    const MusicPlan plan = showMusicPlan();
    for (int start : mirrored) {
        const bool section = std::any_of(plan.sections.begin(), plan.sections.end(),
                                         [start](const MusicSection& s) { return s.startTick == start; });
        const bool impact = std::find(plan.impacts.begin(), plan.impacts.end(), start) != plan.impacts.end();
        EXPECT_TRUE(section || impact) << "scene start " << start;
    }
}

TEST(ShowMusic, RendersExactlyTheRequestedLengthFadingToSilence)
{
    // At 20 ticks a second, 240 ticks are 12 seconds.
    const MusicPlan plan = showMusicPlan(240);
    const Rendered rendered = render(plan);
    ASSERT_EQ(rendered.samples.size(), 2u * 240 * kSamplesPerTick);
    // One second of interleaved stereo, counted in values.
    const size_t second = 2 * kSampleRate;
    EXPECT_GT(rms(rendered.samples, second, 3 * second), 500.0) << "chords are playing";
    const size_t end = rendered.samples.size();
    // The last 200 values are 100 pairs, about 2 milliseconds.
    EXPECT_LT(rms(rendered.samples, end - 200, end), 20.0) << "faded out at the end";
    EXPECT_EQ(rendered.samples, render(plan).samples) << "the same plan gives the same samples";
}

TEST(ShowMusic, EverySectionKindSoundsWithoutClipping)
{
    const Groove grooves[] = {Groove::Ambient, Groove::Rising, Groove::Steady, Groove::Driving,
                              Groove::Floating, Groove::Peak, Groove::Closing};
    MusicPlan plan;
    // Sections of 80 ticks, 4 seconds each, starting at 0, 80, 160 and so on up to 480.
    for (size_t i = 0; i < std::size(grooves); ++i)
        plan.sections.push_back({static_cast<int>(i) * 80, grooves[i], static_cast<int>(i % 5), i % 2 == 0, true});
    plan.crashes = {80};
    plan.impacts = {160};
    // The riser ends at 240, just where the fourth section begins.
    plan.risers = {{200, 240}};
    // The fade starts at the end, which leaves the last section at full level for the loudness
    // check.
    plan.endTick = plan.fadeStartTick = static_cast<int>(std::size(grooves)) * 80;
    const Rendered rendered = render(plan);
    for (size_t i = 0; i < std::size(grooves); ++i) {
        // Skips the first 20 ticks, so sound carried over from the section before counts less.
        // Section 1 is measured from tick 100 to 160.
        const size_t from = 2 * (i * 80 + 20) * kSamplesPerTick, to = 2 * (i * 80 + 80) * kSamplesPerTick;
        EXPECT_GT(rms(rendered.samples, from, to), 500.0) << "section " << i;
    }
    const auto [low, high] = std::minmax_element(rendered.samples.begin(), rendered.samples.end());
    // Touching either limit of 16 bits counts as clipping.
    EXPECT_GT(*low, -32768);
    EXPECT_LT(*high, 32767);
}

// The header fields of the MPEG audio frame starting at `at`.
struct FrameHeader {
    bool valid = false;
    int version = 0, layer = 0, kilobits = 0, sampleRate = 0, channelMode = 0, length = 0;
};

// Returns an invalid header with length 0 when fewer than 4 bytes are left, the sync bits are
// missing or a rate is not usable.
FrameHeader frameAt(const std::string& bytes, size_t at)
{
    FrameHeader h;
    if (at + 4 > bytes.size())
        return h;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    // A frame starts with eleven set bits: the whole first byte and the top three bits of the
    // second.
    if (b(0) != 0xFF || (b(1) & 0xE0) != 0xE0)
        return h;
    // Kilobits for MPEG-1 layer III. Entries 0 and 15 name no fixed rate, and their 0 makes the
    // header invalid.
    static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    h.version = (b(1) >> 3) & 3; // 3 = MPEG-1
    h.layer = (b(1) >> 1) & 3;   // 1 = layer III
    h.kilobits = kBitrates[b(2) >> 4];
    h.sampleRate = kRates[(b(2) >> 2) & 3];
    h.channelMode = b(3) >> 6; // 3 = mono
    const int padding = (b(2) >> 1) & 1;
    h.valid = h.kilobits > 0 && h.sampleRate > 0;
    // A frame carries 1152 samples, hence 1152 / 8 * 1000 = 144000. At 160 kilobits and 44100 Hz
    // that is 522 bytes, or 523 with padding.
    if (h.valid)
        h.length = 144000 * h.kilobits / h.sampleRate + padding;
    return h;
}

TEST(ShowMusic, TheMp3IsAnUnbrokenRunOfStereoFramesAt44100HzAndAtLeast160Kbits)
{
    TempFolder folder;
    const std::string path = folder.file("music.mp3");
    ASSERT_TRUE(writeMusicMp3(showMusicPlan(100), path));
    const std::string bytes = readFile(path);
    ASSERT_FALSE(bytes.empty());

    size_t at = 0, frames = 0;
    while (at < bytes.size()) {
        const FrameHeader h = frameAt(bytes, at);
        // Must be fatal: an invalid header has length 0, and the walk would never move on.
        ASSERT_TRUE(h.valid) << "frame " << frames << " at byte " << at;
        EXPECT_EQ(h.version, 3);
        EXPECT_EQ(h.layer, 1);
        EXPECT_EQ(h.sampleRate, 44100);
        EXPECT_NE(h.channelMode, 3) << "stereo";
        EXPECT_GE(h.kilobits, 160);
        at += h.length;
        ++frames;
    }
    // A truncated last frame would carry `at` beyond the end.
    EXPECT_EQ(at, bytes.size()) << "the last frame ends the file";
    // 100 ticks are 220500 samples, 192 frames of 1152, plus the tag frame and the encoder's delay.
    EXPECT_GE(frames, 192u);
    EXPECT_LE(frames, 196u);
}

TEST(ShowMusic, AFileThatCannotBeWrittenIsReported)
{
    EXPECT_FALSE(writeMusicMp3(showMusicPlan(10), "/nonexistent-folder/music.mp3"));
}

} // namespace
