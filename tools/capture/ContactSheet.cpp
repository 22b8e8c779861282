/*
 * Builds one picture from small copies of selected frames while a capture runs. The constructor
 * fixes the number of tiles, the sheet's geometry and the first tick wanted. addFrame then
 * compares the tick it is given with nextTick_, and addTile shrinks the frame into its cell and
 * writes the label. nextTile_ and nextTick_ advance together, one tile and `every_` ticks at a
 * time, so frames must come in rising tick order.
 */
#include "tools/capture/ContactSheet.h"

#include "platform/font/FontFace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int MaxColumns = 8;
constexpr int MaxTileWidth = 160;
constexpr int LabelHeight = 18;
constexpr int LabelPixels = 12;

// Rounds up by integer division: value 10 and step 4 give 13 / 4 = 3, so 12. The step must not be
// zero.
int64_t firstMultipleAtOrAfter(int64_t value, int64_t step)
{
    return (value + step - 1) / step * step;
}

}  // namespace

int64_t sheetTileCount(int32_t from, int32_t to, int32_t every)
{
    if (to <= from || every <= 0)
        return 0;
    const int64_t first = firstMultipleAtOrAfter(from, every);
    // Counts back from to - 1 because `to` is exclusive: from 10 to 25 every 5 gives first 10 and
    // (24 - 10) / 5 + 1 = 3, for the ticks 10, 15 and 20.
    return first >= to ? 0 : (static_cast<int64_t>(to) - 1 - first) / every + 1;
}

SheetLayout sheetLayout(int64_t tiles, int frameWidth, int frameHeight)
{
    SheetLayout layout;
    if (tiles <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return layout;
    // Ten tiles of a 1920x1080 frame give 8 columns and (10 + 7) / 8 = 2 rows of 160x90 tiles, and
    // with the label bands a sheet of 1280x216.
    layout.columns = static_cast<int>(std::min<int64_t>(tiles, MaxColumns));
    layout.rows = static_cast<int>((tiles + MaxColumns - 1) / MaxColumns);
    layout.tileWidth = std::min(frameWidth, MaxTileWidth);
    layout.tileHeight = std::max(1, static_cast<int>(static_cast<int64_t>(frameHeight) * layout.tileWidth / frameWidth));
    layout.labelHeight = LabelHeight;
    layout.width = layout.columns * layout.tileWidth;
    layout.height = layout.rows * (layout.tileHeight + layout.labelHeight);
    return layout;
}

ContactSheet::ContactSheet(int32_t from, int32_t to, int32_t every, int frameWidth, int frameHeight)
    : every_(every)
{
    tiles_ = sheetTileCount(from, to, every);
    layout_ = sheetLayout(tiles_, frameWidth, frameHeight);
    sheet_.resize(layout_.width, layout_.height);
    nextTick_ = firstMultipleAtOrAfter(from, every);
    font_ = std::make_unique<font::FontFace>();
    if (!font_->open("Sans", LabelPixels, false, false))
        font_.reset();    // the sheet is still made, without its ticks
}

ContactSheet::~ContactSheet() = default;

void ContactSheet::addFrame(const FrameImage& frame, double tick)
{
    // A frame rate below one frame per `every` ticks gives one frame to several tiles.
    while (nextTile_ < tiles_ && tick >= static_cast<double>(nextTick_))
        addTile(frame, tick);
}

void ContactSheet::addTile(const FrameImage& frame, double tick)
{
    const int column = static_cast<int>(nextTile_ % MaxColumns);
    const int row = static_cast<int>(nextTile_ / MaxColumns);
    placeTile(frame, column, row);
    // The label shows the tick of the frame itself, which can be later than the multiple the tile
    // stands for.
    char label[32];
    if (tick == std::floor(tick))
        std::snprintf(label, sizeof label, "%.0f", tick);
    else
        std::snprintf(label, sizeof label, "%.2f", tick);
    writeLabel(label, column, row);
    ++nextTile_;
    nextTick_ += every_;
}

void ContactSheet::placeTile(const FrameImage& frame, int column, int row)
{
    const int left = column * layout_.tileWidth;
    const int top = row * (layout_.tileHeight + layout_.labelHeight);
    for (int y = 0; y < layout_.tileHeight; ++y) {
        const int y0 = static_cast<int>(static_cast<int64_t>(y) * frame.height / layout_.tileHeight);
        // Each output pixel averages the block [x0, x1) by [y0, y1) of the frame; taking at least
        // one row and one column keeps `count` from being zero.
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * frame.height / layout_.tileHeight));
        for (int x = 0; x < layout_.tileWidth; ++x) {
            const int x0 = static_cast<int>(static_cast<int64_t>(x) * frame.width / layout_.tileWidth);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * frame.width / layout_.tileWidth));
            uint32_t sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += frame.pixel(sx, sy)[c];
            const uint32_t count = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            uint8_t* out = sheet_.pixel(left + x, top + y);
            // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2) / 4
            // = 2, not 1.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
    }
}

void ContactSheet::writeLabel(const std::string& text, int column, int row)
{
    if (!font_)
        return;
    // The text is drawn into a separate band of 32-bit pixels, zero to begin with, and then
    // unpacked into the sheet's three bytes a pixel.
    std::vector<uint32_t> band(static_cast<size_t>(layout_.tileWidth) * layout_.labelHeight, 0);
    font::PixelBuffer buffer;
    buffer.pixels = band.data();
    buffer.width = layout_.tileWidth;
    buffer.height = layout_.labelHeight;
    buffer.pitch = layout_.tileWidth;
    int x = 3;
    for (const char character : text) {
        const auto code = static_cast<unsigned char>(character);
        font_->drawCell(code, x, 2, buffer);
        x += font_->cellSize(code).width;
    }
    const int left = column * layout_.tileWidth;
    const int top = row * (layout_.tileHeight + layout_.labelHeight) + layout_.tileHeight;
    for (int y = 0; y < layout_.labelHeight; ++y)
        for (int bx = 0; bx < layout_.tileWidth; ++bx) {
            const uint32_t value = band[static_cast<size_t>(y) * layout_.tileWidth + bx];
            uint8_t* out = sheet_.pixel(left + bx, top + y);
            out[0] = static_cast<uint8_t>(value >> 16);
            out[1] = static_cast<uint8_t>(value >> 8);
            out[2] = static_cast<uint8_t>(value);
        }
}
