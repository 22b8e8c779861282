/*
 * Loads one font face at one pixel height and paints single characters into a caller's pixel
 * buffer. open looks the file up with matchFace while openFile takes a path; both drop the
 * previous face first and end in openFace, which fixes the line's ascent and descent. cellSize and
 * drawCell then load glyphs into the one glyph slot of the face, so each load replaces the last,
 * even though both methods are const.
 */
#include "platform/font/FontFace.h"

#include "platform/font/FaceMatch.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstddef>
#include <cmath>

namespace font {

namespace {

// Rounds 26.6 fixed point, 64 units a pixel, to the nearest pixel: 95 gives 1 and 100 gives 2.
int roundedPixels(FT_Pos value26dot6)
{
    return static_cast<int>((value26dot6 + 32) >> 6);
}

}  // namespace

FontFace::~FontFace()
{
    close();
}

// The face goes before the library it was made from. The pointers are cleared, so closing twice
// does no harm.
void FontFace::close()
{
    if (face_)
        FT_Done_Face(face_);
    if (library_)
        FT_Done_FreeType(library_);
    face_ = nullptr;
    library_ = nullptr;
    file_.clear();
}

bool FontFace::open(const char* family, int pixelHeight, bool bold, bool italic)
{
    close();
    std::string file;
    int index = 0;
    if (!family || pixelHeight <= 0 || !matchFace(family, bold, italic, file, index))
        return false;
    return openFace(file, index, pixelHeight);
}

bool FontFace::openFile(const std::string& path, int pixelHeight)
{
    close();
    return pixelHeight > 0 && openFace(path, 0, pixelHeight);
}

bool FontFace::openFace(const std::string& file, int index, int pixelHeight)
{
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        return false;
    }
    if (FT_New_Face(library_, file.c_str(), index, &face_) != 0 || FT_Set_Pixel_Sizes(face_, 0, pixelHeight) != 0) {
        if (face_)
            FT_Done_Face(face_);
        face_ = nullptr;
        close();
        return false;
    }
    file_ = file;
    // The line is the face's Windows ascent and descent when it has them, as the face's own
    // metrics for screen text; otherwise FreeType's scaled ascender and descender.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    // With 2048 units to the em, a Windows ascent of 1854 and descent of 434 at 16 pixels give 14
    // and 3, so a line of 17 pixels, higher than the em.
    if (os2 && face_->units_per_EM > 0 && os2->usWinAscent + os2->usWinDescent > 0) {
        const double scale = double(pixelHeight) / face_->units_per_EM;
        ascent_ = static_cast<int>(std::lround(os2->usWinAscent * scale));
        descent_ = static_cast<int>(std::lround(os2->usWinDescent * scale));
    } else {
        ascent_ = roundedPixels(face_->size->metrics.ascender);
        // FreeType gives the descender as negative below the baseline; descent_ is kept positive
        // so that the two add up to the line height.
        descent_ = -roundedPixels(face_->size->metrics.descender);
    }
    return true;
}

CellSize FontFace::cellSize(unsigned char character) const
{
    CellSize cell;
    if (!face_)
        return cell;
    cell.height = ascent_ + descent_;
    // A character that fails to load keeps width 0 but still has the line's height.
    if (FT_Load_Char(face_, character, FT_LOAD_DEFAULT) == 0)
        cell.width = std::max(0, roundedPixels(face_->glyph->advance.x));
    return cell;
}

void FontFace::drawCell(unsigned char character, int x, int y, PixelBuffer& buffer) const
{
    if (!face_ || !buffer.pixels)
        return;
    // Must come before the rendering load below, since it loads into the same glyph slot.
    const CellSize cell = cellSize(character);
    // Clamping both ends leaves an empty range for a cell wholly outside: x = -3 with width 10
    // clears columns 0 to 6.
    const auto clipX = [&](int v) { return std::clamp(v, 0, buffer.width); };
    const auto clipY = [&](int v) { return std::clamp(v, 0, buffer.height); };
    for (int row = clipY(y); row < clipY(y + cell.height); ++row) {
        for (int column = clipX(x); column < clipX(x + cell.width); ++column)
            buffer.pixels[ptrdiff_t(row) * buffer.pitch + column] = 0;
    }
    if (FT_Load_Char(face_, character, FT_LOAD_RENDER) != 0)
        return;
    const FT_Bitmap& bitmap = face_->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !bitmap.buffer)
        return;
    const int left = x + face_->glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline: with y 10, ascent 14 and bitmap_top 12, the
    // glyph's first row is 12.
    const int top = y + ascent_ - face_->glyph->bitmap_top;
    for (int row = 0; row < int(bitmap.rows); ++row) {
        const int py = top + row;
        if (py < 0 || py >= buffer.height)
            continue;
        const unsigned char* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
        for (int column = 0; column < int(bitmap.width); ++column) {
            const int px = left + column;
            if (px < 0 || px >= buffer.width)
                continue;
            const uint32_t level = source[column];
            uint32_t& pixel = buffer.pixels[ptrdiff_t(py) * buffer.pitch + px];
            // The glyph may reach beyond its cell, so the brighter value stays and a faint edge
            // does not darken a neighbour already drawn. The low byte stands for the whole pixel,
            // as greys have equal channels.
            if (level > (pixel & 0xFF))
                pixel = level * 0x010101u;
        }
    }
}

}  // namespace font
