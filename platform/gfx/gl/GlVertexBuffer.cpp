#include "platform/gfx/gl/GlVertexBuffer.h"

#include <vector>

namespace gfx {

namespace {

uint64_t lastSerial = 0;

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

Result GlVertexBuffer::create(const ContextRef& context, uint32_t length, uint32_t usage, GlVertexBuffer** buffer)
{
    *buffer = nullptr;
    GlVertexBuffer* made = new GlVertexBuffer;
    made->context_ = context;
    made->length_ = length;
    made->usage_ = usage;
    made->serial_ = ++lastSerial;
    context->makeCurrent();
    GlContext::clearErrors();
    glGenBuffers(1, &made->name_);
    GlContext::countObjects(1);
    glBindBuffer(GL_COPY_WRITE_BUFFER, made->name_);
    // Zeroed, so that drawing what was never written draws the same every time.
    const std::vector<uint8_t> zeros(length, 0);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(length), zeros.data(), GL_DYNAMIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        made->release();
        return OutOfVideoMemory;
    }
    *buffer = made;
    return Ok;
}

GlVertexBuffer::~GlVertexBuffer()
{
    context_->makeCurrent();
    glDeleteBuffers(1, &name_);   // unmaps a buffer still locked
    GlContext::countObjects(-1);
}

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
