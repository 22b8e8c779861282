#pragma once
// Writes ProTracker modules (the 4-channel "M.K." MOD format): a title, 31 sample slots of 8-bit
// signed sound, an order list of up to 128 positions and patterns of 64 rows of four cells.
//
// Notes are given as semitones above C-1, the lowest note of the format's three octaves (0 to
// 35); the writer turns them into the Amiga periods that players expect. A sample plays at its
// natural pitch on C-2 (period 428, 8287 samples a second in the PAL timing players assume).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace showmaker {

constexpr int kModChannels = 4;
constexpr int kModRows = 64;
constexpr int kModSampleSlots = 31;
constexpr int kModNotes = 36;              // C-1 to B-3
constexpr int kModNoteC2 = 12;
constexpr double kModC2Rate = 8287.0;      // samples a second of a sample played on C-2

struct ModSample {
    std::string name;                      // at most 22 characters are kept
    std::vector<int8_t> data;              // an even number of bytes, at most 131070
    int volume = 64;                       // 0 to 64
    // The loop, in bytes from the start; a length of 0 plays the sample once.
    size_t loopStart = 0;
    size_t loopLength = 0;
};

struct ModCell {
    int note = -1;                         // semitones above C-1, or -1 for no note
    int sample = 0;                        // 1 to 31, or 0 to keep the channel's sample
    int effect = 0;                        // 0x0 to 0xF
    int parameter = 0;                     // 0x00 to 0xFF
};

using ModRow = std::array<ModCell, kModChannels>;
using ModPattern = std::array<ModRow, kModRows>;

struct ModSong {
    std::string title;                     // at most 20 characters are kept
    std::vector<ModSample> samples;        // at most 31; slot i + 1 in the cells
    std::vector<ModPattern> patterns;      // at most 64
    std::vector<int> order;                // 1 to 128 pattern indices
};

// The Amiga period of a note (0 to 35) at finetune 0.
int modPeriod(int note);

// The whole file. Values beyond the format's limits are clamped to them; samples, patterns and
// positions past the limits are left out.
std::vector<uint8_t> writeMod(const ModSong& song);

} // namespace showmaker
