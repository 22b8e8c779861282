/*
 * Turns a font file and a few options into a square RGBA picture and the text of its keymap. Once
 * the options are parsed, makeFontSheet measures each character, packs the cells into a square
 * that doubles until they fit, collects the glyphs' coverage, and only then colours it and adds
 * the outline. The same packed cells place the pixels and supply the keymap's lines, which is what
 * keeps picture and text in step. runFont writes the two results to disk.
 */
#include "tools/font/FontSheet.h"

#include "app/options/Version.h"
#include "platform/font/FontFace.h"
#include "platform/image/PngWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>

namespace {

constexpr int cellGap = 1;          // texels between cells, so that filtering never mixes them

// The position stays 0, 0 until packCells sets it. Width and height already include the outline on
// both sides, so packing and the keymap need not know about it.
struct Cell {
    unsigned char character;
    int x = 0, y = 0, width = 0, height = 0;
};

// The whole text must be the number: "12px" stops at the p and is refused, as is a leading blank
// or plus sign. A number outside low to high is refused too, but it has by then been stored in
// value, so callers must not use value after false.
bool readNumber(const std::string& text, int low, int high, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// The characters to render, each once, in byte order; control characters have no glyph.
std::string charactersOf(const std::string& wanted)
{
    std::string characters;
    if (wanted.empty()) {
        for (int c = 32; c <= 126; ++c)
            characters += static_cast<char>(c);
        return characters;
    }
    // The bytes are read as unsigned so that those from 128 up pass the test against 32 where char
    // is signed. The text is taken byte by byte, so a character of several bytes in UTF-8 counts
    // as several characters.
    for (unsigned char c : wanted)
        if (c >= 32 && c != 127 && characters.find(static_cast<char>(c)) == std::string::npos)
            characters += static_cast<char>(c);
    // Sorting puts a blank, the lowest character kept, at the front; keymapText looks for it only
    // there.
    std::sort(characters.begin(), characters.end(),
              [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
    return characters;
}

// Places the cells in rows across a square of the given side; false when they do not fit.
bool packCells(std::vector<Cell>& cells, int side)
{
    int x = 0, y = 0, rowHeight = 0;
    for (Cell& cell : cells) {
        if (cell.width > side)
            return false;
        // A cell that would cross the right edge starts a new row below the tallest cell of this
        // one. With a side of 64 and cells 20 wide, three stand at 0, 21 and 42; the fourth would
        // start at 63 and end at 83, so it wraps. The gap after a row's last cell may pass the
        // edge, since only the cell itself is tested.
        if (x + cell.width > side) {
            x = 0;
            y += rowHeight + cellGap;
            rowHeight = 0;
        }
        cell.x = x;
        cell.y = y;
        x += cell.width + cellGap;
        rowHeight = std::max(rowHeight, cell.height);
        if (y + cell.height > side)
            return false;
    }
    return true;
}

// The keymap's lines: the header, then one line per cell. A line that starts with a blank defines
// the blank, but the header's white space is skipped up to the first entry, so the blank never
// comes first.
std::string keymapText(const std::vector<Cell>& cells, int side, int lineHeight)
{
    std::vector<const Cell*> order;
    for (const Cell& cell : cells)
        order.push_back(&cell);
    // Only the order of the lines changes: the pointers are swapped, while each cell keeps its
    // place in the picture.
    if (order.size() > 1 && order[0]->character == ' ')
        std::swap(order[0], order[1]);
    std::string text = "width " + std::to_string(side) + " height " + std::to_string(side) + " lineheight " +
                       std::to_string(lineHeight) + "\n";
    for (const Cell* cell : order) {
        text += static_cast<char>(cell->character);
        text += " " + std::to_string(cell->x) + " " + std::to_string(cell->y) + " " + std::to_string(cell->width) +
                "\n";
    }
    return text;
}

}  // namespace

// Options and positional arguments may be mixed, and the three positional ones are judged only
// after the loop. A request for help or the version ends parsing at once with true and leaves the
// font's fields unchecked, so callers must test those two flags before making a font.
bool parseFontOptions(const std::vector<std::string>& arguments, FontSheetOptions& options, std::string& error)
{
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (readHelpOrVersion(argument, options.help, options.version))
            return true;
        const bool takesValue = argument == "--chars" || argument == "--outline" || argument == "--colour";
        // Checked before any branch steps i on to the value, so that arguments[++i] stays within
        // the list.
        if (takesValue && i + 1 >= arguments.size()) {
            error = argument + " needs a value";
            return false;
        }
        if (argument == "--chars") {
            options.characters = arguments[++i];
        } else if (argument == "--outline") {
            if (!readNumber(arguments[++i], 0, 64, options.outline)) {
                error = "--outline takes a whole number of pixels from 0 to 64, not " + arguments[i];
                return false;
            }
        } else if (argument == "--colour") {
            const std::string& value = arguments[++i];
            unsigned colour = 0;
            const auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), colour, 16);
            // The length test refuses short forms such as FFF, which would parse as a number. The
            // end test refuses 0xFFFF, which has six characters but stops being a number at the x.
            if (value.size() != 6 || failed != std::errc() || end != value.data() + value.size()) {
                error = "--colour takes RRGGBB in hexadecimal, not " + value;
                return false;
            }
            options.colour = colour;
        } else if (argument.starts_with("--")) {
            error = "unknown option " + argument + " (see --help)";
            return false;
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 3) {
        error = "give the font file, its height in pixels and the name to write (see --help)";
        return false;
    }
    options.fontFile = positional[0];
    if (!readNumber(positional[1], 4, 512, options.pixels)) {
        error = "the height takes a whole number of pixels from 4 to 512, not " + positional[1];
        return false;
    }
    options.name = positional[2];
    return true;
}

const char* fontHelpText()
{
    return "usage: sarvelin-font [--chars TEXT] [--outline N] [--colour RRGGBB] FONTFILE PIXELS NAME\n"
           "\n"
           "Renders the characters of a TrueType or OpenType font at PIXELS pixels (the em height)\n"
           "into a font picture NAME.png, whose alpha is the glyphs' coverage, and the keymap\n"
           "NAME.txt that says where each character lies in it. A script uses them as\n"
           "\n"
           "  loadpica NAME data\\NAME.png\n"
           "  loadkeymap NAME data\\NAME.txt\n"
           "  setfont NAME NAME\n"
           "\n"
           "  --chars TEXT      these characters instead of the printable ASCII ones\n"
           "  --outline N       a black outline N pixels wide around every glyph\n"
           "  --colour RRGGBB   the glyphs' colour (default FFFFFF, white)\n"
           "  --help            show this text\n"
           "  --version         show the version\n"
           "\n"
           "Exit status 1, with the reason, when the options are wrong, the font cannot be read or the\n"
           "files cannot be written.\n";
}

// The sheet is filled only after the font has opened and its cells have been packed, so those
// failures leave it untouched.
bool makeFontSheet(const FontSheetOptions& options, FontSheet& sheet, std::string& reason)
{
    font::FontFace face;
    if (!face.openFile(options.fontFile, options.pixels)) {
        reason = options.fontFile + ": not a font FreeType can read";
        return false;
    }
    // A broken font can give its lines no height (an ascent below its descent).
    if (const int height = face.cellSize(' ').height; height <= 0) {
        reason = options.fontFile + ": its lines are " + std::to_string(height) + " pixels high at " +
                 std::to_string(options.pixels) + " pixels (its ascent and descent): not a font that can be drawn";
        return false;
    }
    // Room for the outline on both sides: an outline of 2 makes each cell 4 pixels wider and
    // higher.
    const int grow = 2 * options.outline;
    std::vector<Cell> cells;
    for (char c : charactersOf(options.characters)) {
        const font::CellSize size = face.cellSize(static_cast<unsigned char>(c));
        // A character without an advance still gets a cell at least one pixel wide.
        cells.push_back({static_cast<unsigned char>(c), 0, 0, std::max(1, size.width) + grow, size.height + grow});
    }
    // Tries 64, 128, 256 and so on. Each try places the cells afresh from the top left, so what a
    // failed one leaves behind does not matter. If even the largest side fails, the last doubling
    // takes side past the limit, which is how the test below knows.
    int side = 64;
    while (side <= options.largestSheet && !packCells(cells, side))
        side *= 2;
    if (side > options.largestSheet) {
        const std::string largest = std::to_string(options.largestSheet);
        reason = "the characters do not fit a font picture of " + largest + " x " + largest +
                 " pixels: choose a smaller height";
        return false;
    }

    // The glyphs' coverage, each drawn alone into its cell (ink beyond the advance is cut off).
    std::vector<uint8_t> coverage(static_cast<size_t>(side) * side, 0);
    for (const Cell& cell : cells) {
        // A buffer of the cell's own size keeps one glyph's ink out of its neighbours' cells.
        std::vector<uint32_t> pixels(static_cast<size_t>(cell.width) * cell.height, 0);
        font::PixelBuffer buffer{pixels.data(), cell.width, cell.height, cell.width};
        face.drawCell(cell.character, options.outline, options.outline, buffer);
        for (int y = 0; y < cell.height; ++y)
            for (int x = 0; x < cell.width; ++x)
                coverage[static_cast<size_t>(cell.y + y) * side + cell.x + x] =
                    static_cast<uint8_t>(pixels[static_cast<size_t>(y) * cell.width + x] & 0xFF);
    }

    sheet.size = side;
    sheet.rgba.assign(static_cast<size_t>(side) * side * 4, 0);
    // Shifts bind tighter than the mask: FF8000 gives red 255, green 128 and blue 0.
    const uint8_t red = options.colour >> 16 & 0xFF, green = options.colour >> 8 & 0xFF, blue = options.colour & 0xFF;
    const int n = options.outline;
    for (const Cell& cell : cells)
        for (int y = cell.y; y < cell.y + cell.height; ++y)
            for (int x = cell.x; x < cell.x + cell.width; ++x) {
                // Coverage is only read in this pass and the colours go to another array, so
                // pixels already outlined never widen the outline of later ones.
                const int glyph = coverage[static_cast<size_t>(y) * side + x];
                // The outline: the most coverage within n pixels, inside the cell.
                int around = glyph;
                for (int dy = -n; dy <= n; ++dy)
                    for (int dx = -n; dx <= n; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        // The first test makes the outline round: with n = 2 the offset (2, 0)
                        // counts, as 4 <= 4, but (2, 1) does not, as 5 > 4. The others keep the
                        // search inside the cell, since the next cell's ink is just one texel
                        // beyond.
                        if (dx * dx + dy * dy <= n * n && sx >= cell.x && sx < cell.x + cell.width && sy >= cell.y &&
                            sy < cell.y + cell.height)
                            around = std::max(around, static_cast<int>(coverage[static_cast<size_t>(sy) * side + sx]));
                    }
                uint8_t* pixel = &sheet.rgba[(static_cast<size_t>(y) * side + x) * 4];
                // The glyph's colour over the black outline, with the outline's coverage as alpha.
                const int share = around > 0 ? glyph * 255 / around : 255;
                pixel[0] = static_cast<uint8_t>(red * share / 255);
                pixel[1] = static_cast<uint8_t>(green * share / 255);
                pixel[2] = static_cast<uint8_t>(blue * share / 255);
                pixel[3] = static_cast<uint8_t>(around);
            }
    const int lineHeight = cells.empty() ? 0 : cells.front().height;
    sheet.keymap = keymapText(cells, side, lineHeight);
    return true;
}

// The picture is written before the keymap, so a failure at the keymap leaves the new picture in
// place.
int runFont(const FontSheetOptions& options, std::FILE* errors)
{
    FontSheet sheet;
    std::string reason;
    if (!makeFontSheet(options, sheet, reason)) {
        std::fprintf(errors, "sarvelin-font: %s\n", reason.c_str());
        return 1;
    }
    image::PngPixels pixels{sheet.size, sheet.size, 4, sheet.rgba.data(), static_cast<size_t>(sheet.size) * 4};
    if (!image::writePngFile(options.name + ".png", pixels, &reason)) {
        std::fprintf(errors, "sarvelin-font: %s\n", reason.c_str());
        return 1;
    }
    std::ofstream keymap(options.name + ".txt", std::ios::binary | std::ios::trunc);
    keymap << sheet.keymap;
    // This one test covers opening, writing and flushing, since a stream that failed earlier stays
    // failed.
    if (!keymap.flush()) {
        std::fprintf(errors, "sarvelin-font: cannot write %s.txt\n", options.name.c_str());
        return 1;
    }
    return 0;
}
