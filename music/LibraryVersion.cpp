/*
 * Compares the audio library's version with the required one and reports a mismatch to the user.
 * The version source and the message sink are replaceable functions held for the whole process;
 * while either is empty, the real library or the real output is used.
 */
#include "music/LibraryVersion.h"

#include "platform/audio/Audio.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

namespace music {

namespace {

// A static inside a function is built on first use, so a source can be set even during another
// file's static initialisation.
std::function<uint32_t()>& versionSource()
{
    static std::function<uint32_t()> source;
    return source;
}

std::function<void(const std::string&, const std::string&)>& messageBoxSink()
{
    static std::function<void(const std::string&, const std::string&)> sink;
    return sink;
}

// Whether a box can be seen: video is running on a driver with a screen.
bool displayExists()
{
    // Null when SDL's video has not been started, which counts as no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
           std::strcmp(driver, "evdev") != 0;
}

}  // namespace

bool checkLibraryVersion()
{
    const uint32_t version = versionSource() ? versionSource()() : audio::version();
    if (version == RequiredLibraryVersion)
        return true;
    showMessageBox(WrongVersionText, WrongVersionCaption);
    return false;
}

void setLibraryVersionSource(std::function<uint32_t()> source)
{
    versionSource() = std::move(source);
}

void showMessageBox(const std::string& text, const std::string& caption)
{
    if (messageBoxSink()) {
        messageBoxSink()(text, caption);
        return;
    }
    // If SDL fails to show the box, control falls through to stderr, so the message is not lost.
    if (displayExists() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

void setMessageBoxSink(std::function<void(const std::string& text, const std::string& caption)> sink)
{
    messageBoxSink() = std::move(sink);
}

}  // namespace music
