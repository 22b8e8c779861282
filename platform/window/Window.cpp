/*
 * Wraps one SDL window from creation to destruction and turns SDL's events into the program's own
 * few messages. Creation goes through a factory, so a Window object exists only once both the
 * video subsystem and the SDL window do, and its destructor gives back both. Callers poll for
 * messages one at a time, and a caught stop signal enters through that same path. The stored
 * settings follow the switches between window and full screen.
 */
#include "platform/window/Window.h"

#include "platform/system/StopSignals.h"
#include "platform/window/VideoStart.h"

#include <SDL.h>

namespace win {

std::unique_ptr<Window> Window::create(const WindowSettings& settings, std::string* error)
{
    auto fail = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return std::unique_ptr<Window>();
    };
    if (settings.width <= 0 || settings.height <= 0)
        return fail("window size must be positive, got " + std::to_string(settings.width) + " x " +
                    std::to_string(settings.height));
    // SDL counts subsystem starts, so every window holds one start of the video subsystem.
    if (!startVideo())
        return fail(std::string("cannot start SDL video: ") + SDL_GetError());

    // Created hidden: the show makes its device first and shows the window afterwards. The
    // window can be resized and maximised; the device scales the picture into it.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    if (!settings.windowed)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window =
        createOpenGlWindow(settings.title.c_str(), settings.x, settings.y, settings.width, settings.height, flags);
    if (!window) {
        // The reason is copied before the subsystem is ended, since SDL calls made during the
        // shutdown may replace the error text. This path must end the subsystem itself, because no
        // Window exists yet whose destructor would do it.
        const std::string reason = std::string("cannot create the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(reason);
    }
    // The arrow in a window, no cursor at all over a full-screen show.
    SDL_ShowCursor(settings.windowed ? SDL_ENABLE : SDL_DISABLE);
    return std::unique_ptr<Window>(new Window(window, settings));
}

Window::Window(SDL_Window* window, const WindowSettings& settings) : window_(window), settings_(settings) {}

Window::~Window()
{
    // The window goes first, while the video subsystem that made it is still running; the second
    // call balances the one start made in create.
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::show()
{
    if (!settings_.hidden)
        SDL_ShowWindow(window_);
}

namespace {

Key keyOf(const SDL_Keysym& key)
{
    // Tested before the switch, which has no case for these keys and would report them as Other.
    // Return without Alt does end up as Other.
    if (key.sym == SDLK_F11 || ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT)))
        return Key::FullScreen;
    switch (key.sym) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_HOME: return Key::Home;
    case SDLK_COMMA: return Key::Comma;
    case SDLK_PERIOD: return Key::Period;
    case SDLK_r: return Key::R;
    case SDLK_f: return Key::F;
    case SDLK_o: return Key::O;
    case SDLK_h: return Key::H;
    case SDLK_t: return Key::T;
    case SDLK_l: return Key::L;
    case SDLK_b: return Key::B;
    case SDLK_e: return Key::E;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFTBRACKET: return Key::LeftBracket;
    case SDLK_RIGHTBRACKET: return Key::RightBracket;
    default: return Key::Other;
    }
}

MouseButton buttonOf(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    default: return MouseButton::Other;
    }
}

}  // namespace

void Window::setFullScreen(bool fullScreen)
{
    SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Keeps windowed() in step with the switch. The position and size in the settings stay those
    // asked for at creation, so the current size has to come from drawableSize or windowSize.
    settings_.windowed = !fullScreen;
    SDL_ShowCursor(fullScreen ? SDL_DISABLE : SDL_ENABLE);
}

// Takes at most one event from SDL's queue per call, so a caller drains the queue by calling until
// it gets false. Each of the three pointers may be null, and key and mouse are written only for
// their own kind of message.
bool Window::peekMessage(Message* message, KeyPress* key, MouseEvent* mouse)
{
    // A stop signal is one Quit message, as a close of the window is.
    if (sys::stopRequested() && !stopReported_) {
        // The stop flag stays raised, so without this note every later call would return Quit and
        // SDL's queue would never be read again.
        stopReported_ = true;
        if (message)
            *message = Message::Quit;
        return true;
    }
    SDL_Event event;
    if (!SDL_PollEvent(&event))
        return false;
    Message result = Message::Other;
    switch (event.type) {
    case SDL_QUIT:
        result = Message::Quit;
        break;
    case SDL_WINDOWEVENT:
        // SDL also sends SDL_QUIT when the last window is closed, so one close can give two Quit
        // messages; callers must bear a repeat.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            result = Message::Quit;
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE) {
            result = Message::Quit;
        } else {
            result = Message::Key;
            if (key)
                *key = {keyOf(event.key.keysym), (event.key.keysym.mod & KMOD_SHIFT) != 0};
        }
        break;
    case SDL_MOUSEMOTION:
        result = Message::Mouse;
        if (mouse)
            *mouse = {MouseAction::Move, MouseButton::None, event.motion.x, event.motion.y, 0};
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        result = Message::Mouse;
        if (mouse)
            *mouse = {event.type == SDL_MOUSEBUTTONDOWN ? MouseAction::Down : MouseAction::Up,
                      buttonOf(event.button.button), event.button.x, event.button.y, 0};
        break;
    case SDL_MOUSEWHEEL: {
        result = Message::Mouse;
        int x = 0;
        int y = 0;
        // The position is asked for separately and is where SDL last saw the mouse, not
        // necessarily where it was when the wheel turned.
        SDL_GetMouseState(&x, &y);
        // With a flipped (natural) scrolling direction SDL reports the opposite sign, so -1
        // becomes 1 and positive keeps meaning away from the user.
        const int turned = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (mouse)
            *mouse = {MouseAction::Wheel, MouseButton::None, x, y, turned};
        break;
    }
    default:
        break;
    }
    if (message)
        *message = result;
    return true;
}

void Window::drawableSize(int* width, int* height) const
{
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Falls back to the window's size when SDL gives no usable drawable size; the two can differ
    // on high-density displays.
    if (w <= 0 || h <= 0)
        SDL_GetWindowSize(window_, &w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void Window::windowSize(int* width, int* height) const
{
    SDL_GetWindowSize(window_, width, height);
}

}  // namespace win
