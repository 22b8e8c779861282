/*
 * Counts the samples that pass between a begin and an end, and lets the device hold one such query
 * as its predicate. A query goes through issueBegin, issueEnd and then result, and the active and
 * issued flags refuse calls out of that order. Each GL call is preceded by making the query's own
 * context current.
 */
#include "platform/gfx/gl/GlQuery.h"

#include "platform/gfx/gl/GlDevice.h"

namespace gfx {

GlQuery::GlQuery(ContextRef context) : context_(std::move(context))
{
    context_->makeCurrent();
    glGenQueries(1, &name_);
    GlContext::countObjects(1);
}

GlQuery::~GlQuery()
{
    context_->makeCurrent();
    if (active_)
        glEndQuery(GL_SAMPLES_PASSED);
    glDeleteQueries(1, &name_);
    GlContext::countObjects(-1);
}

Result GlQuery::issueBegin()
{
    if (active_)
        return InvalidCall;
    context_->makeCurrent();
    glBeginQuery(GL_SAMPLES_PASSED, name_);
    active_ = true;
    return Ok;
}

Result GlQuery::issueEnd()
{
    if (!active_)
        return InvalidCall;
    context_->makeCurrent();
    glEndQuery(GL_SAMPLES_PASSED);
    active_ = false;
    issued_ = true;
    return Ok;
}

Result GlQuery::result(uint32_t* pixels, bool wait)
{
    if (!pixels || active_ || !issued_)
        return InvalidCall;
    context_->makeCurrent();
    // Without wait, an unfinished count gives Pending and leaves *pixels untouched; with wait, the
    // GL_QUERY_RESULT read below blocks until GL has it.
    if (!wait) {
        GLuint available = GL_FALSE;
        glGetQueryObjectuiv(name_, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available)
            return Pending;
    }
    GLuint count = 0;
    glGetQueryObjectuiv(name_, GL_QUERY_RESULT, &count);
    *pixels = count;
    return Ok;
}

// --- the device's side

Result GlDevice::createOcclusionQuery(Query** query)
{
    if (!query)
        return InvalidCall;
    *query = nullptr;
    if (!occlusionQueries_)
        return NotAvailable;
    *query = new GlQuery(context_);
    return Ok;
}

Result GlDevice::setPredication(Query* query)
{
    GlQuery* gl = dynamic_cast<GlQuery*>(query);
    if (query && !gl)
        return InvalidCall;
    if (!occlusionQueries_)
        return NotAvailable;
    // Taking the new reference before dropping the old keeps a query alive when it is set again as
    // the predicate.
    if (gl)
        gl->addRef();
    if (predicate_)
        predicate_->release();
    predicate_ = gl;
    return Ok;
}

}  // namespace gfx
