#pragma once
// The contact sheet: one small copy of the frame at every N-th tick of the capture, tiled left to
// right and top to bottom, each with its tick written in a band under it. A quick look at a whole
// show in one picture.
//
// A tile belongs to the first frame drawn at or after its tick (at frame rates that do not divide
// the tick exactly, that frame comes a fraction of a tick later). The small copies are area
// averages of the frame, so thin lines still show.

#include "media/FrameImage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace font {
class FontFace;
}

struct SheetLayout {
    int columns = 0;
    int rows = 0;
    int tileWidth = 0;      // the small frame's size
    int tileHeight = 0;
    int labelHeight = 0;    // the band under each small frame
    int width = 0;          // the whole sheet
    int height = 0;
};

// The tiles for the ticks from..to (exclusive) every `every` ticks: one for each multiple of
// `every` in the range.
int64_t sheetTileCount(int32_t from, int32_t to, int32_t every);

// At most eight small frames a row, each at most 160 pixels wide, in the frame's proportions.
SheetLayout sheetLayout(int64_t tiles, int frameWidth, int frameHeight);

class ContactSheet {
public:
    ContactSheet(int32_t from, int32_t to, int32_t every, int frameWidth, int frameHeight);
    ~ContactSheet();

    // Called with every frame in order; keeps the ones the sheet shows.
    void addFrame(const FrameImage& frame, double tick);

    const FrameImage& image() const { return sheet_; }
    const SheetLayout& layout() const { return layout_; }

private:
    void addTile(const FrameImage& frame, double tick);
    void placeTile(const FrameImage& frame, int column, int row);
    void writeLabel(const std::string& text, int column, int row);

    SheetLayout layout_;
    FrameImage sheet_;
    std::unique_ptr<font::FontFace> font_;
    int32_t every_;
    int64_t nextTile_ = 0;
    int64_t tiles_ = 0;
    int64_t nextTick_ = 0;
};
