#pragma once
// A vertex buffer of the OpenGL device: one GL buffer object of the buffer's length. Locking maps
// it, so callers write straight into GL's memory, and the device draws from it without a copy.
// Contents are kept from one lock to the next, except that a discarding lock of a dynamic buffer
// hands out fresh memory of undefined contents. A locked buffer cannot be drawn from.

#include "platform/gfx/Device.h"
#include "platform/gfx/gl/GlContext.h"

#include <vector>

namespace gfx {

class GlVertexBuffer : public VertexBuffer {
public:
    // The GL buffer starts zeroed. OutOfVideoMemory when GL cannot make it.
    static Result create(const ContextRef& context, uint32_t length, uint32_t usage, GlVertexBuffer** buffer);

    uint32_t length() const override { return length_; }
    // Locks nest: the first maps the whole buffer, the others hand out pointers into that mapping.
    Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    // The last unlock unmaps.
    Result unlock() override;

    GLuint name() const { return name_; }
    bool locked() const { return locks_ > 0; }
    // Different for every buffer ever made, unlike GL names, which GL hands out again once deleted.
    uint64_t serial() const { return serial_; }

private:
    GlVertexBuffer() = default;
    ~GlVertexBuffer() override;

    ContextRef context_;
    GLuint name_ = 0;
    uint32_t length_ = 0;
    uint32_t usage_ = UsageNone;
    uint64_t serial_ = 0;
    uint8_t* mapped_ = nullptr;
    uint32_t locks_ = 0;
    // WebGL maps no buffer for writing in place: there locks hand out this copy, and the last
    // unlock uploads the part written since the first.
    std::vector<uint8_t> copy_;
    uint32_t writtenFrom_ = 0;
    uint32_t writtenTo_ = 0;
};

}  // namespace gfx
