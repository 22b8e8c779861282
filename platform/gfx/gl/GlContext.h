#pragma once
// One OpenGL context and the window it draws on. The device and every texture, surface and buffer
// made on it share the context, so GL names stay valid until their owners delete them, even when
// the device goes first. Only one context is current at a time; makeCurrent switches cheaply.

#include "GlApi.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace gfx {

class GlContext {
public:
    // window null: a hidden window of the context's own. Null with a reason on failure.
    static std::shared_ptr<GlContext> create(SDL_Window* window, std::string* error);
    ~GlContext();

    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    void makeCurrent();
    SDL_Window* window() const { return window_; }
    bool ownsWindow() const { return ownsWindow_; }
    GLint maxTextureSize() const { return maxTextureSize_; }
    // Two framebuffers for copies and read-backs, attached afresh by each user.
    GLuint readFramebuffer() const { return readFramebuffer_; }
    GLuint drawFramebuffer() const { return drawFramebuffer_; }

    // GL objects alive in all contexts (textures, renderbuffers, framebuffers, buffers, vertex
    // arrays, samplers, programs): every owner counts what it makes and deletes, so tests can see
    // that nothing outlives its last reference.
    static int liveObjects();
    // GL errors reported so far by contexts made with SARVELIN_GL_DEBUG set in the environment.
    static int reportedErrors();
    static void noteReportedError();
    // Empties GL's error queue, so that a check after some calls sees only their errors.
    static void clearErrors();
    static void countObjects(int delta);

private:
    GlContext() = default;

    SDL_Window* window_ = nullptr;
    bool ownsWindow_ = false;
    void* context_ = nullptr;
    GLint maxTextureSize_ = 0;
    GLuint readFramebuffer_ = 0;
    GLuint drawFramebuffer_ = 0;
};

using ContextRef = std::shared_ptr<GlContext>;

}  // namespace gfx
