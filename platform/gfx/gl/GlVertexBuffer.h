#pragma once
// A vertex buffer of the OpenGL device: plain memory. Each draw sends GL exactly the vertices it
// draws (one streaming GL buffer in the device), so a buffer that is filled, drawn from in part and
// filled again never pays for sending what was not drawn.

#include "platform/gfx/Device.h"

#include <vector>

namespace gfx {

class GlVertexBuffer : public VertexBuffer {
public:
    explicit GlVertexBuffer(uint32_t length) : bytes_(length, 0) {}

    uint32_t length() const override { return static_cast<uint32_t>(bytes_.size()); }
    Result lock(uint32_t offset, uint32_t size, void** data, uint32_t /*flags*/) override
    {
        if (!data || offset > bytes_.size() || size > bytes_.size() - offset)
            return InvalidCall;
        *data = bytes_.data() + offset;
        ++locks_;
        return Ok;
    }
    Result unlock() override
    {
        if (locks_ == 0)
            return InvalidCall;
        --locks_;
        return Ok;
    }

    const uint8_t* bytes() const { return bytes_.data(); }

private:
    ~GlVertexBuffer() override = default;

    std::vector<uint8_t> bytes_;
    uint32_t locks_ = 0;
};

}  // namespace gfx
