#pragma once
// The shader program of the OpenGL device and the translation of the device's render and
// texture-stage states into it and into GL's fixed state (depth, blending, culling), applied
// before every draw. Only stage 0 takes part in drawing; later stages are kept but not used.
//
// The program comes in variants: stage 0's operations, fog and the alpha comparison are built into
// each as constants, so the rasteriser runs no branch and samples no texture the states do not
// ask for. A variant is linked the first time a draw needs it and kept.

#include "platform/gfx/Types.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/gfx/gl/GlStateCache.h"

#include <string>
#include <vector>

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
    // Makes the program, texture unit 0 and GL's fixed state ready for a draw with these states;
    // false when the program's variant for them does not build.
    bool apply(const DrawStates& states);
    // Called after GL state was set outside apply (clears, copies, presenting): the next apply
    // sets everything again.
    void forgetState() { cache_.forget(); }

private:
    struct Variant {
        uint64_t key = 0;
        GLuint program = 0;
        GLint targetSize = -1;
        GLint fogColor = -1;   // -1 where the variant has no fog
        GLint alphaRef = -1;   // -1 where it has no alpha test
        // The values the program's uniforms hold; all ones before the first is set.
        uint64_t targetSizeSet = ~uint64_t{0};
        uint64_t fogColorSet = ~uint64_t{0};
        uint64_t alphaRefSet = ~uint64_t{0};
    };

    Variant* findVariant(uint64_t key);
    Variant* makeVariant(uint64_t key, const std::string& source, std::string* error);

    GLuint vertexShader_ = 0;      // shared by every variant
    std::vector<Variant> variants_;
    GLuint sampler_ = 0;
    GLuint white_ = 0;       // 1 x 1 opaque white: what a stage without a texture samples
    GlStateCache cache_;
};

}  // namespace gfx
