/*
 * Renders a typeface into one square texture and draws strings from it as textured quads. The
 * calls have a fixed order: createFontAtlas stores face, height and flags, buildFontAtlas makes
 * the texture and the glyph rectangles, createFontBuffers adds the vertex buffer and the state
 * blocks, and then drawFontText can run. buildFontAtlas first drops what an earlier build left,
 * buffer and blocks included, so createFontBuffers has to follow it again. The steps share the
 * glyph table, the texture size and the scale by which the atlas was shrunk to suit the device.
 */
#include "layers/FontAtlas.h"

#include "platform/font/FontFace.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Screen pixels per inch that point sizes are turned into pixels with.
constexpr int pixelsPerInch = 96;
// Past this many vertices the buffer is drawn and refilled.
constexpr uint32_t flushVertexCount = 294;

// The layout has to match gfx::FvfFontVertex, which drawFontText selects: four floats, a packed
// colour and two floats, 7 x 4 = 28 bytes.
struct FontVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(FontVertex) == 28, "the loading font draws 28-byte vertices");

// a x b / c rounded to the nearest integer, as point sizes are scaled.
int32_t mulDiv(int32_t a, int32_t b, int32_t c)
{
    // The product is taken in 64 bits so that it cannot overflow. Half the divisor is added away
    // from zero before the truncating division, which needs c above 0: 11 x 96 / 72 gives (1056 +
    // 36) / 72 = 15.
    const int64_t product = int64_t(a) * b;
    const int64_t half = c / 2;
    return static_cast<int32_t>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Both state blocks are recorded from this one list, so it decides what drawFontText sets and also
// what it gives back. A state that drawFontText changes but this list omits stays changed
// afterwards, as the vertex format and the stream source do.
void recordDrawingStates(gfx::Device* device, gfx::Texture* texture)
{
    using gfx::RenderState;
    using gfx::StageState;
    device->setTexture(0, texture);
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setRenderState(RenderState::SrcBlend, gfx::BlendSrcAlpha);
    device->setRenderState(RenderState::DestBlend, gfx::BlendInvSrcAlpha);
    // Pixels whose final alpha is below 8 of 255 are dropped. That alpha is the texel's times the
    // vertex colour's, so text drawn with a colour alpha of 7 or less does not appear at all.
    device->setRenderState(RenderState::AlphaTestEnable, 1);
    device->setRenderState(RenderState::AlphaRef, 8);
    device->setRenderState(RenderState::AlphaFunc, gfx::CompareGreaterEqual);
    device->setRenderState(RenderState::FillMode, gfx::FillSolid);
    device->setRenderState(RenderState::CullMode, gfx::CullCounterClockwise);
    device->setRenderState(RenderState::ZEnable, 0);
    device->setRenderState(RenderState::StencilEnable, 0);
    device->setRenderState(RenderState::Clipping, 1);
    device->setRenderState(RenderState::EdgeAntialias, 0);
    device->setRenderState(RenderState::ClipPlaneEnable, 0);
    device->setRenderState(RenderState::VertexBlend, 0);
    device->setRenderState(RenderState::IndexedVertexBlendEnable, 0);
    device->setRenderState(RenderState::FogEnable, 0);
    device->setTextureStageState(0, StageState::ColorOp, gfx::OpModulate);
    device->setTextureStageState(0, StageState::ColorArg1, gfx::ArgTexture);
    device->setTextureStageState(0, StageState::ColorArg2, gfx::ArgDiffuse);
    device->setTextureStageState(0, StageState::AlphaOp, gfx::OpModulate);
    device->setTextureStageState(0, StageState::AlphaArg1, gfx::ArgTexture);
    device->setTextureStageState(0, StageState::AlphaArg2, gfx::ArgDiffuse);
    device->setTextureStageState(0, StageState::MinFilter, gfx::FilterPoint);
    device->setTextureStageState(0, StageState::MagFilter, gfx::FilterPoint);
    device->setTextureStageState(0, StageState::MipFilter, gfx::FilterNone);
    device->setTextureStageState(0, StageState::TexCoordIndex, 0);
    device->setTextureStageState(0, StageState::TextureTransformFlags, 0);
    device->setTextureStageState(1, StageState::ColorOp, gfx::OpDisable);
    device->setTextureStageState(1, StageState::AlphaOp, gfx::OpDisable);
}

}  // namespace

FontAtlas::~FontAtlas()
{
    releaseResources();
}

void FontAtlas::releaseResources()
{
    // This needs device_ still alive and still the device that made the blocks.
    deleteStateBlocks();
    if (texture_)
        texture_->release();
    if (vertexBuffer_)
        vertexBuffer_->release();
    texture_ = nullptr;
    vertexBuffer_ = nullptr;
}

uint32_t FontAtlas::atlasSideFor(int32_t height)
{
    if (height > 40)
        return 1024;
    if (height > 20)
        return 512;
    return 256;
}

void FontAtlas::createFontAtlas(const char* faceName, int32_t height, uint32_t flags)
{
    // strncpy writes no terminator when the name fills the space, hence the explicit zero; names
    // are cut to 79 characters.
    std::strncpy(faceName_, faceName ? faceName : "", sizeof(faceName_) - 1);
    faceName_[sizeof(faceName_) - 1] = '\0';
    height_ = height;
    flags_ = flags;
}

gfx::Result FontAtlas::buildFontAtlas(gfx::Device* device)
{
    // The old resources go before device_ changes, because the old state blocks have to be deleted
    // on the device that made them.
    releaseResources();
    device_ = device;
    if (!device)
        return gfx::Fail;

    uint32_t side = atlasSideFor(height_);
    textureScale_ = 1.0f;
    gfx::Caps caps;
    // A device with smaller textures gets a smaller atlas and a scale below 1. For a height of 50
    // and a limit of 512, the side drops from 1024 to 512 and the scale is 0.5. If the caps cannot
    // be read or report 0, the full size is kept.
    if (!gfx::failed(device->deviceCaps(&caps)) && caps.maxTextureWidth > 0 && caps.maxTextureWidth < side) {
        textureScale_ = float(caps.maxTextureWidth) / float(side);
        side = caps.maxTextureWidth;
    }
    textureWidth_ = side;
    textureHeight_ = side;

    const gfx::Result created = device->createTexture(side, side, 1, gfx::UsageNone, gfx::Format::A4R4G4B4,
                                                      gfx::Pool::Managed, &texture_);
    if (gfx::failed(created) || !texture_) {
        texture_ = nullptr;
        return gfx::failed(created) ? created : gfx::Fail;
    }

    font::FontFace face;
    // The scale shrinks the pixels per inch, and so the glyphs, along with the texture. A height
    // of 12 at scale 1 gives 12 x 96 / 72 = 16 pixels; a height of 50 at scale 0.5 gives 50 x 48 /
    // 72, rounded to 33.
    const int32_t pixelHeight = mulDiv(height_, int32_t(pixelsPerInch * textureScale_), 72);
    if (!face.open(faceName_, pixelHeight, (flags_ & flagBold) != 0, (flags_ & flagItalic) != 0))
        return gfx::Fail;

    std::vector<uint32_t> pixels(size_t(side) * side, 0);
    font::PixelBuffer buffer{pixels.data(), int(side), int(side), int(side)};
    int x = 0;
    int y = 0;
    for (int c = firstCharacter; c <= lastCharacter; ++c) {
        const font::CellSize cell = face.cellSize(static_cast<unsigned char>(c));
        // Each cell is followed by one empty texel, which keeps linear filtering from picking up a
        // neighbour. On a side of 256 a cell 10 wide still fits at x = 245 and starts a new row
        // from x = 246.
        if (x + cell.width + 1 > int(side)) {
            x = 0;
            y += cell.height + 1;
        }
        face.drawCell(static_cast<unsigned char>(c), x, y, buffer);
        // The stored rectangle covers the cell without its spacing texel, so drawFontText can
        // recover the cell's size from the coordinates alone.
        float* g = glyphs_[c - firstCharacter];
        g[0] = float(x) / float(side);
        g[1] = float(y) / float(side);
        g[2] = float(x + cell.width) / float(side);
        g[3] = float(y + cell.height) / float(side);
        x += cell.width + 1;
    }

    gfx::LockedRect locked;
    const gfx::Result result = texture_->lockRect(0, &locked, nullptr, gfx::LockNone);
    if (gfx::failed(result))
        return result;
    for (uint32_t row = 0; row < side; ++row) {
        // Rows are stepped by the pitch the lock returns, which may be larger than side x 2 bytes.
        auto* texels = reinterpret_cast<uint8_t*>(locked.bits) + ptrdiff_t(row) * locked.pitch;
        for (uint32_t column = 0; column < side; ++column) {
            // The blue byte's high four bits become the alpha of a white texel.
            const uint32_t a = (pixels[size_t(row) * side + column] >> 4) & 0xF;
            // A blue byte of 0xB7 gives a = 0xB and the texel 0xBFFF; anything below 0x10 becomes
            // a fully transparent 0.
            const uint16_t texel = a ? uint16_t((a << 12) | 0x0FFF) : uint16_t(0);
            std::memcpy(texels + column * 2, &texel, 2);
        }
    }
    return texture_->unlockRect(0);
}

// The blocks hold references to the texture: without them it would never go.
void FontAtlas::deleteStateBlocks()
{
    if (!haveStateBlocks_)
        return;
    device_->deleteStateBlock(savedStates_);
    device_->deleteStateBlock(drawingStates_);
    haveStateBlocks_ = false;
}

gfx::Result FontAtlas::createFontBuffers()
{
    if (!device_)
        return gfx::Fail;
    // Blocks and buffer are dropped first, so the function can be called again on the same atlas.
    deleteStateBlocks();
    if (vertexBuffer_) {
        vertexBuffer_->release();
        vertexBuffer_ = nullptr;
    }
    const gfx::Result created =
        device_->createVertexBuffer(vertexCapacity * sizeof(FontVertex), gfx::UsageWriteOnly | gfx::UsageDynamic, 0,
                                    gfx::Pool::Default, &vertexBuffer_);
    if (gfx::failed(created) || !vertexBuffer_) {
        vertexBuffer_ = nullptr;
        return gfx::failed(created) ? created : gfx::Fail;
    }
    // The same block twice: the first keeps the caller's values of these states, the second sets
    // the drawing values.
    gfx::StateBlock blocks[2] = {};
    // Calls between begin and end are recorded into the block. The values recorded for the first
    // block do not matter, since drawFontText captures the caller's over them before each use;
    // only its set of states does.
    for (gfx::StateBlock& block : blocks) {
        device_->beginStateBlock();
        recordDrawingStates(device_, texture_);
        const gfx::Result ended = device_->endStateBlock(&block);
        if (gfx::failed(ended))
            return ended;
    }
    savedStates_ = blocks[0];
    drawingStates_ = blocks[1];
    // Set only once both blocks exist, since drawFontText and deleteStateBlocks take this flag to
    // mean that both handles are valid.
    haveStateBlocks_ = true;
    return gfx::Ok;
}

gfx::Result FontAtlas::drawFontText(float x, float y, uint32_t color, const char* text, uint32_t flags)
{
    if (!device_)
        return gfx::Fail;
    if (!vertexBuffer_ || !haveStateBlocks_ || !texture_ || !text)
        return gfx::Fail;
    gfx::Device* device = device_;
    // The capture has to come before the drawing states are applied, or it would save those
    // instead of the caller's.
    device->captureStateBlock(savedStates_);
    device->applyStateBlock(drawingStates_);
    device->setVertexShader(gfx::FvfFontVertex);
    device->setStreamSource(0, vertexBuffer_, sizeof(FontVertex));
    // Both filters belong to the recorded states, so this override also ends when the saved block
    // is applied.
    if (flags & flagFiltered) {
        device->setTextureStageState(0, gfx::StageState::MinFilter, gfx::FilterLinear);
        device->setTextureStageState(0, gfx::StageState::MagFilter, gfx::FilterLinear);
    }

    void* memory = nullptr;
    if (gfx::failed(vertexBuffer_->lock(0, 0, &memory, gfx::LockDiscard)) || !memory) {
        device->applyStateBlock(savedStates_);
        return gfx::Fail;
    }
    auto* vertices = static_cast<FontVertex*>(memory);
    uint32_t count = 0;
    const float startX = x;
    const float* blank = glyph(' ');
    const float lineAdvance = (blank[3] - blank[1]) * float(textureHeight_);

    for (const char* c = text; *c; ++c) {
        // Without the cast, bytes of 128 and more could be negative where char is signed.
        const auto ch = static_cast<unsigned char>(*c);
        if (ch == '\n') {
            x = startX;
            y += lineAdvance;
            continue;
        }
        if (ch < firstCharacter || ch > lastCharacter)
            continue;
        const float* g = glyph(ch);
        // Dividing by the scale undoes the shrinking of the atlas: a cell 10 texels wide at scale
        // 0.5 is drawn 20 pixels wide.
        const float w = (g[2] - g[0]) * float(textureWidth_) / textureScale_;
        const float h = (g[3] - g[1]) * float(textureHeight_) / textureScale_;
        const float left = x - 0.5f;
        const float right = x + w - 0.5f;
        const float top = y - 0.5f;
        const float bottom = y + h - 0.5f;
        // Two triangles, both clockwise on a screen whose y grows downwards; the recorded cull
        // mode discards counter-clockwise ones, so the corner order matters.
        const FontVertex quad[6] = {
            {left, bottom, 0.9f, 1.0f, color, g[0], g[3]},  {left, top, 0.9f, 1.0f, color, g[0], g[1]},
            {right, bottom, 0.9f, 1.0f, color, g[2], g[3]}, {right, top, 0.9f, 1.0f, color, g[2], g[1]},
            {right, bottom, 0.9f, 1.0f, color, g[2], g[3]}, {left, top, 0.9f, 1.0f, color, g[0], g[1]},
        };
        std::memcpy(vertices + count, quad, sizeof(quad));
        count += 6;
        x += w;
        // Six vertices are added per character, so this first holds at 300, after 50 characters,
        // when the buffer is exactly full. The discarding lock then provides fresh memory, and the
        // pointer and count start over.
        if (count > flushVertexCount) {
            vertexBuffer_->unlock();
            device->drawPrimitive(gfx::PrimitiveType::TriangleList, 0, count / 3);
            count = 0;
            memory = nullptr;
            if (gfx::failed(vertexBuffer_->lock(0, 0, &memory, gfx::LockDiscard)) || !memory) {
                device->applyStateBlock(savedStates_);
                return gfx::Fail;
            }
            vertices = static_cast<FontVertex*>(memory);
        }
    }
    // The buffer is locked at this point on every path, even for empty text or when the last
    // character caused a flush; in those cases count is 0 and nothing is drawn.
    vertexBuffer_->unlock();
    if (count > 0)
        device->drawPrimitive(gfx::PrimitiveType::TriangleList, 0, count / 3);
    device->applyStateBlock(savedStates_);
    return gfx::Ok;
}
