#pragma once
// A bitmap font for the player made from a TrueType or OpenType font: each character rendered
// with FreeType into a cell as wide as its advance and as high as the face's line, the cells
// packed in rows into the smallest square picture (a power of two) that holds them, and the
// keymap that says where each cell lies. The picture is white (or the chosen colour) with the
// glyphs' coverage as its alpha, for loadpica; an outline of N pixels is drawn in black around
// every glyph, its cells grown by N on each side.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct FontSheetOptions {
    std::string fontFile;
    int pixels = 0;                 // the em height in pixels
    std::string name;               // NAME.png and NAME.txt are written
    std::string characters;         // empty: the printable ASCII characters
    int outline = 0;
    uint32_t colour = 0xFFFFFF;
    int largestSheet = 4096;        // the widest font picture made (a power of two)
    bool help = false;
    bool version = false;
};

// False, with the reason, for arguments that do not make a font.
bool parseFontOptions(const std::vector<std::string>& arguments, FontSheetOptions& options, std::string& error);

const char* fontHelpText();

struct FontSheet {
    int size = 0;                   // the picture is size x size pixels
    std::vector<uint8_t> rgba;      // size x size pixels, 4 bytes each, top row first
    std::string keymap;             // the keymap file's text
};

// Renders the sheet; false with the reason when the font cannot be opened or the cells do not
// fit a picture of 4096 x 4096.
bool makeFontSheet(const FontSheetOptions& options, FontSheet& sheet, std::string& reason);

// Writes NAME.png and NAME.txt; 0, or 1 with the reason on errors.
int runFont(const FontSheetOptions& options, std::FILE* errors);
