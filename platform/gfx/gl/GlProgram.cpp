#include "platform/gfx/gl/GlProgram.h"

#include "platform/gfx/gl/GlFormat.h"
#include "platform/gfx/gl/GlPlatform.h"

#include <string>

namespace gfx {

namespace {

// Pre-transformed vertices: x, y in pixels with pixel centres at integer coordinates (GL puts them
// at half-integers, hence the half-pixel shift), y growing downwards. Screen row 0 goes to
// framebuffer row 0, which keeps every rendered image top row first in memory. z is the depth
// value itself. w = 1 / rhw makes GL interpolate colours, fog and texture coordinates
// perspective-correctly, as the rhw asks.
const char* const vertexSource = R"(
layout(location = 0) in vec4 position;   // x, y, z, rhw
layout(location = 1) in vec4 diffuse;
layout(location = 2) in vec4 specular;
layout(location = 3) in vec2 texCoord;
uniform vec2 targetSize;
out vec4 vDiffuse;
out float vFog;
out vec2 vTexCoord;
void main()
{
    vec2 ndc = (position.xy + 0.5) * 2.0 / targetSize - 1.0;
    float w = position.w > 0.0 ? 1.0 / position.w : 1.0;
    gl_Position = vec4(ndc * w, (position.z * 2.0 - 1.0) * w, w);
    vDiffuse = VERTEX_COLOUR(diffuse);
    vFog = specular.a;
    vTexCoord = texCoord;
}
)";

// Stage 0 of the texture blender, then vertex fog, then the alpha test. Operation and argument
// numbers are the device's: 1 disable, 2 select arg 1, 3 select arg 2, 4 modulate (others
// modulate too); 0 diffuse, 1 current (the diffuse colour at stage 0), 2 texture. The stage
// operations, fog and the alpha comparison are constants of each variant of the program (the
// lines before this text define them), so the compiler drops every branch a variant does not take
// and the rasteriser runs only what the states ask for.
const char* const fragmentSource = R"(
in vec4 vDiffuse;
in float vFog;
in vec2 vTexCoord;
uniform sampler2D image;
uniform vec3 fogColor;
uniform int alphaRef;        // 0..255
out vec4 fragment;

const ivec3 colorStage = COLOR_STAGE;    // operation, argument 1, argument 2
const ivec3 alphaStage = ALPHA_STAGE;
const bool fog = FOG;
const ivec2 alphaTest = ALPHA_TEST;      // enabled, comparison

vec4 argument(int which, vec4 texel)
{
    return (which & 15) == 2 ? texel : vDiffuse;
}

vec4 combine(int operation, vec4 a, vec4 b)
{
    if (operation == 2)
        return a;
    if (operation == 3)
        return b;
    return a * b;
}

bool passes(int comparison, int value, int reference)
{
    switch (comparison) {
    case 1: return false;
    case 2: return value < reference;
    case 3: return value == reference;
    case 4: return value <= reference;
    case 5: return value > reference;
    case 6: return value != reference;
    case 7: return value >= reference;
    default: return true;
    }
}

void main()
{
#if SAMPLES_TEXTURE
    vec4 texel = texture(image, vTexCoord);
#else
    vec4 texel = vec4(1.0);
#endif
    vec4 color = vDiffuse;
    if (colorStage.x != 1) {
        color.rgb = combine(colorStage.x, argument(colorStage.y, texel), argument(colorStage.z, texel)).rgb;
        if (alphaStage.x != 1)
            color.a = combine(alphaStage.x, argument(alphaStage.y, texel), argument(alphaStage.z, texel)).a;
    }
    // Vertex fog: the interpolated specular alpha is how much of the colour survives the fog.
    if (fog)
        color.rgb = mix(fogColor, color.rgb, clamp(vFog, 0.0, 1.0));
    if (alphaTest.x != 0 && !passes(alphaTest.y, int(round(clamp(color.a, 0.0, 1.0) * 255.0)), alphaRef))
        discard;
    fragment = color;
}
)";

GLuint compile(GLenum kind, const std::string& source, std::string* error)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error)
            *error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A target without alpha reads destination alpha 1, as Direct3D's X8R8G8B8 targets do, whatever
// the spare byte GL keeps for it holds (a clear writes it).
GLenum blendFactor(uint32_t blend, bool targetHasAlpha)
{
    if (!targetHasAlpha) {
        switch (blend) {
        case BlendDestAlpha: return GL_ONE;
        case BlendInvDestAlpha: return GL_ZERO;
        case BlendSrcAlphaSat: return GL_ZERO;   // min(source alpha, 1 - 1)
        default: break;
        }
    }
    switch (blend) {
    case BlendZero: return GL_ZERO;
    case BlendOne: return GL_ONE;
    case BlendSrcColor: return GL_SRC_COLOR;
    case BlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendSrcAlpha: return GL_SRC_ALPHA;
    case BlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendDestAlpha: return GL_DST_ALPHA;
    case BlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendDestColor: return GL_DST_COLOR;
    case BlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

// One operation of stage 0 (colour or alpha) as the shader takes it: operation, argument 1,
// argument 2. With no texture bound, Direct3D drivers let an operation that reads the texture pass
// the current colour and alpha through (at stage 0 the diffuse), instead of reading some texel.
struct StageOperation {
    GLint operation = OpDisable;
    GLint argument1 = ArgCurrent;
    GLint argument2 = ArgCurrent;
};

bool readsTexture(const StageOperation& s)
{
    auto namesTexture = [](GLint argument) { return (argument & 15) == ArgTexture; };
    switch (s.operation) {
    case OpDisable: return false;
    case OpSelectArg1: return namesTexture(s.argument1);
    case OpSelectArg2: return namesTexture(s.argument2);
    default: return namesTexture(s.argument1) || namesTexture(s.argument2);
    }
}

StageOperation stageOperation(const uint32_t* stage, StageState operation, StageState argument1,
                              StageState argument2, bool textureBound)
{
    auto value = [stage](StageState state) { return static_cast<GLint>(stage[static_cast<uint32_t>(state)]); };
    const StageOperation asSet = {value(operation), value(argument1), value(argument2)};
    if (!textureBound && readsTexture(asSet))
        return {OpSelectArg1, ArgCurrent, ArgCurrent};
    return asSet;
}

// A stage operation as the fragment program tells it apart: operations 1 to 3 and modulate for the
// rest; arguments texture or diffuse.
StageOperation asShaderSees(StageOperation s)
{
    auto argument = [](GLint a) { return (a & 15) == ArgTexture ? GLint(ArgTexture) : GLint(ArgDiffuse); };
    if (s.operation < GLint(OpDisable) || s.operation > GLint(OpSelectArg2))
        s.operation = OpModulate;
    return {s.operation, argument(s.argument1), argument(s.argument2)};
}

// Everything a variant of the fragment program is made for.
struct ShaderKey {
    StageOperation colour;
    StageOperation alpha;
    bool fog = false;
    GLint alphaComparison = 0;   // 0: no alpha test; 8 passes every value

    // Every field is below 16 after asShaderSees.
    uint64_t packed() const
    {
        uint64_t bits = 0;
        for (const GLint field : {colour.operation, colour.argument1, colour.argument2, alpha.operation,
                                  alpha.argument1, alpha.argument2, GLint(fog), alphaComparison})
            bits = bits << 4 | (static_cast<uint64_t>(field) & 15);
        return bits;
    }
};

ShaderKey shaderKey(const StageOperation& colour, const StageOperation& alpha, bool fog, bool alphaTest,
                    uint32_t alphaFunc)
{
    ShaderKey key;
    key.colour = asShaderSees(colour);
    // With the colour operation off the alpha operation is never reached.
    key.alpha = key.colour.operation == OpDisable ? StageOperation{} : asShaderSees(alpha);
    key.fog = fog;
    if (alphaTest)
        key.alphaComparison = alphaFunc >= CompareNever && alphaFunc < CompareAlways ? GLint(alphaFunc)
                                                                                 : GLint(CompareAlways);
    return key;
}

// The fragment program's text with the key's values defined before it.
std::string fragmentSourceFor(const ShaderKey& key)
{
    auto stage = [](const StageOperation& s) {
        return "ivec3(" + std::to_string(s.operation) + ", " + std::to_string(s.argument1) + ", " +
               std::to_string(s.argument2) + ")";
    };
    const bool samples = readsTexture(key.colour) || (key.colour.operation != OpDisable && readsTexture(key.alpha));
    std::string text = glProgramHeader();
    auto define = [&text](const char* name, const std::string& value) {
        text += std::string("#define ") + name + " " + value + "\n";
    };
    define("COLOR_STAGE", stage(key.colour));
    define("ALPHA_STAGE", stage(key.alpha));
    define("FOG", key.fog ? "true" : "false");
    define("ALPHA_TEST", "ivec2(" + std::to_string(key.alphaComparison != 0 ? 1 : 0) + ", " +
                             std::to_string(key.alphaComparison) + ")");
    define("SAMPLES_TEXTURE", samples ? "1" : "0");
    return text + fragmentSource;
}

// Direct3D clips pre-transformed vertices at z 0 and 1 only for the depth test: with the test off
// or no depth buffer to test against they are drawn whatever their z.
void clipDepthOnlyWhenTested(bool depthTested)
{
    setDepthClamp(!depthTested);
}

GLint wrapMode(uint32_t address)
{
    return address == AddressClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

GLint minifyFilter(uint32_t minFilter, uint32_t mipFilter, bool hasMips)
{
    const bool linear = minFilter == FilterLinear;
    if (!hasMips || mipFilter == FilterNone)
        return linear ? GL_LINEAR : GL_NEAREST;
    if (mipFilter == FilterLinear)
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
}

}  // namespace

bool GlProgram::create(std::string* error)
{
    GlContext::clearErrors();
    vertexShader_ = compile(GL_VERTEX_SHADER, glProgramHeader() + vertexSource, error);
    if (!vertexShader_)
        return false;
    GlContext::countObjects(1);
    // The variant of the states every device starts with, made now so that a program that does
    // not build fails the device's creation.
    const StageOperation modulate{OpModulate, ArgTexture, ArgCurrent};
    const StageOperation select{OpSelectArg1, ArgTexture, ArgCurrent};
    const ShaderKey key = shaderKey(modulate, select, false, false, CompareAlways);
    if (!makeVariant(key.packed(), fragmentSourceFor(key), error))
        return false;

    glGenSamplers(1, &sampler_);
    glGenTextures(1, &white_);
    GlContext::countObjects(2);
    const uint32_t white = 0xFFFFFFFFu;
    glBindTexture(GL_TEXTURE_2D, white_);
    GlFormat gl;
    glColorFormat(Format::A8R8G8B8, &gl);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.internalFormat), 1, 1, 0, gl.format, gl.type, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return glGetError() == GL_NO_ERROR;
}

GlProgram::~GlProgram()
{
    // The owner makes the context current before it lets the program go.
    for (const Variant& made : variants_)
        glDeleteProgram(made.program);
    GlContext::countObjects(-static_cast<int>(variants_.size()));
    if (vertexShader_) {
        glDeleteShader(vertexShader_);
        GlContext::countObjects(-1);
    }
    if (sampler_) {
        glDeleteSamplers(1, &sampler_);
        glDeleteTextures(1, &white_);
        GlContext::countObjects(-2);
    }
}

// The variant made for a key; null when there is none yet.
GlProgram::Variant* GlProgram::findVariant(uint64_t key)
{
    for (Variant& made : variants_)
        if (made.key == key)
            return &made;
    return nullptr;
}

// Links the variant for a key; null with the GL log in *error when it does not build.
GlProgram::Variant* GlProgram::makeVariant(uint64_t key, const std::string& source, std::string* error)
{
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, source, error);
    if (!fragment)
        return nullptr;
    Variant made;
    made.key = key;
    made.program = glCreateProgram();
    glAttachShader(made.program, vertexShader_);
    glAttachShader(made.program, fragment);
    glLinkProgram(made.program);
    glDetachShader(made.program, vertexShader_);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(made.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(made.program, sizeof log, nullptr, log);
        if (error)
            *error = std::string("shader program does not link: ") + log;
        glDeleteProgram(made.program);
        return nullptr;
    }
    GlContext::countObjects(1);
    made.targetSize = glGetUniformLocation(made.program, "targetSize");
    made.fogColor = glGetUniformLocation(made.program, "fogColor");
    made.alphaRef = glGetUniformLocation(made.program, "alphaRef");
    glUseProgram(made.program);
    glUniform1i(glGetUniformLocation(made.program, "image"), 0);
    cache_.change(GlSlot::Program, made.program);
    variants_.push_back(made);
    return &variants_.back();
}

bool GlProgram::apply(const DrawStates& states)
{
    const uint32_t* rs = states.render;
    const uint32_t* ts = states.stage0;
    auto render = [rs](RenderState state) { return rs[static_cast<uint32_t>(state)]; };
    auto stage = [ts](StageState state) { return static_cast<GLint>(ts[static_cast<uint32_t>(state)]); };
    // Only the calls whose values changed since the last draw reach GL.
    auto changed = [this](GlSlot slot, uint64_t value) { return cache_.change(slot, value); };

    const bool textureBound = states.texture != 0;
    const StageOperation colour = stageOperation(ts, StageState::ColorOp, StageState::ColorArg1,
                                                 StageState::ColorArg2, textureBound);
    const StageOperation alpha = stageOperation(ts, StageState::AlphaOp, StageState::AlphaArg1,
                                                StageState::AlphaArg2, textureBound);
    const ShaderKey key = shaderKey(colour, alpha, render(RenderState::FogEnable) != 0,
                                    render(RenderState::AlphaTestEnable) != 0, render(RenderState::AlphaFunc));
    Variant* program = findVariant(key.packed());
    if (!program)
        program = makeVariant(key.packed(), fragmentSourceFor(key), nullptr);
    if (!program)
        return false;
    if (changed(GlSlot::Program, program->program))
        glUseProgram(program->program);
    // A program keeps its uniforms: each is set again only when its value changed.
    auto uniformChanged = [](uint64_t& held, uint64_t value) {
        if (held == value)
            return false;
        held = value;
        return true;
    };
    if (uniformChanged(program->targetSizeSet, packSlot(states.targetWidth, states.targetHeight)))
        glUniform2f(program->targetSize, static_cast<float>(states.targetWidth),
                    static_cast<float>(states.targetHeight));
    const uint32_t fogColor = render(RenderState::FogColor) & 0xFFFFFF;
    if (program->fogColor >= 0 && uniformChanged(program->fogColorSet, fogColor))
        glUniform3f(program->fogColor, ((fogColor >> 16) & 0xFF) / 255.0f, ((fogColor >> 8) & 0xFF) / 255.0f,
                    (fogColor & 0xFF) / 255.0f);
    const uint32_t alphaRef = render(RenderState::AlphaRef) & 0xFF;
    if (program->alphaRef >= 0 && uniformChanged(program->alphaRefSet, alphaRef))
        glUniform1i(program->alphaRef, static_cast<GLint>(alphaRef));

    // A stage without a texture samples opaque white, which no operation reads (see above).
    // Texture uploads bind textures too, so the binding is always made.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, states.texture ? states.texture : white_);
    glBindSampler(0, sampler_);
    const GLint magnify = stage(StageState::MagFilter) == FilterLinear ? GL_LINEAR : GL_NEAREST;
    if (changed(GlSlot::MagFilter, static_cast<uint64_t>(magnify)))
        glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, magnify);
    const GLint minify = minifyFilter(ts[uint32_t(StageState::MinFilter)], ts[uint32_t(StageState::MipFilter)],
                                      states.textureHasMips);
    if (changed(GlSlot::MinFilter, static_cast<uint64_t>(minify)))
        glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, minify);
    const GLint wrapS = wrapMode(ts[uint32_t(StageState::AddressU)]);
    if (changed(GlSlot::WrapS, static_cast<uint64_t>(wrapS)))
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, wrapS);
    const GLint wrapT = wrapMode(ts[uint32_t(StageState::AddressV)]);
    if (changed(GlSlot::WrapT, static_cast<uint64_t>(wrapT)))
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, wrapT);

    // The depth test compares less-or-equal, as the show expects it; without a depth test GL
    // writes no depth either, as the show expects as well. A target without a depth surface is
    // not tested, even when it is the window, whose depth buffer is there all the same. The
    // stencil test stays off.
    const bool depthTested = render(RenderState::ZEnable) && states.targetHasDepth;
    if (changed(GlSlot::DepthTest, depthTested ? 1 : 0)) {
        if (depthTested)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_STENCIL_TEST);
    }
    if (changed(GlSlot::DepthMask, render(RenderState::ZWriteEnable) ? 1 : 0))
        glDepthMask(render(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    if (changed(GlSlot::DepthClamp, depthTested ? 0 : 1))
        clipDepthOnlyWhenTested(depthTested);

    const bool blend = render(RenderState::AlphaBlendEnable) != 0;
    if (changed(GlSlot::Blend, blend ? 1 : 0)) {
        if (blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    }
    if (blend) {
        const GLenum source = blendFactor(render(RenderState::SrcBlend), states.targetHasAlpha);
        const GLenum destination = blendFactor(render(RenderState::DestBlend), states.targetHasAlpha);
        if (changed(GlSlot::BlendFunc, packSlot(source, destination)))
            glBlendFunc(source, destination);
    }
    const uint32_t channels = render(RenderState::ColorWriteEnable) & (states.targetHasAlpha ? 15u : 7u);
    if (changed(GlSlot::ColorMask, channels))
        glColorMask((channels & ColorWriteRed) != 0, (channels & ColorWriteGreen) != 0,
                    (channels & ColorWriteBlue) != 0, (channels & ColorWriteAlpha) != 0);

    // Screen y grows downwards and reaches GL unflipped, so a triangle that is clockwise on the
    // screen is counter-clockwise to GL: GL's front faces are the screen's clockwise ones.
    const uint32_t cull = render(RenderState::CullMode);
    if (changed(GlSlot::Cull, cull)) {
        glFrontFace(GL_CCW);
        switch (cull) {
        case CullClockwise:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            break;
        case CullCounterClockwise:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            break;
        default:
            glDisable(GL_CULL_FACE);
            break;
        }
    }
    const uint32_t fill = render(RenderState::FillMode);
    if (changed(GlSlot::PolygonMode, fill)) {
        switch (fill) {
        case FillPoint:
            setPolygonFill(PolygonFill::Point);
            break;
        case FillWireframe:
            setPolygonFill(PolygonFill::Line);
            break;
        default:
            setPolygonFill(PolygonFill::Solid);
            break;
        }
    }
    return true;
}

}  // namespace gfx
