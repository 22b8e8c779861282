#pragma once
// The one shader program of the OpenGL device and the translation of the device's render and
// texture-stage states into it and into GL's fixed state (depth, blending, culling), applied
// before every draw. Only stage 0 takes part in drawing; later stages are kept but not used.

#include "platform/gfx/Types.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/gfx/gl/GlStateCache.h"

#include <string>

namespace gfx {

// The states a draw is made with.
struct DrawStates {
    const uint32_t* render = nullptr;   // indexed by RenderState
    const uint32_t* stage0 = nullptr;   // indexed by StageState
    GLuint texture = 0;                 // stage 0's texture; 0 when none is bound
    bool textureHasMips = false;
    uint32_t targetWidth = 0;
    uint32_t targetHeight = 0;
    bool targetHasAlpha = true;
    bool targetHasDepth = true;
};

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links in the current context; false with the GL log in *error.
    bool create(std::string* error);
    // Makes the program, texture unit 0 and GL's fixed state ready for a draw with these states.
    void apply(const DrawStates& states);
    // Called after GL state was set outside apply (clears, copies, presenting): the next apply
    // sets everything again.
    void forgetState() { cache_.forget(); }

private:
    GLuint program_ = 0;
    GLuint sampler_ = 0;
    GLuint white_ = 0;       // 1 x 1 opaque white: what a stage without a texture samples
    GLint targetSize_ = -1;
    GLint colorStage_ = -1;
    GLint alphaStage_ = -1;
    GLint fog_ = -1;
    GLint fogColor_ = -1;
    GLint alphaTest_ = -1;
    GlStateCache cache_;
};

}  // namespace gfx
