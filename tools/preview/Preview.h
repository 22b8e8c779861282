#pragma once
// The preview player: the show's own loading pass, sequencer, device and audio layer in a window
// that an author can pause, seek, step and reload while tuning a script against its music.
//
// Time. The preview keeps the show's tick itself: playing, it moves on with the real clock, 20
// ticks a second; paused, it stands. Every jump (a seek, a step, a reload) goes through seekShow,
// which gives exactly the frame and the music that playing from tick 0 gives there, as a capture
// at 60 frames a second plays it. The show's millisecond clock (lens-flare fades, the music
// switch's own timing) follows the tick, so a paused frame stays still and a switch's loading
// time does not shift the picture against the music.
//
// The show's exit tick does not end the preview: playing stops just before it.
//
// The timeline strip (T) charts every event of the script over the bottom of the window; a click
// on it seeks, as the keys do. A loop range plays again and again while looping is on: reaching
// its end seeks back to its start, so the picture and the music start over exactly as there.
// Bookmarks are kept in the bookmarks file beside the script (Bookmarks.h), written on each change
// and read again on start and on reload. The strip, the loop range and the bookmarks are kept by
// TimelineControls, which asks the preview to seek through a function and knows nothing else of it.

#include "app/DeviceSetup.h"
#include "chart/ShowTimeline.h"
#include "media/FrameImage.h"
#include "platform/window/Window.h"
#include "tools/preview/Actions.h"
#include "tools/preview/Overlay.h"
#include "tools/preview/PreviewOptions.h"
#include "tools/preview/TimelineControls.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Demo;
class PlaybackState;

// The frame rate whose play from tick 0 a seek reproduces: the capture tool's default.
constexpr int32_t previewSeekFps = 60;

class Preview {
public:
    // Opens the window and the device. Null, with the reason, when either cannot be made.
    static std::unique_ptr<Preview> open(const PreviewOptions& options, std::string* error);
    ~Preview();

    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;

    // Loads the show the options name and goes to their start tick. False with the reason.
    bool start(std::string* error);

    // Plays until Escape, the window's close, a quit action or the end of the actions file;
    // carries out the actions in order between frames. Returns the exit status: 1 when a shot
    // could not be written (each told on stderr), 0 otherwise.
    int run(const std::vector<Action>& actions);

    // --- what keys and actions do
    void seek(double tick);
    void pause();
    void resume();
    // Ticks forward (back when negative), paused.
    void step(double ticks);
    // Previous or next playscene or crossfade start; Home is seek(0).
    void seekToSceneStart(bool forward);
    // Loads the script and every file it names again and seeks to the same tick. A failure keeps
    // the show that plays and keeps the error for the overlay.
    bool reload();
    // Draws the show's frame at the current tick and reads it back, without the overlay, and
    // without the timeline strip unless asked.
    bool readFrame(FrameImage& image, bool withTimeline = false);
    // With --watch: reloads when the script or a file it names has changed on disk since the
    // show was loaded. True when it reloaded (whether or not the reload succeeded).
    bool reloadIfChanged();
    // Writes that frame as a PNG file.
    bool shot(const std::string& file, std::string* error, bool withTimeline = false);
    // Draws the frame at the current tick, the overlay over it, and presents it.
    void showFrame();

    // Moves the show on by so many milliseconds of play (nothing while paused), wrapping at the
    // end of the loop range while looping. The run loop feeds it the real clock.
    void advance(double milliseconds);

    // --- the timeline strip, the loop range and the bookmarks
    void showTimeline(bool shown) { controls_.show(shown); }
    bool timelineShown() const { return controls_.shown(); }
    // A mouse message at a pixel of the back buffer.
    void mouse(const win::MouseEvent& event) { controls_.mouse(event); }
    // A click of the left button at a pixel of the back buffer.
    void click(int32_t x, int32_t y);
    // Sets the loop range (start below end) and turns looping on.
    void loop(double start, double end) { controls_.loop(start, end, lastTick()); }
    void setLooping(bool looping) { controls_.setLooping(looping); }
    bool looping() const { return controls_.looping(); }
    // Adds a bookmark and writes the bookmarks file.
    void bookmark(int32_t tick, const std::string& name);
    const std::vector<Bookmark>& bookmarks() const { return controls_.bookmarks(); }
    // The next or previous bookmark, when there is one.
    void seekToBookmark(bool forward);
    // "FILE:LINE" of the event under the mouse, or else under the playhead; empty when none.
    std::string eventPlace() const { return controls_.eventPlace(tick_); }
    const TimelineStrip& strip() const { return controls_.strip(); }
    const ShowTimeline& timeline() const;

    double tick() const { return tick_; }
    bool paused() const { return paused_; }
    const std::string& lastError() const { return lastError_; }
    Demo& demo();

private:
    struct LoadedShow;
    using RealClock = std::chrono::steady_clock;

    Preview();
    bool loadShow(std::unique_ptr<LoadedShow>& show, std::string* error);
    void replaceShow(std::unique_ptr<LoadedShow> show);
    void releaseShow();
    double lastTick() const;
    void advanceClock();
    void drawShow();
    void handleKey(const win::KeyPress& key);
    // True when a quit action, or the end of an actions file, was reached.
    bool runDueActions(const std::vector<Action>& actions);
    void noteFileTimes();
    void holdMusicWhilePaused();
    // Tells the timeline controls of the show just loaded.
    void showLoadedToControls(bool keepRange);
    // The mouse position in the back buffer's pixels.
    void toBackBuffer(int* x, int* y) const;

    PreviewOptions options_;
    std::unique_ptr<win::Window> window_;
    Graphics graphics_;
    gfx::Surface* backBuffer_ = nullptr;
    std::unique_ptr<LoadedShow> show_;
    Overlay overlay_;
    bool overlayReady_ = false;
    bool overlayShown_ = true;
    bool keysShown_ = false;

    double tick_ = 0.0;
    bool paused_ = false;
    bool quit_ = false;
    RealClock::time_point lastReading_;
    std::string lastError_;

    size_t nextAction_ = 0;
    RealClock::time_point waitUntil_;
    bool actionFailed_ = false;     // a shot could not be written

    int framesCounted_ = 0;
    RealClock::time_point countBegan_;
    double framesPerSecond_ = 0.0;

    RealClock::time_point lastWatch_;
    std::vector<std::filesystem::file_time_type> watchedTimes_;

    TimelineControls controls_;
};
