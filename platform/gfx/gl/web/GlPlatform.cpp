// The OpenGL device in a browser: WebGL 2 (OpenGL ES 3.0) through emscripten.
//
// LIMITATIONS: no clip control (the back buffer is a texture, copied into the canvas by present);
// no occlusion queries (the lens flares read the depth back instead: WebGL 2's queries only tell
// whether any sample passed, draws cannot wait on them, and their answer comes in a later task
// than the one that asked, so late that slow flares waiting for it in the next frame ran slower
// in Chromium with SwiftShader than with the two read-backs); depth clamping and line
// drawing only where the browser offers EXT_depth_clamp and WEBGL_polygon_mode, points never:
// without them geometry beyond the depth range is clipped and wireframes are filled, each said
// once on the console.
// POSSIBLE IMPROVEMENTS: EXT_clip_control, where offered, would let the device draw straight into
// the canvas and save the copy.
// DEPENDENCIES: emscripten's WebGL library; the page's main loop runs under Asyncify.

#include "platform/gfx/gl/GlPlatform.h"

#include <emscripten.h>

#include <cstdio>

namespace gfx {

namespace {

// clang-format off
EM_JS(int, enableDepthClampExtension, (), {
    return GLctx.getExtension('EXT_depth_clamp') ? 1 : 0;
});

EM_JS(int, setPolygonModeExtension, (int mode), {
    const extension = GLctx.getExtension('WEBGL_polygon_mode');
    if (!extension)
        return 0;
    extension.polygonModeWEBGL(GLctx.FRONT_AND_BACK, mode);
    return 1;
});

// The browser shows what was drawn once the page gives it control: the frame is handed over by
// waiting for the next animation frame.
EM_ASYNC_JS(void, waitForAnimationFrame, (), {
    await new Promise(resolve => requestAnimationFrame(resolve));
});
// clang-format on

constexpr int PolygonModeLine = 0x1B01;
constexpr int PolygonModeFill = 0x1B02;

void warnOnce(bool& warned, const char* what)
{
    if (warned)
        return;
    warned = true;
    std::fprintf(stderr, "sarvelin: this browser's WebGL 2 has no %s\n", what);
}

}  // namespace

std::string glProgramHeader()
{
    // Colours are read as RGBA bytes of 0xAARRGGBB words, that is blue, green, red, alpha.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n#define VERTEX_COLOUR(c) (c).bgra\n";
}

void pointColourAttribute(GLuint location, GLsizei stride, const void* offset)
{
    glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
}

bool clipControlAvailable()
{
    return false;
}

bool occlusionQueriesAvailable()
{
    return false;
}

void setDepthClamp(bool clamp)
{
    static const bool available = enableDepthClampExtension() != 0;
    static bool warned = false;
    if (!available) {
        if (clamp)
            warnOnce(warned, "depth clamping: geometry beyond the depth range is clipped");
        return;
    }
    if (clamp)
        glEnable(GL_DEPTH_CLAMP);
    else
        glDisable(GL_DEPTH_CLAMP);
}

void setPolygonFill(PolygonFill fill)
{
    static bool warnedLines = false;
    static bool warnedPoints = false;
    switch (fill) {
    case PolygonFill::Point:
        warnOnce(warnedPoints, "point drawing of polygons: they are drawn as lines or filled");
        if (!setPolygonModeExtension(PolygonModeLine))
            warnOnce(warnedLines, "line drawing of polygons: they are filled");
        break;
    case PolygonFill::Line:
        if (!setPolygonModeExtension(PolygonModeLine))
            warnOnce(warnedLines, "line drawing of polygons: they are filled");
        break;
    case PolygonFill::Solid:
        setPolygonModeExtension(PolygonModeFill);
        break;
    }
}

void installGlDebugReport()
{
}

void handOverFrame(SDL_Window*, GLsync*)
{
    waitForAnimationFrame();
}

}  // namespace gfx
