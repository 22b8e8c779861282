#pragma once
// The show's one top-level window, on SDL2. In a window the client area starts as width x height
// at (100, 100), can be resized and maximised, and the cursor is the arrow; full screen is desktop
// full screen with the cursor hidden. Either way the device shows its width x height back buffer
// scaled, aspect kept. Escape or closing the window asks the show to end; the show swallows every
// other key but F11 and Alt+Enter, which switch between the window and full screen.

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace win {

struct WindowSettings {
    std::string title;
    int x = 100;
    int y = 100;
    int width = 1024;       // client area
    int height = 768;
    bool windowed = true;
    bool hidden = false;    // created without being shown (tests, capture)
};

enum class Message {
    Quit,       // Escape pressed, the window closed, or SIGINT or SIGTERM caught (StopSignals.h)
    Key,        // any other key pressed; the show swallows it, tools may read which
    Mouse,      // the mouse moved, a button went down or up, or the wheel turned; tools may read it
    Other,      // anything else, already handled
};

// The keys the player and tools act on; every other key is Other. FullScreen is F11 or Alt+Enter.
enum class Key {
    Other, Space, Left, Right, PageUp, PageDown, Home, Comma, Period, R, F, O, H, FullScreen,
    T, L, B, E, Tab, LeftBracket, RightBracket,
};

struct KeyPress {
    Key key = Key::Other;
    bool shift = false;
};

enum class MouseAction { Move, Down, Up, Wheel };
enum class MouseButton { None, Left, Right, Other };

// A mouse message, at (x, y) in the window's own pixels from its top left.
struct MouseEvent {
    MouseAction action = MouseAction::Move;
    MouseButton button = MouseButton::None;     // Down and Up
    int x = 0;
    int y = 0;
    int wheel = 0;                              // Wheel: positive away from the user
};

// An SDL window for OpenGL (flags: SDL's, OpenGL added). On the desktop (desktop/OpenGlWindow.cpp)
// its contexts are OpenGL 3.3 core, with a double-buffered framebuffer of 24 bits of depth and 8
// of stencil, so that the graphics device can draw its back buffer and depth surface straight into
// the window; without depth and stencil where the display has no such framebuffer. In a browser
// (web/OpenGlWindow.cpp) it is the page's canvas with WebGL 2 contexts. Null on failure, the reason
// in SDL_GetError. The context attributes stay in force for the window's context.
SDL_Window* createOpenGlWindow(const char* title, int x, int y, int width, int height, uint32_t flags);

class Window {
public:
    // Null, with the reason in *error, when no window can be made (no display, bad size).
    static std::unique_ptr<Window> create(const WindowSettings& settings, std::string* error);
    ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void show();
    // Never waits: false when no message is pending. For Message::Key, *key (when given) says
    // which key; for Message::Mouse, *mouse says what the mouse did.
    bool peekMessage(Message* message, KeyPress* key = nullptr, MouseEvent* mouse = nullptr);

    // Switches between the window and desktop full screen.
    void setFullScreen(bool fullScreen);

    bool windowed() const { return settings_.windowed; }
    const WindowSettings& settings() const { return settings_; }
    // The size of the drawable area in pixels (the whole screen in full screen).
    void drawableSize(int* width, int* height) const;
    // The size of the window in its own pixels, as mouse positions count them.
    void windowSize(int* width, int* height) const;
    SDL_Window* sdlWindow() const { return window_; }

private:
    Window(SDL_Window* window, const WindowSettings& settings);

    SDL_Window* window_ = nullptr;
    WindowSettings settings_;
    bool stopReported_ = false;     // the Quit of a stop signal has been handed out
};

}  // namespace win
