#pragma once
// A font face for drawing characters into a 32-bit pixel buffer: found by family name through
// fontconfig (so "Arial" becomes a metric-compatible face where Arial itself is missing) and
// rendered with FreeType, anti-aliased, white on black. Each character occupies a cell as wide
// as its advance and as high as the face's line (ascent plus descent), like a character drawn
// with an opaque background at the top-left of its cell.

#include <cstdint>
#include <string>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace font {

struct CellSize {
    int width = 0;     // the advance, in pixels
    int height = 0;    // ascent plus descent, in pixels
};

// A caller's pixel buffer: 0x00RRGGBB pixels, rows `pitch` pixels apart, top row first.
struct PixelBuffer {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

class FontFace {
public:
    FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    // Opens the best match for the family at an em height of pixelHeight pixels. False when no
    // face can be found or loaded, or the height is not positive.
    bool open(const char* family, int pixelHeight, bool bold, bool italic);
    // Opens the first face of a font file (TrueType, OpenType, ...) at an em height of pixelHeight
    // pixels. False when the file is no font FreeType reads, or the height is not positive.
    bool openFile(const std::string& path, int pixelHeight);
    bool isOpen() const { return face_ != nullptr; }
    // The file the family resolved to (empty when closed).
    const std::string& file() const { return file_; }

    CellSize cellSize(unsigned char character) const;
    // The baseline's distance from the top of a cell, in pixels.
    int ascent() const { return ascent_; }
    // Fills the character's cell with black and draws the glyph in white (grey at its edges),
    // with the cell's top-left at (x, y). Everything outside the buffer is cut off.
    void drawCell(unsigned char character, int x, int y, PixelBuffer& buffer) const;

private:
    void close();
    bool openFace(const std::string& file, int index, int pixelHeight);

    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    std::string file_;
    int ascent_ = 0;
    int descent_ = 0;
};

}  // namespace font
