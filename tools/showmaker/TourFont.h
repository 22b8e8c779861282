#pragma once
// The tour's bitmap font: our own 5 x 7 pixel letters, digits and punctuation, drawn four texels
// to a pixel into a 256 x 256 font picture with an alpha channel, and the keymap file that says
// where each character's cell lies in it. Cells are 32 texels high and as wide as their letter
// plus one blank pixel column; a soft shadow falls into that column and the row below the letter.
// Lower-case letters share the cells of their capitals.

#include "tools/showmaker/Image.h"

#include <string>

namespace showmaker {

constexpr int kFontTextureSize = 256;
constexpr int kFontTexelsPerPixel = 4;
constexpr int kFontCellHeight = 32;

struct FontPicture {
    Image colour{kFontTextureSize, kFontTextureSize};
    Image alpha{kFontTextureSize, kFontTextureSize};   // red is the opacity
};

FontPicture fontPicture();

// The keymap file's text: the header, then one line per character.
std::string fontKeymap();

} // namespace showmaker
