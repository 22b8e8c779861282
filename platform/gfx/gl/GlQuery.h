#pragma once
// An occlusion query of the OpenGL device: a GL samples-passed query in the device's context.

#include "platform/gfx/Device.h"
#include "platform/gfx/gl/GlContext.h"

namespace gfx {

class GlQuery : public Query {
public:
    explicit GlQuery(ContextRef context);

    Result issueBegin() override;
    Result issueEnd() override;
    Result result(uint32_t* pixels, bool wait) override;

    GLuint name() const { return name_; }

private:
    ~GlQuery() override;

    ContextRef context_;
    GLuint name_ = 0;
    bool active_ = false;
    bool issued_ = false;   // ended at least once: there is a count to ask for
};

}  // namespace gfx
