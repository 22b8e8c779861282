#pragma once
// What the device last told GL, call by call, so that a draw issues only the calls whose values
// changed. A slot holds the last value sent; forget() empties every slot, for after code that sets
// GL state behind the cache's back (clears, copies, presenting).

#include <array>
#include <cstdint>

namespace gfx {

enum class GlSlot {
    Program,
    MagFilter,
    MinFilter,
    WrapS,
    WrapT,
    DepthTest,
    DepthMask,
    DepthClamp,
    Blend,
    BlendFunc,
    ColorMask,
    Cull,
    PolygonMode,
    Count
};

class GlStateCache {
public:
    // True when the slot did not hold this value (the caller then makes the GL call); the slot
    // holds it from now on.
    bool change(GlSlot slot, uint64_t value)
    {
        Entry& entry = entries_[static_cast<size_t>(slot)];
        if (entry.known && entry.value == value)
            return false;
        entry = {true, value};
        return true;
    }
    void forget() { entries_ = {}; }

private:
    struct Entry {
        bool known = false;
        uint64_t value = 0;
    };
    std::array<Entry, static_cast<size_t>(GlSlot::Count)> entries_{};
};

// Packs up to four small values into one slot value.
constexpr uint64_t packSlot(uint64_t a, uint64_t b = 0, uint64_t c = 0, uint64_t d = 0)
{
    return (a & 0xFFFF) | (b & 0xFFFF) << 16 | (c & 0xFFFF) << 32 | (d & 0xFFFF) << 48;
}

}  // namespace gfx
