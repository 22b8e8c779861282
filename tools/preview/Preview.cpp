/*
 * Runs the preview: it holds the window, the graphics and one loaded show, and moves a single
 * time, tick_, which picture, music and the show's clock follow. Each turn of run takes the
 * window's messages, then the due actions, then looks for changed files, and last moves the clock
 * and shows a frame. Keys and actions call the same methods, and jumps in time go through seek.
 * open and then start must succeed before run, because most methods use show_ without testing it.
 */
#include "tools/preview/Preview.h"

#include "app/options/ShowChoice.h"
#include "media/FramePng.h"
#include "platform/audio/Audio.h"
#include "platform/gfx/gl/GlAdapter.h"
#include "platform/system/Clock.h"
#include "timeline/BuiltinScript.h"
#include "timeline/Demo.h"
#include "timeline/FrameDrawing.h"
#include "timeline/LoadingPass.h"
#include "timeline/PlaybackState.h"
#include "timeline/ScriptFile.h"
#include "timeline/Seek.h"
#include "tools/preview/ShowFiles.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <thread>

// One loaded show. The Demo reads its script through a view, so the text lives beside it.
struct Preview::LoadedShow {
    // The body runs before the members are destroyed, so the demo is released while its script
    // text still exists. The members then go in reverse order: `loaded`, built from the demo,
    // before the demo, and the script after it.
    ~LoadedShow() { releaseLoadedShow(demo); }

    std::string script;
    Demo demo;
    std::unique_ptr<PlaybackState> loaded;
    std::vector<std::string> files;     // the script file and every file the script names
    ShowTimeline timeline;              // the script's events, for the strip
};

namespace {

// The shortest time between two looks at the show's files when watching is on.
constexpr auto watchInterval = std::chrono::milliseconds(500);

double millisecondsBetween(std::chrono::steady_clock::time_point earlier, std::chrono::steady_clock::time_point later)
{
    return std::chrono::duration<double, std::milli>(later - earlier).count();
}

// The modification times of the show's files, to compare with those noted at its load.
std::vector<std::filesystem::file_time_type> fileTimes(const std::vector<std::string>& files)
{
    // With an error code a missing file does not throw but yields the smallest time, so a file
    // that vanishes or comes back counts as changed.
    std::vector<std::filesystem::file_time_type> times;
    for (const std::string& file : files) {
        std::error_code ignored;
        times.push_back(std::filesystem::last_write_time(file, ignored));
    }
    return times;
}

}  // namespace

// The callback captures this, so the object must stay at one address; open makes it on the heap
// and hands out only the pointer. options_ is filled after this constructor has run.
Preview::Preview() : controls_(options_, [this](double tick) { seek(tick); })
{
}

std::unique_ptr<Preview> Preview::open(const PreviewOptions& options, std::string* error)
{
    std::unique_ptr<Preview> preview(new Preview);
    preview->options_ = options;
    win::WindowSettings window;
    window.title = "sarvelin preview";
    window.width = options.width;
    window.height = options.height;
    window.windowed = !options.fullScreen;
    preview->window_ = win::Window::create(window, error);
    if (!preview->window_)
        return nullptr;
    Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.windowed = !options.fullScreen;
    if (gfx::failed(createGraphics(preview->graphics_, gfx::createGlAdapter(), preview->window_.get(), settings,
                                   error)) ||
        gfx::failed(preview->graphics_.device->renderTarget(&preview->backBuffer_))) {
        // Gives a reason only where createGraphics left none, as when it succeeded and the back
        // buffer could not be had.
        if (error && error->empty())
            *error = "no graphics device";
        return nullptr;
    }
    preview->window_->show();
    // A failure here does not end the preview; it only keeps showFrame from drawing the overlay.
    preview->overlayReady_ = preview->overlay_.create(preview->graphics_.device, options.width, options.height);
    preview->controls_.create(preview->graphics_.device);
    Preview* const self = preview.get();
    // The show's millisecond clock follows the preview's tick.
    sys::setMillisecondSource([self] { return static_cast<uint32_t>(static_cast<int64_t>(self->tick_ * 50.0)); });
    return preview;
}

Preview::~Preview()
{
    // The clock's function holds a plain pointer to this object, so it is taken away before
    // anything else goes. The show follows while the audio library and the device it was lent
    // still exist, and the graphics go last.
    sys::setMillisecondSource({});
    show_.reset();
    audio::freeLibrary();
    overlay_.release();     // its font's state blocks are the device's
    controls_.release();    // so are the strip's font's
    if (backBuffer_)
        backBuffer_->release();
    releaseGraphics(graphics_);
}

Demo& Preview::demo()
{
    return show_->demo;
}

bool Preview::loadShow(std::unique_ptr<LoadedShow>& show, std::string* error)
{
    // A failed load leaves a half-built show in `show`. That is why reload passes a pointer of its
    // own instead of show_.
    show = std::make_unique<LoadedShow>();
    std::string why;
    // The name used in messages. Here and below a scene file comes before a script file, and the
    // built-in script is used when neither is given.
    const std::string scriptName = !options_.sceneFile.empty() ? std::string("<scene>")
                                   : !options_.scriptFile.empty()
                                       ? namedFromStart({options_.scriptFile, options_.showFolder}, options_.scriptFile)
                                       : std::string(builtinScriptName);
    if (!options_.sceneFile.empty()) {
        show->script = sceneScript(options_.sceneFile);
    } else if (!options_.scriptFile.empty()) {
        // Noted before it is read; the files named by the script are gathered during the loading
        // pass through `commands`.
        show->files.push_back(options_.scriptFile);
        if (!readScriptFile(options_.scriptFile, &show->script, &why)) {
            *error = "cannot read the script " + scriptName + ": " + why;
            return false;
        }
    } else {
        show->script = builtinScript;
    }
    // The show borrows the preview's graphics instead of making its own, so a reload can replace
    // the show while window and device stay.
    lendGraphics(graphics_, options_.width, options_.height, window_.get(), show->demo);
    NotingLoadCommands commands(show->files);
    LoadReport report;
    if (!runLoadingDriver(show->demo, commands, show->script, report)) {
        *error = describeScriptProblem(report.failure, scriptName);
        return false;
    }
    // Reaching the line limit is only reported; the show still loads.
    if (report.lineLimit)
        std::fprintf(stderr, "sarvelin-preview: %s\n", describeScriptProblem(*report.lineLimit, scriptName).c_str());
    // Taken after the loading pass and before any frame is played; seek hands this state to
    // seekShow each time.
    show->loaded = std::make_unique<PlaybackState>(show->demo);
    show->timeline = readShowTimeline(show->script);
    return true;
}

bool Preview::start(std::string* error)
{
    if (!loadShow(show_, error))
        return false;
    noteFileTimes();
    // There is no earlier show whose loop range could be kept.
    showLoadedToControls(false);
    controls_.show(options_.timeline);
    seek(options_.from);
    // Read after the load and the first seek, so that their time counts neither as playing nor in
    // the frame rate.
    lastReading_ = RealClock::now();
    countBegan_ = lastReading_;
    return true;
}

double Preview::lastTick() const
{
    // Playing stops a millisecond before the exit tick, which would end the show.
    const int32_t exitTick = show_->demo.exitTick;
    // An exit tick of 2400 gives 2399.98, as 0.02 tick is one millisecond. -1 means the show has
    // no exit tick, and the limit is then too far off to be reached.
    return exitTick == -1 ? 1e12 : std::max(0.0, exitTick - 0.02);
}

void Preview::holdMusicWhilePaused()
{
    // Loading a music starts the output again; while paused it stays held.
    if (paused_)
        audio::pause();
}

void Preview::seek(double tick)
{
    // The tick is kept within the show here, so callers may pass any sum, such as a jump back from
    // tick 5. It stays set even when seekShow fails, which only leaves its reason for the overlay.
    tick_ = std::clamp(tick, 0.0, lastTick());
    std::string why;
    if (!seekShow(show_->demo, *show_->loaded, tick_, previewSeekFps, &why))
        lastError_ = why;
    holdMusicWhilePaused();
    // The time spent seeking must not count as playing, or the next advance would skip ahead by
    // it.
    lastReading_ = RealClock::now();
}

void Preview::pause()
{
    paused_ = true;
    audio::pause();
}

void Preview::resume()
{
    if (!paused_)
        return;
    // Cleared before the seek, which would otherwise hold the music again; the output is started
    // only once the music stands at the right place.
    paused_ = false;
    // The music goes on from where the picture stands, wherever a seek or step left it.
    seek(tick_);
    audio::start();
}

void Preview::step(double ticks)
{
    // Paused first, so that the seek holds the music; a step while playing therefore stops the
    // playing.
    pause();
    seek(tick_ + ticks);
}

void Preview::seekToSceneStart(bool forward)
{
    // Starts from the limit used when no scene lies in that direction. With starts at 0, 200 and
    // 500, tick 200 leads forward to 500 and back to 0, and tick 350 leads back to 200.
    double best = forward ? lastTick() : 0.0;
    for (EventList* list : {&show_->demo.playScenes, &show_->demo.crossfades}) {
        // The whole list is searched, so the events need not be in order of their start.
        for (ListItem* item = list->head; item; item = item->next) {
            const double start = static_cast<PlaySceneEvent*>(item)->start;
            if (forward && start > tick_ + 1e-9 && start < best)
                best = start;
            if (!forward && start < tick_ - 1e-9 && start > best)
                best = start;
        }
    }
    seek(best);
}

void Preview::releaseShow()
{
    // show_ is null from here on, so the methods that play, seek or draw must not be called after
    // this.
    show_.reset();
}

bool Preview::reload()
{
    // The new show is loaded beside the old one, which goes on unchanged if the load fails.
    std::unique_ptr<LoadedShow> fresh;
    std::string why;
    if (!loadShow(fresh, &why)) {
        fresh.reset();
        lastError_ = "reload: " + why;
        std::fprintf(stderr, "sarvelin-preview: %s\n", lastError_.c_str());
        holdMusicWhilePaused();
        return false;
    }
    // Compared before the move below destroys the old show. The loop range is kept only when both
    // shows end at the same tick.
    const bool sameLength = fresh->timeline.endTick == show_->timeline.endTick;
    show_ = std::move(fresh);
    // Cleared before the next two calls, since each may set an error of its own.
    lastError_.clear();
    showLoadedToControls(sameLength);
    // Goes to the same tick, or to the new show's last one if that is earlier.
    seek(tick_);
    noteFileTimes();
    return true;
}

void Preview::showLoadedToControls(bool keepRange)
{
    std::string error;
    // A failure is shown and printed, but the new show stays in use.
    if (controls_.showLoaded(show_->timeline, keepRange, &error))
        return;
    lastError_ = error;
    std::fprintf(stderr, "sarvelin-preview: %s\n", error.c_str());
}

void Preview::drawShow()
{
    // Frames for the window and for shots both come from here, so a shot holds what the window
    // would show at this tick.
    playShowFrame(show_->demo, tick_);
    // A music switch loads its stream inside the frame: that time is not the show's.
    if (!show_->demo.plan.musicSwitches.empty())
        lastReading_ = RealClock::now();
    holdMusicWhilePaused();
}

bool Preview::readFrame(FrameImage& image, bool withTimeline)
{
    drawShow();
    image.resize(options_.width, options_.height);
    if (withTimeline)
        controls_.draw(tick_, true);
    // Read before the restore, so the strip is in the image when it was asked for and gone from
    // the back buffer afterwards.
    const bool read = readBackBuffer(backBuffer_, image);
    controls_.restore();
    return read;
}

bool Preview::shot(const std::string& file, std::string* error, bool withTimeline)
{
    FrameImage image;
    if (!readFrame(image, withTimeline)) {
        *error = "shot " + file + ": the frame cannot be read back";
        return false;
    }
    return writePng(file, image, error);
}

void Preview::showFrame()
{
    drawShow();
    controls_.draw(tick_);
    // An error or the list of keys is shown even when the overlay is switched off.
    if (overlayReady_ && (overlayShown_ || keysShown_ || !lastError_.empty())) {
        // The plan is the one drawShow has just filled. During a crossfade the incoming scene is
        // named; with no scene drawn the name stays null and the overlay leaves it out.
        const FramePlan& plan = show_->demo.plan;
        OverlayFacts facts;
        facts.tick = tick_;
        if (plan.sceneDraw == SceneDraw::Single) {
            facts.sceneName = plan.currentScene->name;
            facts.sceneFrame = plan.currentFrame;
        } else if (plan.sceneDraw == SceneDraw::Crossfade) {
            facts.sceneName = plan.incomingScene->name;
            facts.sceneFrame = plan.incomingFrame;
        }
        facts.framesPerSecond = framesPerSecond_;
        facts.paused = paused_;
        facts.error = lastError_;
        std::string text = overlayLine(facts);
        if (const std::string hovered = controls_.hoveredLine(); !hovered.empty())
            text += "\n" + hovered;
        if (keysShown_) {
            // Cuts the paragraph from "Keys:" to the next blank line out of the help text. The
            // help must contain that word, since substr throws when given npos as its start.
            const std::string help = previewHelpText();
            const size_t keys = help.find("Keys:");
            text += "\n\n" + help.substr(keys, help.find("\n\n", keys) - keys);
        }
        overlay_.draw(text);
    }
    graphics_.device->present();
    // Undone in the reverse order of drawing: the overlay saved pixels that may already show the
    // strip, so the strip's own restore has to come last.
    overlay_.restore();
    controls_.restore();

    ++framesCounted_;
    const RealClock::time_point now = RealClock::now();
    const double elapsed = millisecondsBetween(countBegan_, now);
    // The rate is an average over at least half a second: 30 frames in 500 ms give 60.
    if (elapsed >= 500.0) {
        framesPerSecond_ = framesCounted_ * 1000.0 / elapsed;
        framesCounted_ = 0;
        countBegan_ = now;
    }
}

void Preview::advanceClock()
{
    const RealClock::time_point now = RealClock::now();
    const double elapsed = millisecondsBetween(lastReading_, now);
    // The reading moves on even while paused, so the time spent paused is never added to the tick.
    lastReading_ = now;
    advance(elapsed);
}

void Preview::advance(double milliseconds)
{
    if (paused_)
        return;
    const double before = tick_;
    // 0.02 tick a millisecond makes 20 a second; a frame of 50 ms moves the show by one tick.
    tick_ += milliseconds * 0.02;
    // Asked before the test for the end. Going back to the loop's start is a full seek, which
    // brings the show and its music to that place.
    if (const std::optional<double> looped = controls_.loopedTick(before, tick_)) {
        seek(*looped);
        return;
    }
    // At its end the show is held on the last tick and paused, and the preview stays open.
    if (tick_ >= lastTick()) {
        tick_ = lastTick();
        pause();
    }
}

void Preview::handleKey(const win::KeyPress& key)
{
    // One second, or ten with shift.
    const double jump = key.shift ? 200.0 : 20.0;
    switch (key.key) {
    case win::Key::Space: paused_ ? resume() : pause(); break;
    case win::Key::Left: seek(tick_ - jump); break;
    case win::Key::Right: seek(tick_ + jump); break;
    case win::Key::PageUp: seekToSceneStart(false); break;
    case win::Key::PageDown: seekToSceneStart(true); break;
    case win::Key::Home: seek(0.0); break;
    case win::Key::Comma: if (paused_) step(-1.0); break;
    case win::Key::Period: if (paused_) step(1.0); break;
    case win::Key::R: reload(); break;
    case win::Key::F:
    // Passing the present windowed state switches to the other one.
    case win::Key::FullScreen: window_->setFullScreen(window_->windowed()); break;
    case win::Key::O: overlayShown_ = !overlayShown_; break;
    case win::Key::H: keysShown_ = !keysShown_; break;
    case win::Key::T: showTimeline(!timelineShown()); break;
    case win::Key::E: {
        const std::string place = eventPlace();
        if (!place.empty()) {
            std::printf("%s\n", place.c_str());
            // Flushed at once, so that a program reading the output through a pipe gets the line
            // without delay.
            std::fflush(stdout);
        }
        break;
    }
    case win::Key::LeftBracket: controls_.setLoopEdge(true, tick_, lastTick()); break;
    case win::Key::RightBracket: controls_.setLoopEdge(false, tick_, lastTick()); break;
    case win::Key::L: setLooping(!looping()); break;
    // A bookmark needs a whole tick: 40.6 becomes 41.
    case win::Key::B: bookmark(static_cast<int32_t>(std::lround(tick_)), ""); break;
    case win::Key::Tab: seekToBookmark(!key.shift); break;
    case win::Key::Other: break;
    }
}

// Runs actions until a wait or the end of the list; true ends the preview. Actions without a wait
// between them run in the same turn, with no frame shown in the window in between. nextAction_
// lasts from call to call, so each call needs the same list.
bool Preview::runDueActions(const std::vector<Action>& actions)
{
    while (RealClock::now() >= waitUntil_) {
        // An actions file ends the run at its end, quit or not.
        if (nextAction_ == actions.size())
            return !options_.actionsFile.empty();
        const Action& action = actions[nextAction_++];
        std::string why;
        switch (action.kind) {
        case ActionKind::Seek: seek(action.number); break;
        case ActionKind::Pause: pause(); break;
        case ActionKind::Resume: resume(); break;
        case ActionKind::Step: step(action.number); break;
        case ActionKind::Wait:
            // Counted in microseconds to keep fractions: wait 1.5 lasts 1500. The time runs from
            // this moment, not from the end of an earlier wait.
            waitUntil_ = RealClock::now() + std::chrono::microseconds(static_cast<int64_t>(action.number * 1000.0));
            return false;
        case ActionKind::Reload: reload(); break;
        case ActionKind::Shot:
            // A headless run shows no overlay: the failure is told on stderr and in the exit status.
            if (!shot(action.file, &why, action.on)) {
                lastError_ = why;
                std::fprintf(stderr, "sarvelin-preview: %s\n", why.c_str());
                actionFailed_ = true;
            }
            break;
        case ActionKind::Quit: return true;
        case ActionKind::Timeline: showTimeline(action.on); break;
        case ActionKind::Loop: action.on ? loop(action.number, action.second) : setLooping(false); break;
        case ActionKind::Bookmark: bookmark(static_cast<int32_t>(action.number), action.name); break;
        case ActionKind::Click:
            // floor sends a fraction to the pixel that contains it: 12.7 is in pixel 12, and -0.5
            // in pixel -1, outside the picture.
            click(static_cast<int32_t>(std::floor(action.number)), static_cast<int32_t>(std::floor(action.second)));
            break;
        }
    }
    return false;
}

void Preview::noteFileTimes()
{
    watchedTimes_ = fileTimes(show_->files);
}

bool Preview::reloadIfChanged()
{
    // Set before the comparison, so that the interval counts for looks that find nothing too.
    lastWatch_ = RealClock::now();
    if (fileTimes(show_->files) == watchedTimes_)
        return false;
    // A failed reload keeps the old show: its times are noted too, so it is not tried again
    // until a file changes once more.
    if (!reload())
        noteFileTimes();
    // True means that a change was seen, even if the reload failed.
    return true;
}

int Preview::run(const std::vector<Action>& actions)
{
    while (!quit_) {
        win::Message message;
        win::KeyPress key;
        win::MouseEvent pointer;
        // Empties the queue before each frame, so that input does not pile up behind the drawing.
        while (window_->peekMessage(&message, &key, &pointer)) {
            if (message == win::Message::Quit) {
                quit_ = true;
            } else if (message == win::Message::Key) {
                handleKey(key);
            } else if (message == win::Message::Mouse) {
                // The window gives positions in its own pixels, while mouse takes those of the
                // back buffer.
                toBackBuffer(&pointer.x, &pointer.y);
                mouse(pointer);
            }
        }
        if (quit_ || runDueActions(actions))
            break;
        if (options_.watch && RealClock::now() - lastWatch_ >= watchInterval)
            reloadIfChanged();
        advanceClock();
        showFrame();
        if (paused_)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a still frame needs no hurry
    }
    return actionFailed_ ? 1 : 0;
}

const ShowTimeline& Preview::timeline() const
{
    return show_->timeline;
}

void Preview::click(int32_t x, int32_t y)
{
    // The position is passed on without toBackBuffer, so it is taken as a pixel of the back
    // buffer.
    mouse({win::MouseAction::Down, win::MouseButton::Left, x, y, 0});
    mouse({win::MouseAction::Up, win::MouseButton::Left, x, y, 0});
}

void Preview::bookmark(int32_t tick, const std::string& name)
{
    std::string error;
    // A failure is only shown in the overlay and does not change the exit status.
    if (!controls_.bookmark(tick, name, &error))
        lastError_ = error;
}

void Preview::seekToBookmark(bool forward)
{
    // Without a bookmark in that direction the show stays where it is.
    if (const std::optional<double> tick = controls_.bookmarkFrom(tick_, forward))
        seek(*tick);
}

void Preview::toBackBuffer(int* x, int* y) const
{
    // The back buffer is shown scaled into the window, its aspect kept.
    int width = 0;
    int height = 0;
    window_->windowSize(&width, &height);
    // A window without area would make the scale zero and the divisions below meaningless, so the
    // position is left as it is.
    if (width <= 0 || height <= 0)
        return;
    // The smaller ratio fits the whole picture in. For 640x480 in a 1920x1080 window it is 2.25,
    // which leaves bars of 240 pixels left and right, and x 1140 becomes (1140 - 240) / 2.25 =
    // 400.
    const double scale = std::min(static_cast<double>(width) / options_.width,
                                  static_cast<double>(height) / options_.height);
    const double left = (width - options_.width * scale) / 2.0;
    // Positions in the bars fall outside the picture. There floor matters: x 239 in that window
    // gives -0.44 and so -1, where a plain cast would make it column 0.
    const double top = (height - options_.height * scale) / 2.0;
    *x = static_cast<int>(std::floor((*x - left) / scale));
    *y = static_cast<int>(std::floor((*y - top) / scale));
}
