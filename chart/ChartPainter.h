#pragma once
// Draws a chart's picture through the graphics device: its rectangles as coloured triangles from
// one dynamic vertex buffer, its labels with a font atlas. The device's states are recorded
// before drawing and given back after, so whatever draws next finds them as it left them.

#include "chart/ChartLayout.h"
#include "platform/gfx/Device.h"

#include <cstdint>
#include <memory>

class FontAtlas;

class ChartPainter {
public:
    ChartPainter();
    ~ChartPainter();
    ChartPainter(const ChartPainter&) = delete;
    ChartPainter& operator=(const ChartPainter&) = delete;

    // Makes the font at that height in points and the vertex buffer. False when either cannot be
    // made.
    bool create(gfx::Device* device, int32_t fontPoints);

    // The font's measures in pixels: its line, and a character's width on average.
    int32_t textHeight() const { return textHeight_; }
    float characterWidth() const { return characterWidth_; }

    // Draws the picture over the render target, inside a scene of its own.
    void draw(const ChartPicture& picture);

    // Lets go of the font and the vertex buffer, while their device still exists.
    void release();

private:
    void drawRects(const std::vector<ChartRect>& rects);

    gfx::Device* device_ = nullptr;
    std::unique_ptr<FontAtlas> font_;
    gfx::VertexBuffer* vertices_ = nullptr;
    gfx::StateBlock savedStates_ = 0;
    gfx::StateBlock drawingStates_ = 0;
    int32_t textHeight_ = 0;
    float characterWidth_ = 0.0f;
};
