// Locking a vertex buffer on the desktop maps the GL buffer itself: callers write straight into
// GL's memory.

#include "platform/gfx/gl/GlVertexBuffer.h"

namespace gfx {

namespace {

// How the first lock maps the buffer. A discarding lock of a dynamic buffer orphans its storage:
// GL hands out fresh memory at once, whatever draws still read the old. Any other lock keeps the
// contents, and GL waits only while a draw still reads the buffer; Mesa's llvmpipe reads the
// vertices during the draw call itself, so there it never waits.
GLbitfield mapAccess(uint32_t usage, uint32_t flags)
{
    if ((flags & LockDiscard) && (usage & UsageDynamic))
        return GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    return (usage & UsageWriteOnly) ? GL_MAP_WRITE_BIT : GL_MAP_WRITE_BIT | GL_MAP_READ_BIT;
}

}  // namespace

Result GlVertexBuffer::lock(uint32_t offset, uint32_t size, void** data, uint32_t flags)
{
    if (!data || offset > length_ || size > length_ - offset)
        return InvalidCall;
    if (locks_ == 0) {
        context_->makeCurrent();
        glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
        mapped_ = static_cast<uint8_t*>(glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(length_),
                                                         mapAccess(usage_, flags)));
        if (!mapped_) {
            *data = nullptr;
            return Fail;
        }
    }
    ++locks_;
    *data = mapped_ + offset;
    return Ok;
}

Result GlVertexBuffer::unlock()
{
    if (locks_ == 0)
        return InvalidCall;
    if (--locks_ > 0)
        return Ok;
    context_->makeCurrent();
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    // False here means the contents were lost while mapped (a screen mode change on some systems):
    // they are undefined until the next fill, which is all a caller could do about it.
    glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    mapped_ = nullptr;
    return Ok;
}

}  // namespace gfx
