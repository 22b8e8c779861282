/*
 * Draws a ChartPicture with a font atlas, one dynamic vertex buffer and two recorded state blocks.
 * create comes first: it makes all of these and takes the text measures from the font, and draw
 * returns at once while there is no vertex buffer. draw saves the device's states, applies its
 * own, sends the rectangles through drawRects in batches, puts the states back and then has the
 * font draw the labels. release must run while the device still exists, and the destructor calls
 * it too.
 */
#include "chart/ChartPainter.h"

#include "layers/FontAtlas.h"

#include <algorithm>

namespace {

// The members must stay in the order rectVertexFormat implies: the position with its rhw, then the
// colour. Positions are already in screen pixels, so no transform is applied to them.
struct RectVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
};
constexpr uint32_t rectVertexFormat = gfx::FvfXyzRhw | gfx::FvfDiffuse;
constexpr uint32_t rectsPerDraw = 1024;

// Serves both state blocks, so it settles which states are saved as well as what they are set to.
// A state that drawing changes but that is not listed here would not be given back.
void recordDrawingStates(gfx::Device* device)
{
    using gfx::RenderState;
    using gfx::StageState;
    device->setTexture(0, nullptr);
    // With no depth test, the order of drawing alone decides what lies on top, as the picture's
    // order expects.
    device->setRenderState(RenderState::ZEnable, 0);
    device->setRenderState(RenderState::ZWriteEnable, 0);
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setRenderState(RenderState::SrcBlend, gfx::BlendSrcAlpha);
    device->setRenderState(RenderState::DestBlend, gfx::BlendInvSrcAlpha);
    device->setRenderState(RenderState::AlphaTestEnable, 0);
    device->setRenderState(RenderState::FillMode, gfx::FillSolid);
    device->setRenderState(RenderState::CullMode, gfx::CullNone);
    device->setRenderState(RenderState::StencilEnable, 0);
    device->setRenderState(RenderState::FogEnable, 0);
    device->setRenderState(RenderState::ClipPlaneEnable, 0);
    // Stage 0 passes the vertex's colour and alpha straight through, and stage 1 ends the chain.
    device->setTextureStageState(0, StageState::ColorOp, gfx::OpSelectArg1);
    device->setTextureStageState(0, StageState::ColorArg1, gfx::ArgDiffuse);
    device->setTextureStageState(0, StageState::AlphaOp, gfx::OpSelectArg1);
    device->setTextureStageState(0, StageState::AlphaArg1, gfx::ArgDiffuse);
    device->setTextureStageState(1, StageState::ColorOp, gfx::OpDisable);
    device->setTextureStageState(1, StageState::AlphaOp, gfx::OpDisable);
}

}  // namespace

ChartPainter::ChartPainter() = default;

ChartPainter::~ChartPainter()
{
    release();
}

void ChartPainter::release()
{
    font_.reset();
    if (vertices_)
        vertices_->release();
    // Cleared so that a second release, such as the destructor's, does nothing and draw knows
    // there is no buffer.
    vertices_ = nullptr;
}

bool ChartPainter::create(gfx::Device* device, int32_t fontPoints)
{
    device_ = device;
    font_ = std::make_unique<FontAtlas>();
    font_->createFontAtlas("Arial", fontPoints, 0);
    if (gfx::failed(font_->buildFontAtlas(device)) || gfx::failed(font_->createFontBuffers()))
        return false;
    // Glyph edges are fractions of the texture, so a height of 0.0625 in a texture 256 high at
    // scale 1 is 16 pixels.
    const float* blank = font_->glyph(' ');
    textHeight_ = static_cast<int32_t>((blank[3] - blank[1]) * static_cast<float>(font_->textureHeight()) /
                                       font_->textureScale());
    float widths = 0.0f;
    for (int c = 'a'; c <= 'z'; ++c) {
        const float* g = font_->glyph(c);
        widths += (g[2] - g[0]) * static_cast<float>(font_->textureWidth()) / font_->textureScale();
    }
    characterWidth_ = widths / 26.0f;

    if (gfx::failed(device->createVertexBuffer(rectsPerDraw * 6 * sizeof(RectVertex),
                                               gfx::UsageWriteOnly | gfx::UsageDynamic, rectVertexFormat,
                                               gfx::Pool::Default, &vertices_)) ||
        !vertices_)
        return false;
    // The calls between begin and end are recorded. Both blocks get the same list of states; the
    // values in the first are replaced by draw's capture each time.
    gfx::StateBlock blocks[2] = {};
    for (gfx::StateBlock& block : blocks) {
        device->beginStateBlock();
        recordDrawingStates(device);
        if (gfx::failed(device->endStateBlock(&block)))
            return false;
    }
    savedStates_ = blocks[0];
    drawingStates_ = blocks[1];
    return true;
}

void ChartPainter::drawRects(const std::vector<ChartRect>& rects)
{
    device_->setVertexShader(rectVertexFormat);
    device_->setStreamSource(0, vertices_, sizeof(RectVertex));
    // Goes in batches the buffer can hold: 2500 rectangles make draws of 1024, 1024 and 452.
    for (size_t first = 0; first < rects.size(); first += rectsPerDraw) {
        const size_t count = std::min<size_t>(rectsPerDraw, rects.size() - first);
        void* memory = nullptr;
        // Discarding gives fresh memory, so a batch the device may still be reading is not
        // overwritten.
        if (gfx::failed(vertices_->lock(0, 0, &memory, gfx::LockDiscard)) || !memory)
            return;
        auto* vertex = static_cast<RectVertex*>(memory);
        for (size_t i = first; i < first + count; ++i) {
            const ChartRect& r = rects[i];
            // Pixel edges, as the font's quads are placed.
            const float left = r.left - 0.5f;
            const float right = r.right - 0.5f;
            const float top = r.top - 0.5f;
            const float bottom = r.bottom - 0.5f;
            const RectVertex quad[6] = {
                {left, top, 0.0f, 1.0f, r.color},     {right, top, 0.0f, 1.0f, r.color},
                {right, bottom, 0.0f, 1.0f, r.color}, {left, top, 0.0f, 1.0f, r.color},
                {right, bottom, 0.0f, 1.0f, r.color}, {left, bottom, 0.0f, 1.0f, r.color},
            };
            std::copy(std::begin(quad), std::end(quad), vertex);
            vertex += 6;
        }
        vertices_->unlock();
        device_->drawPrimitive(gfx::PrimitiveType::TriangleList, 0, static_cast<uint32_t>(count * 2));
    }
}

void ChartPainter::draw(const ChartPicture& picture)
{
    if (!vertices_)
        return;
    device_->beginScene();
    device_->captureStateBlock(savedStates_);
    device_->applyStateBlock(drawingStates_);
    drawRects(picture.rects);
    // The states go back before the labels, so the text is not drawn with the setup for plain
    // colours.
    device_->applyStateBlock(savedStates_);
    for (const ChartLabel& label : picture.labels)
        font_->drawFontText(label.x, label.y, label.color, label.text.c_str(), 0);
    device_->endScene();
    // The vertex format is not among the recorded states, so it has to be set by hand.
    device_->setVertexShader(gfx::FvfBatchVertex);
}
