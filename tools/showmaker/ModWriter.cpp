#include "tools/showmaker/ModWriter.h"

#include "platform/system/BigEndian.h"

#include <algorithm>

namespace showmaker {

namespace {

// The periods of C-1 to B-3 at finetune 0, as ProTracker's table has them.
constexpr int kPeriods[kModNotes] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

constexpr size_t kLargestSample = 2 * 0xFFFF;
constexpr int kLargestPatternCount = 64;
constexpr int kLargestOrder = 128;

void fixedText(sys::BigEndianWriter& out, const std::string& text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        out.u8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// Sample lengths and loops are counted in 16-bit words.
uint16_t words(size_t bytes) { return static_cast<uint16_t>(std::min(bytes, kLargestSample) / 2); }

void sampleHeader(sys::BigEndianWriter& out, const ModSample* sample)
{
    if (sample == nullptr) {
        fixedText(out, "", 22);
        out.u16(0);
        out.u8(0);
        out.u8(0);
        out.u16(0);
        out.u16(1);    // a loop of one word is the format's "no loop"
        return;
    }
    fixedText(out, sample->name, 22);
    out.u16(words(sample->data.size()));
    out.u8(0);        // finetune
    out.u8(static_cast<uint8_t>(std::clamp(sample->volume, 0, 64)));
    if (sample->loopLength >= 2) {
        out.u16(words(sample->loopStart));
        out.u16(words(sample->loopLength));
    } else {
        out.u16(0);
        out.u16(1);
    }
}

// A cell is four bytes: the sample number's high nibble and the period's top 4 bits, the period's
// low byte, the sample number's low nibble and the effect, the effect's parameter.
void cell(sys::BigEndianWriter& out, const ModCell& c)
{
    const int period = c.note >= 0 ? modPeriod(c.note) : 0;
    const int sample = std::clamp(c.sample, 0, kModSampleSlots);
    out.u8(static_cast<uint8_t>((sample & 0xF0) | ((period >> 8) & 0x0F)));
    out.u8(static_cast<uint8_t>(period & 0xFF));
    out.u8(static_cast<uint8_t>(((sample & 0x0F) << 4) | (c.effect & 0x0F)));
    out.u8(static_cast<uint8_t>(c.parameter & 0xFF));
}

} // namespace

int modPeriod(int note)
{
    return kPeriods[std::clamp(note, 0, kModNotes - 1)];
}

std::vector<uint8_t> writeMod(const ModSong& song)
{
    sys::BigEndianWriter out;
    fixedText(out, song.title, 20);
    for (int slot = 0; slot < kModSampleSlots; ++slot)
        sampleHeader(out, slot < static_cast<int>(song.samples.size()) ? &song.samples[slot] : nullptr);

    // Every position names a pattern the song holds; a song without patterns gets one empty one.
    const int patternCount = std::clamp(static_cast<int>(song.patterns.size()), 1, kLargestPatternCount);
    std::vector<int> order(song.order.begin(), song.order.begin() + std::min<size_t>(song.order.size(), kLargestOrder));
    if (order.empty())
        order.push_back(0);
    for (int& pattern : order)
        pattern = std::clamp(pattern, 0, patternCount - 1);
    out.u8(static_cast<uint8_t>(order.size()));
    out.u8(127);      // the restart byte that ProTracker writes
    for (int i = 0; i < kLargestOrder; ++i)
        out.u8(static_cast<uint8_t>(i < static_cast<int>(order.size()) ? order[i] : 0));
    out.tag("M.K.");

    // Players read as many patterns as the highest one the order list names.
    const int patternsStored = *std::max_element(order.begin(), order.end()) + 1;
    for (int p = 0; p < patternsStored; ++p)
        for (int row = 0; row < kModRows; ++row)
            for (int channel = 0; channel < kModChannels; ++channel)
                cell(out, p < static_cast<int>(song.patterns.size()) ? song.patterns[p][row][channel] : ModCell{});

    for (int slot = 0; slot < kModSampleSlots && slot < static_cast<int>(song.samples.size()); ++slot) {
        const std::vector<int8_t>& data = song.samples[slot].data;
        const size_t length = 2 * static_cast<size_t>(words(data.size()));
        for (size_t i = 0; i < length; ++i)
            out.u8(static_cast<uint8_t>(data[i]));
    }
    const std::string bytes = out.take();
    return {bytes.begin(), bytes.end()};
}

} // namespace showmaker
