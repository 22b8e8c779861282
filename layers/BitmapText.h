#pragma once
// Timeline text: one line set from a keymap's font picture, every glyph its own picture rectangle.
// Glyphs are h screen heights high and k x advance screen widths wide, where
// k = (texture width x h) / (texture height x line height) x 0.75 keeps the cells' proportions
// on a 4:3 screen. There is no line breaking and no kerning; control characters are ordinary
// characters with whatever advance the keymap gives them.

#include "layers/Keymap.h"

// Draws `text` from (leftX, topY) with character height `height` (a fraction of the screen
// height) and the opacity as alpha. Characters wholly left of the screen move the pen without
// being drawn; the line stops at the first character starting past the right edge. A keymap
// without a font picture draws nothing. The font picture keeps the last glyph's cell as its
// texture rectangle.
void drawBitmapText(const Keymap& keymap, double leftX, double topY, double height, double opacity, const char* text);

// The width factor k of a keymap at a character height.
double textWidthFactor(const Keymap& keymap, double height);
