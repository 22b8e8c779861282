/*
 * Turns the words of the command line into a PreviewOptions in one pass from left to right, and
 * holds the help text. Each word is offered to a chain of readers: help and version, the show
 * options shared through ShowChoice, the plain flags, the strip's options, and last the options
 * that need a value. A reader that takes a value moves the index past it, so the loop meets only
 * words not yet used. The first wrong word ends the pass with one message, and options may by then
 * be partly filled. The choice of show is checked and written back only after the pass, once all
 * words are known.
 */
#include "tools/preview/PreviewOptions.h"

#include "app/options/OptionValues.h"
#include "app/options/ShowChoice.h"
#include "app/options/Version.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Lets a caller store the message and leave in a single return statement. The pointer is written
// without a check, so it must not be null.
bool fail(std::string* error, const std::string& message)
{
    *error = message;
    return false;
}

// The timeline strip's options: --timeline, --bpm N, --beat-offset TICKS. True when the argument
// at i is one of them (i then moves past its value); false with *error set when its value is wrong.
bool readTimelineOption(const std::vector<std::string>& arguments, size_t& i, PreviewOptions& options,
                        bool* taken, std::string* error)
{
    // This refers to the element itself, not to the index, so the messages below still name the
    // option after i has moved on to its value.
    const std::string& name = arguments[i];
    *taken = name == "--timeline" || name == "--bpm" || name == "--beat-offset";
    if (name == "--timeline")
        options.timeline = true;
    // True here means only that nothing went wrong; the caller has to look at *taken to learn
    // whether the word was used. --timeline has no value, so i stays on it.
    if (!*taken || name == "--timeline")
        return true;
    // Tested before i moves, because the step below would otherwise read past the last argument.
    if (i + 1 == arguments.size())
        return fail(error, name + " needs a value (see --help)");
    const std::string& value = arguments[++i];
    const char* end = value.data() + value.size();
    double number = 0.0;
    // from_chars ignores the locale and stops at the first character that does not fit: "120x"
    // gives 120 with stop at the x, and the comparison with end then rejects it. An empty value is
    // reported through problem.
    const auto [stop, problem] = std::from_chars(value.data(), end, number);
    const bool bpm = name == "--bpm";
    // from_chars also accepts "inf" and "nan", and a NaN would slip through both range
    // comparisons, hence the isfinite test. A tempo of 0 is refused because 0 in the options
    // stands for no beat grid, while an offset of 0 is an ordinary tick.
    if (problem != std::errc() || stop != end || !std::isfinite(number) || (bpm ? number <= 0.0 : number < 0.0))
        return fail(error, "bad value \"" + value + "\" for " + name + ": expected " +
                               (bpm ? "beats a minute, above 0" : "a tick, 0 or more"));
    (bpm ? options.beatsPerMinute : options.beatOffset) = number;
    return true;
}

}  // namespace

// When --size, --from, --scene or --actions is given twice, the later value replaces the earlier
// one.
bool parsePreviewOptions(const std::vector<std::string>& arguments, PreviewOptions& options, std::string* error)
{
    ShowChoice show{options.scriptFile, options.showFolder};
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Ends the pass at once and reports success: words after this one are not checked, and the
        // choice of show is not settled.
        if (readHelpOrVersion(name, options.help, options.version))
            return true;
        // Asked before the preview's own options, so a word that the show options claim never
        // reaches the checks below.
        const OptionTaken taken = takeShowOption(arguments, i, true, show, error);
        if (taken == OptionTaken::Failed)
            return false;
        if (taken == OptionTaken::Yes)
            continue;
        if (name == "--full-screen") {
            options.fullScreen = true;
            continue;
        }
        if (name == "--watch") {
            options.watch = true;
            continue;
        }
        bool timelineOption = false;
        // The return value carries only errors, so whether the word was used comes back in a
        // variable of its own.
        if (!readTimelineOption(arguments, i, options, &timelineOption, error))
            return false;
        if (timelineOption)
            continue;
        // With a start position of 0, rfind can match only at the very beginning, so this catches
        // words without two leading dashes. A single-dash word that gets this far, such as -x, is
        // refused here as well.
        if (name.rfind("--", 0) != 0)
            return fail(error, "unexpected argument \"" + name + "\" (see --help)");
        // Checked before looking for a value, so an unknown option at the end of the line is
        // called unknown and not said to lack a value. It also leaves --actions as the only name
        // for the last branch below. A new option with a value needs its name here and a branch
        // there.
        if (name != "--size" && name != "--from" && name != "--scene" && name != "--actions")
            return fail(error, "unknown option " + name + " (see --help)");
        if (i + 1 == arguments.size())
            return fail(error, name + " needs a value (see --help)");
        const std::string& value = arguments[++i];
        // For --scene and --actions, being non-empty is the whole check; whether the file exists
        // is not looked at here. --size and --from replace this with their reader's verdict.
        bool ok = !value.empty();
        const char* expected = "a file name";
        if (name == "--size") {
            ok = readFrameSize(value, &options.width, &options.height);
            // The limits in this text are typed by hand and have to agree with those that
            // readFrameSize applies.
            expected = "WIDTHxHEIGHT, each from 1 to 8192";
        } else if (name == "--from") {
            // The upper bound is the largest value that the int32_t field can hold.
            ok = readWholeNumber(value, 0, std::numeric_limits<int32_t>::max(), &options.from);
            expected = "a whole number of ticks, 0 or more";
        } else if (name == "--scene") {
            options.sceneFile = value;
        } else {
            options.actionsFile = value;
        }
        if (!ok)
            return fail(error, "bad value \"" + value + "\" for " + name + ": expected " + expected);
    }
    // Tested after the loop so that the order of the words does not matter: a script before
    // --scene and one after it are refused alike.
    if ((!show.scriptFile.empty() || !show.folder.empty()) && !options.sceneFile.empty())
        return fail(error, "give a show or --scene, not both");
    // A scene played on its own reads its files from the working folder, never from a show's.
    if (options.sceneFile.empty() && !settleShowChoice(show, error))
        return false;
    // With a scene both are empty, as the check above made sure; otherwise they hold the choice as
    // it stands after settling.
    options.scriptFile = show.scriptFile;
    options.showFolder = show.folder;
    return true;
}

// The result is one string literal joined by the compiler, so it lives as long as the program and
// must not be freed. The defaults quoted in it (1024x768, tick 0) repeat those in PreviewOptions
// and need changing together with them.
const char* previewHelpText()
{
    return "usage: sarvelin-preview [--show DIR | --script FILE | --scene FILE.lws | DIR | FILE]\n"
           "                        [--size WxH] [--from TICK] [--full-screen] [--watch] [--actions FILE]\n"
           "                        [--timeline] [--bpm N [--beat-offset TICK]]\n"
           "\n"
           "Plays the show, a show folder, a script file or one LightWave scene in a window, with\n"
           "its music, and lets you pause, seek, step and reload while you tune timings.\n"
           "\n"
           "  --show DIR         play the show in the folder DIR: its script DIR/show.txt, every\n"
           "                     file it names read from DIR whatever the working folder\n"
           "  --script FILE      play the script in FILE instead of the built-in show; the files\n"
           "                     it names are read from the working folder (or from DIR with --show)\n"
           "  DIR or FILE        a show folder or a script file, as --show DIR or --script FILE\n"
           "  --scene FILE.lws   play one scene on its own from frame 0, one frame a tick, looping\n"
           "  --size WxH         window size in pixels (default 1024x768)\n"
           "  --from TICK        tick to start at, 20 ticks a second (default 0)\n"
           "  --full-screen      start in full screen\n"
           "  --watch            reload by itself when the script or a file it names changes\n"
           "  --actions FILE     carry out the actions in FILE, one a line: seek TICK, pause,\n"
           "                     resume, step N, wait MS, reload, shot FILE.png [timeline],\n"
           "                     timeline on|off, loop A B, loop off, bookmark TICK [NAME],\n"
           "                     click X Y, quit; the preview ends\n"
           "                     after the last one\n"
           "  --timeline         start with the timeline strip shown\n"
           "  --bpm N            a beat grid on the strip, N beats a minute, 4 beats a bar\n"
           "  --beat-offset TICK the tick of a first beat of a bar (default 0)\n"
           "  --help             show this text\n"
           "  --version          show the version\n"
           "\n"
           "Keys:\n"
           "  Space              pause and resume (the music too)\n"
           "  Left, Right        one second back, forward; with Shift ten seconds\n"
           "  PageUp, PageDown   previous, next playscene or crossfade start\n"
           "  Home               back to tick 0\n"
           "  Comma, Period      one tick back, forward (while paused)\n"
           "  R                  reload the script and every file it names, at the same tick\n"
           "  F                  full screen on and off\n"
           "  O                  overlay on and off\n"
           "  H                  this list of keys in the overlay\n"
           "  T                  the timeline strip on and off\n"
           "  E                  print FILE:LINE of the event under the mouse (or the playhead)\n"
           "  [, ]               loop start, loop end at the playhead\n"
           "  L                  looping on and off\n"
           "  B                  a bookmark at the playhead (kept in FILE.bookmarks)\n"
           "  Tab, Shift+Tab     next, previous bookmark\n"
           "\n"
           "On the strip: a click or a drag with the left button seeks, the wheel zooms, a drag\n"
           "with the right button pans; hovering over an event shows its script line.\n"
           "  Escape             quit (closing the window, Ctrl+C or SIGTERM do too)\n"
           "\n"
           "A seek shows exactly the frame and plays exactly the music that playing from the\n"
           "start gives at that tick. A reload that fails keeps the old show playing and shows\n"
           "the error in the overlay. Exit status 0 after Escape, quit or the last action, 1 when\n"
           "the show does not load at the start, an option is wrong or a shot cannot be written.\n";
}
