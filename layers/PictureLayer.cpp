/*
 * Turns a placement in screen fractions into four pixel corners and draws them as one textured
 * quad. A layer goes through setLayerRectangle, then rotateLayer for each turn, then a draw call,
 * with the corners kept in the Picture between them; drawPictureRect uses corners of its own. All
 * drawing ends in drawQuad, which sets the device states, sends two triangles through the clipper,
 * flushes the batch and puts fixed defaults back. The picture's screen size must be set before its
 * corners are computed.
 */
#include "layers/PictureLayer.h"

#include "pipeline/ClipState.h"
#include "pipeline/VertexBatch.h"

#include <cmath>
#include <numbers>

namespace {

// Layers lie at this camera depth: far enough that 1 / depth varies nothing across the quad.
constexpr double layerDepth = 1000.0;

using Corners = double[4][2];

// Corners run top-left, top-right, bottom-right, bottom-left, the order in which drawQuad pairs
// them with texture coordinates. On a 640 x 480 screen, centre (0.5, 0.5) and size (0.5, 0.5) give
// x from 160 to 480 and y from 120 to 360.
void rectangleCorners(const Picture& picture, double centreX, double centreY, double width, double height,
                      Corners& corners)
{
    const double x0 = picture.screenWidth * (centreX - width / 2);
    const double x1 = picture.screenWidth * (centreX + width / 2);
    const double y0 = picture.screenHeight * (centreY - height / 2);
    const double y1 = picture.screenHeight * (centreY + height / 2);
    corners[0][0] = x0;
    corners[0][1] = y0;
    corners[1][0] = x1;
    corners[1][1] = y0;
    corners[2][0] = x1;
    corners[2][1] = y1;
    corners[3][0] = x0;
    corners[3][1] = y1;
}

// Both scale the source by its alpha; Blended also scales the frame by one minus that alpha, while
// Added keeps the frame whole.
enum class LayerBlend { Blended, Added };

void drawQuad(Picture& picture, const Corners& corners, double alpha, LayerBlend blend)
{
    gfx::Device* device = picture.device;
    VertexBatch* batch = picture.batch;
    if (!device || !batch)
        return;

    device->setRenderState(gfx::RenderState::ZEnable, 0);
    device->setRenderState(gfx::RenderState::ZWriteEnable, 0);
    device->setRenderState(gfx::RenderState::SrcBlend, gfx::BlendSrcAlpha);
    device->setRenderState(gfx::RenderState::DestBlend,
                           blend == LayerBlend::Blended ? gfx::BlendInvSrcAlpha : gfx::BlendOne);
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device->setTextureStageState(0, gfx::StageState::AddressU, gfx::AddressClamp);
    device->setTextureStageState(0, gfx::StageState::AddressV, gfx::AddressClamp);
    // At alpha 1 the texture's alpha is taken alone; below that it is multiplied by the vertex
    // alpha. Added leaves the stage's alpha setup untouched and relies on the diffuse default that
    // the blended path restores.
    if (blend == LayerBlend::Blended) {
        device->setTextureStageState(0, gfx::StageState::AlphaArg1, gfx::ArgTexture);
        device->setTextureStageState(0, gfx::StageState::AlphaArg2, gfx::ArgDiffuse);
        device->setTextureStageState(0, gfx::StageState::AlphaOp, alpha >= 1 ? gfx::OpSelectArg1 : gfx::OpModulate);
    }
    device->setTexture(0, picture.texture);

    ClipState state;
    initClipState(state);
    state.targetWidth = picture.screenWidth;
    state.targetHeight = picture.screenHeight;
    state.device = device;
    state.batch = batch;
    state.surfaceColor = 0xFFFFFF;
    state.fogDistance = 0.0;
    if (blend == LayerBlend::Added || alpha < 1)
        state.alphaOverride = alphaOverrideFor(alpha);

    const double* rect = picture.textureRect;
    double points[4][3];
    for (int i = 0; i < 4; ++i) {
        points[i][0] = corners[i][0];
        points[i][1] = corners[i][1];
        points[i][2] = layerDepth;
    }
    const double texcoords[4][2] = {{rect[0], rect[1]}, {rect[2], rect[1]}, {rect[2], rect[3]}, {rect[0], rect[3]}};
    static const double white[3] = {1.0, 1.0, 1.0};
    for (int i = 0; i < 3; ++i)
        state.color[i] = white;

    // Top-left, top-right, bottom-right; then the middle slot becomes bottom-left.
    state.point[0] = points[0];
    state.point[1] = points[1];
    state.point[2] = points[2];
    state.texcoord[0] = texcoords[0];
    state.texcoord[1] = texcoords[1];
    state.texcoord[2] = texcoords[2];
    clipTexturedTriangle(state);
    state.point[1] = points[3];
    state.texcoord[1] = texcoords[3];
    clipTexturedTriangle(state);

    // The flush has to come before the states and texture are reset below, or the quad would be
    // drawn without them.
    batch->flushTriangles(device);
    batch->count = 0;

    device->setRenderState(gfx::RenderState::ZEnable, 1);
    device->setRenderState(gfx::RenderState::ZWriteEnable, 1);
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    if (blend == LayerBlend::Blended) {
        device->setTextureStageState(0, gfx::StageState::AlphaArg1, gfx::ArgDiffuse);
        device->setTextureStageState(0, gfx::StageState::AlphaOp, gfx::OpSelectArg1);
    }
    device->setTextureStageState(0, gfx::StageState::AddressU, gfx::AddressWrap);
    device->setTextureStageState(0, gfx::StageState::AddressV, gfx::AddressWrap);
    device->setTexture(0, nullptr);
}

}  // namespace

int32_t alphaOverrideFor(double alpha)
{
    // The negated test makes NaN count as fully transparent too.
    if (!(alpha > 0))
        return 255;
    if (alpha >= 1)
        return 0;
    // The cast drops the fraction: alpha 0.5 gives 127.5, so 127, and vertices get 128.
    return static_cast<int32_t>(255 - 255 * alpha);
}

void setLayerRectangle(Picture& picture, double centreX, double centreY, double width, double height)
{
    rectangleCorners(picture, centreX, centreY, width, height, picture.corners);
}

// Works in pixels, so a picture keeps its shape on a screen that is not square. Each call turns
// the corners as they stand, so turns add up until setLayerRectangle stores a fresh rectangle. A
// corner 10 pixels right of the pivot, turned by 90 degrees, ends 10 pixels above it.
void rotateLayer(Picture& picture, double pivotX, double pivotY, double degrees)
{
    const double px = picture.screenWidth * pivotX;
    const double py = picture.screenHeight * pivotY;
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    for (auto& corner : picture.corners) {
        // Relative to the pivot with y pointing up.
        const double u = corner[0] - px;
        const double v = py - corner[1];
        corner[0] = px + (u * c - v * s);
        corner[1] = py - (u * s + v * c);
    }
}

void drawLayerBlended(Picture& picture, double alpha)
{
    drawQuad(picture, picture.corners, alpha, LayerBlend::Blended);
}

void drawLayerAdded(Picture& picture, double alpha)
{
    drawQuad(picture, picture.corners, alpha, LayerBlend::Added);
}

void drawPictureRect(Picture& picture, double centreX, double centreY, double width, double height, double alpha)
{
    Corners corners;
    rectangleCorners(picture, centreX, centreY, width, height, corners);
    drawQuad(picture, corners, alpha, LayerBlend::Blended);
}

void setTextureRectangle(Picture& picture, double left, double top, double right, double bottom)
{
    picture.textureRect[0] = left;
    picture.textureRect[1] = top;
    picture.textureRect[2] = right;
    picture.textureRect[3] = bottom;
}
