#pragma once
// The loading font: a font atlas the program renders itself into a texture when it starts, used
// by the loading pass to draw its progress figure. The characters from blank to "~" are drawn
// white on black by the font rasteriser, packed row by row into a 16-bit texture whose texels are
// white with the glyph's brightness as a 4-bit alpha, and drawn from one dynamic vertex buffer,
// up to 50 characters per draw call, between a state block that sets the drawing states and one
// that gives the caller's states back. The atlas goes before its device: its state blocks are
// the device's.

#include "platform/gfx/Device.h"

#include <cstdint>

class FontAtlas {
public:
    static constexpr int firstCharacter = 32;
    static constexpr int lastCharacter = 126;
    static constexpr uint32_t flagBold = 1;
    static constexpr uint32_t flagItalic = 2;
    static constexpr uint32_t flagFiltered = 4;    // drawFontText: linear filtering
    static constexpr uint32_t vertexCapacity = 300;

    FontAtlas() = default;
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;
    ~FontAtlas();

    // Remembers the face name, the height in points and the flags (bit 0 bold, bit 1 italic).
    void createFontAtlas(const char* faceName, int32_t height, uint32_t flags);
    // Chooses the texture size, renders the characters and fills the texture.
    gfx::Result buildFontAtlas(gfx::Device* device);
    // Makes the vertex buffer and records the two state blocks.
    gfx::Result createFontBuffers();
    // Draws a string at pixel (x, y) in colour 0xAARRGGBB. A line feed returns to x one line
    // down; other characters below 32, 127 and bytes of 128 and more draw nothing.
    gfx::Result drawFontText(float x, float y, uint32_t color, const char* text, uint32_t flags);

    // The side of the square atlas for a height: 1024 above 40, 512 above 20, else 256.
    static uint32_t atlasSideFor(int32_t height);

    uint32_t textureWidth() const { return textureWidth_; }
    uint32_t textureHeight() const { return textureHeight_; }
    float textureScale() const { return textureScale_; }
    gfx::Texture* texture() const { return texture_; }
    // Left, top, right, bottom texture coordinates of a character from 32 to 126.
    const float* glyph(int character) const { return glyphs_[character - firstCharacter]; }

private:
    void releaseResources();
    void deleteStateBlocks();

    char faceName_[80] = {};
    int32_t height_ = 0;
    uint32_t flags_ = 0;
    gfx::Device* device_ = nullptr;
    gfx::Texture* texture_ = nullptr;
    gfx::VertexBuffer* vertexBuffer_ = nullptr;
    uint32_t textureWidth_ = 0;
    uint32_t textureHeight_ = 0;
    float textureScale_ = 1.0f;
    float glyphs_[lastCharacter - firstCharacter + 1][4] = {};
    gfx::StateBlock savedStates_ = 0;
    gfx::StateBlock drawingStates_ = 0;
    bool haveStateBlocks_ = false;
};
