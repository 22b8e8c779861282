/*
 * Draws a line of text by moving a pen across the screen: each visible glyph points the one font
 * picture at its cell and is drawn before the next glyph changes it.
 */
#include "layers/BitmapText.h"

#include "layers/Picture.h"
#include "layers/PictureLayer.h"

double textWidthFactor(const Keymap& keymap, double height)
{
    // With a square texture, line height 16 and height 0.1, k is 0.0046875; an advance of 16 is
    // then 0.075 wide, which looks square at 4:3.
    return (keymap.textureWidth * height) / (keymap.textureHeight * keymap.lineHeight) * 0.75;
}

void drawBitmapText(const Keymap& keymap, double leftX, double topY, double height, double opacity, const char* text)
{
    Picture* font = keymap.fontPicture;
    if (!font || !font->device || !text)
        return;
    gfx::Device* device = font->device;
    device->setTextureStageState(0, gfx::StageState::MinFilter, gfx::FilterPoint);
    device->setTextureStageState(0, gfx::StageState::MagFilter, gfx::FilterPoint);

    const double k = textWidthFactor(keymap, height);
    double pen = leftX;
    for (const char* c = text; *c && pen <= 1; ++c) {
        // Where char is signed, bytes above 127 would otherwise index the tables negatively.
        const auto ch = static_cast<unsigned char>(*c);
        const double width = k * keymap.advance[ch];
        if (pen + width >= 0) {
            setTextureRectangle(*font, keymap.u[ch], keymap.v[ch], keymap.u[ch] + keymap.advance[ch],
                                keymap.v[ch] + keymap.lineHeight);
            drawPictureRect(*font, pen + width / 2, topY + height / 2, width, height, opacity);
        }
        pen += width;
    }

    device->setTextureStageState(0, gfx::StageState::MinFilter, gfx::FilterLinear);
    device->setTextureStageState(0, gfx::StageState::MagFilter, gfx::FilterLinear);
}
