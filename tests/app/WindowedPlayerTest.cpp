// The player in a window on a real X server (Xvfb, started by the test on a free display): a show
// folder played from another working folder, the window resized, switched to full screen and back
// with F11, the picture read back from the screen each time with its aspect kept, the show still
// playing, and SIGTERM ending it as closing the window does. Skipped where Xvfb is not installed.

#include "ProcessSupport.h"
#include "lightwave/LwsWriter.h"
#include "tools/ToolTestSupport.h"
#include "tools/showmaker/Image.h"

#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status) would break GoogleTest's headers: it comes after them.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using processtest::Child;
using tooltest::TempFolder;

// Large enough for every size the test gives the window at (100, 100): XGetImage reads only a
// window wholly on the screen.
// Wider than the picture's 4:3, so that full screen has bars at the sides.
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 800;

// A request that fails (a window that went away) comes back empty instead of ending the test.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Xvfb on the first display number that is free, for the test's life.
class VirtualScreen {
public:
    VirtualScreen()
    {
        if (!std::filesystem::exists("/usr/bin/Xvfb"))
            return;
        for (int number = 90; number < 140 && !display_; ++number) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            name_ = ":" + std::to_string(number);
            const std::string size = std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24";
            server_ = std::make_unique<Child>(
                std::vector<std::string>{"/usr/bin/Xvfb", name_, "-screen", "0", size, "-nolisten", "tcp"},
                std::vector<std::string>{}, "/");
            for (int tries = 0; tries < 100 && !display_ && server_->waitFor(0ms) == -1; ++tries) {
                std::this_thread::sleep_for(100ms);
                display_ = XOpenDisplay(name_.c_str());
            }
            if (!display_)
                stopServer();
            else
                XSetErrorHandler(ignoreXError);
        }
    }
    ~VirtualScreen()
    {
        if (display_)
            XCloseDisplay(display_);
        stopServer();
    }

    Display* display() const { return display_; }
    const std::string& name() const { return name_; }

private:
    void stopServer()
    {
        if (server_) {
            server_->signal(SIGTERM);
            server_->waitFor(10s);
        }
        server_.reset();
    }

    std::string name_;
    std::unique_ptr<Child> server_;
    Display* display_ = nullptr;
};

// A top-level window of the screen whose name is the title.
Window findWindow(Display* display, const char* title)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes;
            if (XFetchName(display, children[i], &name) && name && std::string(name) == title &&
                XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
            if (name)
                XFree(name);
        }
        XFree(children);
    }
    return found;
}

// What the window shows, as 0xRRGGBB pixels, top row first.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Screenshot&) const = default;
};

Screenshot screenshot(Display* display, Window window)
{
    Screenshot shot;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return shot;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return shot;
}

bool dark(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) < 16 && ((pixel >> 8) & 0xFF) < 16 && (pixel & 0xFF) < 16;
}

// The picture, 4:3, fills the largest centred rectangle of that aspect, and is black around it.
// "" when it does, else what is wrong.
std::string aspectKept(const Screenshot& shot)
{
    if (shot.pixels.empty())
        return "no screenshot";
    const double scale = std::min(shot.width / 4.0, shot.height / 3.0);
    const int shownWidth = static_cast<int>(4.0 * scale + 0.5);
    const int shownHeight = static_cast<int>(3.0 * scale + 0.5);
    const int left = (shot.width - shownWidth) / 2;
    const int top = (shot.height - shownHeight) / 2;
    // Two pixels' margin at each edge of the picture for the scaling's blur.
    for (int y = 0; y < shot.height; y += 3) {
        for (int x = 0; x < shot.width; x += 3) {
            const bool inside = x >= left + 2 && x < left + shownWidth - 2 && y >= top + 2 && y < top + shownHeight - 2;
            const bool outside = x < left - 1 || x > left + shownWidth || y < top - 1 || y > top + shownHeight;
            if ((inside && dark(shot.at(x, y))) || (outside && !dark(shot.at(x, y))))
                return "in " + std::to_string(shot.width) + " x " + std::to_string(shot.height) + " the pixel at (" +
                       std::to_string(x) + ", " + std::to_string(y) + ") is " + (inside ? "dark inside" : "lit outside") +
                       " the picture at (" + std::to_string(left) + ", " + std::to_string(top) + ") " +
                       std::to_string(shownWidth) + " x " + std::to_string(shownHeight);
        }
    }
    return "";
}

// A show folder: a scene without objects (a black background) under a bright picture over the
// whole screen whose opacity rises for a minute, so that every frame differs from the one before.
void makeShow(const TempFolder& folder)
{
    std::filesystem::create_directories(folder.path() / "show" / "data");
    showmaker::Image picture(64, 48);
    picture.shade([](float u, float) { return u < 0.5f ? showmaker::Color{0.9f, 0.3f, 0.2f} : showmaker::Color{0.2f, 0.8f, 0.9f}; });
    ASSERT_TRUE(showmaker::writeJpeg(picture, folder.file("show/data/picture.jpg")));
    lightwave::Scene scene;
    scene.lights.emplace_back();
    tooltest::writeFile(folder.file("show/data/empty.lws"), lightwave::writeLws(scene));
    tooltest::writeFile(folder.file("show/show.txt"),
                        "loadscene empty data\\empty.lws\n"
                        "loadpic picture data\\picture.jpg\n"
                        "playscene empty 0 1\n"
                        "showpic picture 0 1200 0.5 0.5 1 1 0.3 0.5 0.5 1 1 1\n"
                        "exit 2400\n");
    std::filesystem::create_directories(folder.path() / "elsewhere");
}

class WindowedPlayer : public testing::Test {
protected:
    void SetUp() override
    {
        if (!screen.display())
            GTEST_SKIP() << "Xvfb is not installed (the xvfb package) or did not start";
        makeShow(folder);
    }

    // The player's window once it is shown, within the time.
    Window waitForWindow()
    {
        for (int tries = 0; tries < 600; ++tries) {
            if (const Window window = findWindow(screen.display(), " s a r v e l i n"))
                return window;
            std::this_thread::sleep_for(100ms);
        }
        return 0;
    }

    // The screenshot once the window has kept its size and picture for a moment (a resize or a
    // switch takes a few frames to settle).
    Screenshot settled(Window window)
    {
        Screenshot last;
        for (int tries = 0; tries < 50; ++tries) {
            std::this_thread::sleep_for(200ms);
            const Screenshot shot = screenshot(screen.display(), window);
            if (!shot.pixels.empty() && shot.width == last.width && shot.height == last.height &&
                aspectKept(shot).empty())
                return shot;
            last = shot;
        }
        return last;
    }

    // F11, then the window manager's part, which Xvfb has none to play: a window asking for
    // full screen through _NET_WM_STATE is given the whole screen, and its old place back when it
    // asks to leave.
    void pressF11(Window window)
    {
        Display* display = screen.display();
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        const KeyCode key = XKeysymToKeycode(display, XK_F11);
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XSync(display, False);
        const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        for (int tries = 0; tries < 100; ++tries) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != ClientMessage || event.xclient.window != window ||
                    event.xclient.message_type != state || static_cast<Atom>(event.xclient.data.l[1]) != fullScreen)
                    continue;
                const bool enter = event.xclient.data.l[0] == 1 || (event.xclient.data.l[0] == 2 && !fullScreenGiven);
                if (enter) {
                    XWindowAttributes attributes;
                    XGetWindowAttributes(display, window, &attributes);
                    windowedPlace = {attributes.x, attributes.y, attributes.width, attributes.height};
                    XMoveResizeWindow(display, window, 0, 0, ScreenWidth, ScreenHeight);
                    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&fullScreen), 1);
                } else {
                    XMoveResizeWindow(display, window, windowedPlace.x, windowedPlace.y, windowedPlace.width,
                                      windowedPlace.height);
                    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
                }
                fullScreenGiven = enter;
                XSync(display, False);
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
    }

    struct Place {
        int x = 0, y = 0, width = 0, height = 0;
    } windowedPlace;
    bool fullScreenGiven = false;
    VirtualScreen screen;
    TempFolder folder;
};

TEST_F(WindowedPlayer, ResizingAndFullScreenKeepTheAspectAndTheShowPlaysOn)
{
    Child player({SARVELIN_PLAYER, "--show", folder.file("show"), "--size", "160x120", "--window"},
                 {"DISPLAY=" + screen.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}, folder.file("elsewhere"));
    ASSERT_TRUE(player.started());
    const Window window = waitForWindow();
    ASSERT_NE(window, 0u) << "the player's window never showed";

    const Screenshot first = settled(window);
    EXPECT_EQ(first.width, 160);
    EXPECT_EQ(first.height, 120);
    EXPECT_EQ(aspectKept(first), "") << "as opened";

    const struct {
        const char* name;
        int width, height;
    } sizes[] = {{"made wide", 400, 150}, {"made tall", 150, 400}, {"made large", 600, 450}};
    for (const auto& size : sizes) {
        XResizeWindow(screen.display(), window, size.width, size.height);
        XSync(screen.display(), False);
        const Screenshot shot = settled(window);
        EXPECT_EQ(shot.width, size.width) << size.name;
        EXPECT_EQ(shot.height, size.height) << size.name;
        EXPECT_EQ(aspectKept(shot), "") << size.name;
    }

    // F11 to full screen and back: the picture keeps its aspect in the whole screen and in the
    // window again, and the show goes on changing.
    const struct {
        const char* name;
        int width, height;
    } steps[] = {{"full screen", ScreenWidth, ScreenHeight}, {"back in the window", 600, 450}};
    for (const auto& step : steps) {
        pressF11(window);
        const Screenshot before = settled(window);
        EXPECT_EQ(before.width, step.width) << step.name;
        EXPECT_EQ(before.height, step.height) << step.name;
        EXPECT_EQ(aspectKept(before), "") << step.name;
        std::this_thread::sleep_for(1s);
        EXPECT_FALSE(screenshot(screen.display(), window) == before) << step.name << ": the show stopped playing";
    }
    EXPECT_EQ(player.waitFor(0ms), -1) << "the player ended on its own";

    // SIGTERM ends the show as closing the window does.
    player.signal(SIGTERM);
    EXPECT_EQ(player.waitFor(30s), 0);
}

}  // namespace
