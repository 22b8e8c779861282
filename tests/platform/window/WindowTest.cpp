// The SDL window, headless: creation, its refusals, and which messages end the show.

#include "platform/window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace win {
namespace {

// Settings shared by all the tests here. The default size suits tests that don't look at it, and
// hidden keeps the windows off the screen.
WindowSettings hiddenWindow(int width = 64, int height = 48)
{
    WindowSettings settings;
    settings.title = "window test";
    settings.width = width;
    settings.height = height;
    settings.hidden = true;
    return settings;
}

TEST(Window, AHiddenWindowIsMadeWithItsClientSize)
{
    std::string error;
    std::unique_ptr<Window> window = Window::create(hiddenWindow(), &error);
    ASSERT_NE(window, nullptr) << error;
    // Asking for the window to be shown must not override the hidden setting it was made with.
    window->show();
    EXPECT_TRUE(SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_HIDDEN) << "hidden stays hidden";
    int width = 0;
    int height = 0;
    window->drawableSize(&width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    EXPECT_TRUE(window->windowed());
}

TEST(Window, SizesThatAreNotPositiveAreRefusedWithAReason)
{
    // Each row spoils one side and keeps the other valid, so width and height must each be
    // checked, for zero as well as for negative values.
    const int sizes[][2] = {{0, 48}, {64, 0}, {-1, 48}, {64, -5}};
    for (const auto& size : sizes) {
        std::string error;
        EXPECT_EQ(Window::create(hiddenWindow(size[0], size[1]), &error), nullptr) << size[0] << " x " << size[1];
        EXPECT_FALSE(error.empty());
    }
}

TEST(Window, EscapeAndQuitEndTheShowAndEverythingElseIsSwallowed)
{
    std::unique_ptr<Window> window = Window::create(hiddenWindow(), nullptr);
    ASSERT_NE(window, nullptr);
    Message message = Message::Other;
    // Creating a window can queue events of its own. They are drained first so that they aren't
    // taken for the result of a case below.
    while (window->peekMessage(&message)) {
    }
    EXPECT_FALSE(window->peekMessage(&message)) << "nothing pending, no wait";

    auto key = [](SDL_Keycode code) {
        // Zeroed first, so that fields the test doesn't set hold no stray values.
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        return event;
    };
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // A window event names its window by id, so the close request is addressed to the one under
    // test.
    close.window.windowID = SDL_GetWindowID(window->sdlWindow());
    const struct {
        const char* name;
        SDL_Event event;
        Message expected;
    } cases[] = {
        {"escape", key(SDLK_ESCAPE), Message::Quit},
        {"another key", key(SDLK_SPACE), Message::Key},
        {"quit", quit, Message::Quit},
        {"window closed", close, Message::Quit},
    };
    for (const auto& c : cases) {
        // SDL_PushEvent takes a pointer to a non-const event, while the cases are const. It
        // returns 1 only when the event was really queued, not when a filter dropped it.
        SDL_Event event = c.event;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << c.name;
        Message got = Message::Other;
        bool quitSeen = false;
        // Reads until the queue is empty and remembers whether a Quit came at any point, so events
        // around it don't matter and nothing is left for the next case.
        while (window->peekMessage(&got))
            quitSeen = quitSeen || got == Message::Quit;
        // Only quit or not quit is compared, so the Key row means that the space bar must not end
        // the show.
        EXPECT_EQ(quitSeen, c.expected == Message::Quit) << c.name;
    }
}

}  // namespace
}  // namespace win
