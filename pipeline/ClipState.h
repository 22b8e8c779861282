#pragma once
// The record through which a screen-space triangle (or an outline edge) is handed to the clippers,
// and the clippers themselves. See Clipper.cpp for how triangles are cut against the target.

#include "pipeline/VertexBatch.h"

#include <cstdint>

struct ClipState {
    // The corners, in slot order: screen x, screen y (pixels) and camera depth (> 0).
    const double* point[3] = {nullptr, nullptr, nullptr};
    // Per-corner colour factors r, g, b from 0 to 1.
    const double* color[3] = {nullptr, nullptr, nullptr};
    // Per-corner texture coordinates u, v (textured triangles only).
    const double* texcoord[3] = {nullptr, nullptr, nullptr};
    int32_t surfaceColor = 0xFFFFFF;    // 0x00RRGGBB, multiplied by the colour factors (and the texture)
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    double fogDistance = 0.0;           // camera depth at which fog is total; 0 = no fog
    uint8_t fogToAlpha = 0;             // textured only: the fog factor is added to the alpha
    int32_t alphaOverride = -1;         // -1 none; else t in 0..255 and every vertex gets 255 - t
    gfx::Device* device = nullptr;
    VertexBatch* batch = nullptr;
};

// Sets the alpha override to -1 and the fog-to-alpha flag to 0.
void initClipState(ClipState& state);

// True when the screen triangle in slots 0, 1, 2 is back-facing (its signed area is <= 0).
bool isBackFacing(const ClipState& state);

// Clip the triangle in slots 0..2 to [0, W] x [0, H] and append what is visible to the batch.
void clipTriangle(ClipState& state);
void clipTexturedTriangle(ClipState& state);
