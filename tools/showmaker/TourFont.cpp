/*
 * Turns a table of letter shapes drawn in text into the tour's bitmap font: a picture with its
 * alpha, and the keymap that tells where each character sits in it. Both results are built by
 * separate calls that share no stored state. They agree because each works out the same cell
 * layout from the same glyph table, and cell i belongs to glyph i. A change to the layout or the
 * table therefore reaches picture and keymap together, and both files must be written again.
 */
#include "tools/showmaker/TourFont.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace showmaker {

namespace {

// One character's shape, seven rows from top to bottom. The width is measured on the first row
// alone and then used to index the others, so a shorter row would be read past its end.
struct Glyph {
    char character;
    const char* rows[7];    // '#' lit, '.' not; every row of a glyph has the same width
};

// clang-format off
const Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {' ', {"...", "...", "...", "...", "...", "...", "..."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'.', {".", ".", ".", ".", ".", ".", "#"}},
    {',', {"..", "..", "..", "..", "..", ".#", "#."}},
    {':', {".", "#", ".", ".", ".", "#", "."}},
    {'!', {"#", "#", "#", "#", "#", ".", "#"}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'-', {"....", "....", "....", "####", "....", "....", "...."}},
    {'\'', {"#", "#", ".", ".", ".", ".", "."}},
    {'(', {"..#", ".#.", "#..", "#..", "#..", ".#.", "..#"}},
    {')', {"#..", ".#.", "..#", "..#", "..#", ".#.", "#.."}},
    {'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'=', {"....", "....", "####", "....", "####", "....", "...."}},
    {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
};
// clang-format on

int glyphWidth(const Glyph& glyph) { return static_cast<int>(std::char_traits<char>::length(glyph.rows[0])); }

// A glyph's place in the texture, its top left corner and width. The height is not kept because
// every cell is kFontCellHeight tall.
struct Cell {
    int x = 0, y = 0, width = 0;   // texels
};

// Cells laid out left to right in rows of kFontCellHeight texels.
std::vector<Cell> layOutCells()
{
    std::vector<Cell> cells;
    int x = 0;
    int y = 0;
    for (const Glyph& glyph : kGlyphs) {
        // The extra pixel column holds the shadow of the rightmost column and so also parts
        // neighbouring letters. 'A' is 5 pixels wide and takes 6, 'I' is 3 and takes 4.
        const int width = (glyphWidth(glyph) + 1) * kFontTexelsPerPixel;
        // A cell is never split across rows: one that would cross the right edge starts the next
        // row, while one that ends exactly on the edge stays.
        if (x + width > kFontTextureSize) {
            x = 0;
            y += kFontCellHeight;
        }
        cells.push_back({x, y, width});
        x += width;
    }
    return cells;
}

// Pale gold at the letters' top to orange at their foot, one colour per pixel row.
Color letterColour(int row)
{
    // Row 0 gives 0, row 3 gives 0.5 and row 6 gives 1. The divisor must be a float, since integer
    // division would give 0 for every row but the last.
    return mix(Color{1.0f, 0.96f, 0.72f}, Color{1.0f, 0.5f, 0.12f}, row / 6.0f);
}

// Paints one glyph pixel as a square block of texels; left and top are texel positions, not glyph
// pixels.
void fillPixel(Image& image, int left, int top, Color colour)
{
    for (int y = 0; y < kFontTexelsPerPixel; ++y)
        for (int x = 0; x < kFontTexelsPerPixel; ++x)
            image.at(left + x, top + y) = colour;
}

} // namespace

// Draws each glyph into its cell, the letter in both images and the shadow in alpha alone. Eight
// pixel rows are drawn per glyph, so kFontCellHeight must cover 8 * kFontTexelsPerPixel or a
// shadow would run into the cells below.
FontPicture fontPicture()
{
    FontPicture font;
    const std::vector<Cell> cells = layOutCells();
    constexpr float kShadow = 0.55f;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Glyph& glyph = kGlyphs[i];
        const int width = glyphWidth(glyph);
        // Positions outside the glyph count as unlit. The loops below do ask for them (column -1,
        // column == width, row 7), so the range tests must come before the lookup.
        const auto lit = [&](int column, int row) {
            return column >= 0 && row >= 0 && column < width && row < 7 && glyph.rows[row][column] == '#';
        };
        // One pixel more each way than the letter: the shadow's column and row.
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column <= width; ++column) {
                const int left = cells[i].x + column * kFontTexelsPerPixel;
                const int top = cells[i].y + row * kFontTexelsPerPixel;
                // The letter is tested first, so it covers the shadow where they overlap. The
                // shadow is the glyph moved one pixel right and down: the dot of '.' at column 0,
                // row 6 casts its shadow at column 1, row 7.
                if (lit(column, row)) {
                    fillPixel(font.colour, left, top, letterColour(row));
                    fillPixel(font.alpha, left, top, grey(1.0f));
                } else if (lit(column - 1, row - 1)) {
                    fillPixel(font.alpha, left, top, grey(kShadow));    // black, half seen
                }
            }
    }
    return font;
}

// Writes a line with the texture's size and the line height, then one line per character with its
// x, y and width in texels. 'A' comes first, at 0 0, and 'B' follows at an x equal to the width of
// 'A'.
std::string fontKeymap()
{
    const std::vector<Cell> cells = layOutCells();
    std::string text;
    // Large enough for either format even with the longest int values: the header then needs 61
    // bytes with its terminator.
    char line[64];
    std::snprintf(line, sizeof line, "width %d height %d lineheight %d\n", kFontTextureSize, kFontTextureSize,
                  kFontCellHeight);
    text += line;
    const auto entry = [&](char character, const Cell& cell) {
        std::snprintf(line, sizeof line, "%c %d %d %d\n", character, cell.x, cell.y, cell.width);
        text += line;
    };
    for (size_t i = 0; i < cells.size(); ++i)
        entry(kGlyphs[i].character, cells[i]);
    // Small letters have no shapes of their own, so each gets a second entry pointing at its
    // capital's cell. Text in mixed case, such as the credits, is thus drawn in capitals.
    for (size_t i = 0; i < cells.size(); ++i)
        if (std::isupper(static_cast<unsigned char>(kGlyphs[i].character)))
            entry(static_cast<char>(std::tolower(static_cast<unsigned char>(kGlyphs[i].character))), cells[i]);
    return text;
}

} // namespace showmaker
