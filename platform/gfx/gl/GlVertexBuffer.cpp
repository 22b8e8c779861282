#include "platform/gfx/gl/GlVertexBuffer.h"

#include <vector>

namespace gfx {

namespace {

uint64_t lastSerial = 0;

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

}  // namespace gfx
