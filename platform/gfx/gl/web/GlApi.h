#pragma once
// OpenGL ES 3.0 as WebGL 2 offers it, through emscripten's OpenGL library. The device's shared
// files call a few desktop functions on paths the browser never takes (GlPlatform.h tells them
// so): they are named here, to fail loudly if ever reached.

#include <GLES3/gl3.h>

#include <cstdio>

#define GL_DEPTH_CLAMP 0x864F
#define GL_BACK_LEFT 0x0402
#define GL_UPPER_LEFT 0x8CA2
#define GL_LOWER_LEFT 0x8CA1
#define GL_NEGATIVE_ONE_TO_ONE 0x935E
#define GL_SAMPLES_PASSED 0x8914
#define GL_QUERY_WAIT 0x8E13

inline void glClipControl(GLenum, GLenum)
{
    std::fputs("sarvelin: WebGL 2 has no clip control\n", stderr);
}

// Drawing predicated on an occlusion query: the device has none in the browser.
inline void glBeginConditionalRender(GLuint, GLenum)
{
    std::fputs("sarvelin: WebGL 2 has no conditional drawing\n", stderr);
}

inline void glEndConditionalRender()
{
}

inline void glClearDepth(double depth)
{
    glClearDepthf(static_cast<float>(depth));
}
