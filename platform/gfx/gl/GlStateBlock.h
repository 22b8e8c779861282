#pragma once
// A recorded state block: which render states, stage states and stage textures it holds, and
// their values. Recording notes what is set between begin and end; capturing refreshes the values
// from the device; applying sets them on the device again.

#include "platform/gfx/Types.h"

#include <array>

namespace gfx {

class GlTexture;

constexpr uint32_t StageCount = 8;
constexpr uint32_t RenderStateCount = static_cast<uint32_t>(RenderState::Count);
constexpr uint32_t StageStateCount = static_cast<uint32_t>(StageState::Count);

struct GlStateBlock {
    std::array<bool, RenderStateCount> renderSet{};
    std::array<uint32_t, RenderStateCount> render{};
    std::array<std::array<bool, StageStateCount>, StageCount> stageSet{};
    std::array<std::array<uint32_t, StageStateCount>, StageCount> stage{};
    std::array<bool, StageCount> textureSet{};
    std::array<GlTexture*, StageCount> texture{};   // each one referenced by the block
    bool inUse = false;                             // handed out and not deleted
};

}  // namespace gfx
