// Locking a vertex buffer in the browser: WebGL 2 maps buffers only to replace them whole, so
// locks write into a copy kept in memory, and the last unlock uploads the span the locks covered.

#include "platform/gfx/gl/GlVertexBuffer.h"

#include <algorithm>

namespace gfx {

Result GlVertexBuffer::lock(uint32_t offset, uint32_t size, void** data, uint32_t flags)
{
    (void)flags;    // a discarding lock leaves the contents undefined: the copy's old ones do
    if (!data || offset > length_ || size > length_ - offset)
        return InvalidCall;
    if (copy_.size() != length_)
        copy_.assign(length_, 0);
    // Size 0 locks the rest of the buffer.
    const uint32_t end = size == 0 ? length_ : offset + size;
    if (locks_ == 0) {
        writtenFrom_ = offset;
        writtenTo_ = end;
    } else {
        writtenFrom_ = std::min(writtenFrom_, offset);
        writtenTo_ = std::max(writtenTo_, end);
    }
    ++locks_;
    mapped_ = copy_.data();
    *data = mapped_ + offset;
    return Ok;
}

Result GlVertexBuffer::unlock()
{
    if (locks_ == 0)
        return InvalidCall;
    if (--locks_ > 0)
        return Ok;
    if (writtenTo_ > writtenFrom_) {
        context_->makeCurrent();
        glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
        glBufferSubData(GL_COPY_WRITE_BUFFER, writtenFrom_, writtenTo_ - writtenFrom_, copy_.data() + writtenFrom_);
    }
    mapped_ = nullptr;
    return Ok;
}

}  // namespace gfx
