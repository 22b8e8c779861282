// The module writer's bytes, and the tour's module as libopenmpt (the player's module library)
// reads and plays it.

#include "tools/showmaker/ModWriter.h"
#include "tools/showmaker/TourModule.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace showmaker;

// Title, 31 sample headers of 30 bytes, number of positions, restart byte, 128 order entries and
// the four-letter tag: 1084 bytes.
constexpr size_t kHeaderSize = 20 + 31 * 30 + 1 + 1 + 128 + 4;
// 64 rows of 4 channels with 4 bytes a cell: 1024 bytes.
constexpr size_t kPatternSize = 64 * 4 * 4;

// Builds a tiny song with known values and checks single bytes at fixed offsets, so a shifted
// field fails under its own description.
TEST(ModWriter, LaysOutTitleSamplesOrderPatternsAndSampleDataAsProTrackerDoes)
{
    ModSong song;
    song.title = "test";
    ModSample square;
    square.name = "square";
    // Eight signed bytes, one period of a square wave. The header counts them in words, hence 4,
    // both for the length and for the loop.
    square.data = {100, 100, 100, 100, -100, -100, -100, -100};
    square.volume = 40;
    square.loopLength = 8;
    song.samples.push_back(square);
    ModPattern pattern{};
    // 17 is 0x11. Its high nibble joins the period's high bits, 0x10 | 0x1 = 0x11, and its low
    // nibble joins the effect, 0x10 | 0xC = 0x1C.
    pattern[0][0] = {kModNoteC2, 17, 0xC, 0x20};    // sample 17: its high nibble goes with the period
    pattern[63][3] = {0, 1, 0, 0};                   // C-1, the last cell of the pattern
    song.patterns.push_back(pattern);
    // The pattern is played twice but stored once, so the size below counts one pattern: 1084 +
    // 1024 + 8 = 2116.
    song.order = {0, 0};

    const std::vector<uint8_t> bytes = writeMod(song);
    // Fatal on a mismatch, because the offsets below are read without further checks.
    ASSERT_EQ(bytes.size(), kHeaderSize + kPatternSize + 8);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "test");
    EXPECT_EQ(bytes[4], 0) << "the title is padded with zeros";

    struct Field {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // The first sample header starts at 20 and has a 22-byte name, which puts its length at 42.
    // The next header starts at 50, and the position count follows all 31 of them at 950.
    const Field fields[] = {
        {"first sample's name", 20, 's'},
        {"its length in words, high byte", 42, 0},
        {"its length in words, low byte", 43, 4},
        {"its finetune", 44, 0},
        {"its volume", 45, 40},
        {"its loop start", 47, 0},
        {"its loop length in words", 49, 4},
        {"an empty slot's length", 50 + 23, 0},
        {"an empty slot's loop length (one word: no loop)", 50 + 29, 1},
        {"positions", 950, 2},
        {"restart byte", 951, 127},
        {"second position", 953, 0},
        {"the cell's sample high nibble and period high bits (428 = 0x1AC)", kHeaderSize, 0x11},
        {"the cell's period low byte", kHeaderSize + 1, 0xAC},
        {"the cell's sample low nibble and effect", kHeaderSize + 2, 0x1C},
        {"the cell's effect parameter", kHeaderSize + 3, 0x20},
        {"the last cell's period high bits (856 = 0x358)", kHeaderSize + kPatternSize - 4, 0x03},
        {"the last cell's period low byte", kHeaderSize + kPatternSize - 3, 0x58},
        {"the last cell's sample", kHeaderSize + kPatternSize - 2, 0x10},
        {"the sample data's first byte", kHeaderSize + kPatternSize, 100},
        {"the sample data's last byte (-100)", kHeaderSize + kPatternSize + 7, 156},
    };
    for (const Field& field : fields)
        EXPECT_EQ(bytes[field.at], field.value) << field.what;
    // The tag comes after the order table: 952 + 128 = 1080.
    EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.");
}

TEST(ModWriter, NotesBecomeProTrackerPeriodsAndStayInItsThreeOctaves)
{
    struct Case {
        int note;
        int period;
    };
    // An octave up halves the period: 856 to 428, and 508 to 254. The last two rows lie outside
    // the range 0 to 35 and are held to its ends.
    const Case cases[] = {{0, 856}, {9, 508}, {kModNoteC2, 428}, {21, 254}, {35, 113}, {-1, 856}, {99, 113}};
    for (const Case& c : cases)
        EXPECT_EQ(modPeriod(c.note), c.period) << "note " << c.note;
}

// libopenmpt's strings are its own to free.
std::string taken(const char* text)
{
    // Copied before the library's string is freed; null becomes an empty string.
    std::string copy = text ? text : "";
    openmpt_free_string(text);
    return copy;
}

// An independent reader judges the module here, so a mistake shared by the writer and its own byte
// test would still show.
TEST(TourModule, LibopenmptPlaysItWithItsPatternsSamplesAndLength)
{
    const std::vector<uint8_t> bytes = writeMod(tourModule());
    int error = 0;
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                                nullptr, openmpt_error_func_ignore, nullptr, &error,
                                                                nullptr, nullptr);
    ASSERT_NE(module, nullptr) << "libopenmpt error " << error;
    EXPECT_EQ(taken(openmpt_module_get_metadata(module, "type")), "mod");
    EXPECT_EQ(taken(openmpt_module_get_metadata(module, "title")), "sarvelin tour");
    EXPECT_EQ(openmpt_module_get_num_channels(module), 4);
    EXPECT_EQ(openmpt_module_get_num_patterns(module), 4);
    EXPECT_EQ(openmpt_module_get_num_orders(module), kTourModulePositions);
    // Fatal, because the names of samples 0 to 5 are asked for next. More are allowed, as the
    // format has 31 slots.
    ASSERT_GE(openmpt_module_get_num_samples(module), 6);
    const char* const names[] = {"kick", "snare", "hat", "bass", "lead", "chord"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(taken(openmpt_module_get_sample_name(module, i)), names[i]);
    // 64 rows of 6 ticks at 125 beats a minute (50 ticks a second) for each position.
    EXPECT_NEAR(openmpt_module_get_duration_seconds(module), kTourModulePositions * kTourPatternSeconds, 0.01);
    // 384 ticks at 50 a second make 7.68 seconds a position.
    EXPECT_NEAR(kTourPatternSeconds, 64 * 6 / 50.0, 1e-9);

    // Its first two seconds (hats, bass and chords) and two seconds of the groove are heard.
    for (const double second : {0.0, 10.0}) {
        // Second 10 lies in the second position, which runs from 7.68 to 15.36.
        openmpt_module_set_position_seconds(module, second);
        // Two seconds of left and right values: 176400 numbers, which the call below counts as
        // 88200 pairs.
        std::vector<int16_t> sound(2 * 44100 * 2);
        ASSERT_EQ(openmpt_module_read_interleaved_stereo(module, 44100, sound.size() / 2, sound.data()), sound.size() / 2);
        double sum = 0.0;
        for (const int16_t s : sound)
            sum += double(s) * s;
        // The root mean square ignores sign, so a wave that swings evenly around zero still counts
        // as loud.
        EXPECT_GT(std::sqrt(sum / double(sound.size())), 1000.0) << "from " << second << " s";
    }
    openmpt_module_destroy(module);
}

} // namespace
