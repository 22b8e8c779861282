#include "tools/preview/PreviewOptions.h"

#include "tools/capture/OptionValues.h"

#include <limits>

namespace {

bool fail(std::string* error, const std::string& message)
{
    *error = message;
    return false;
}

}  // namespace

bool parsePreviewOptions(const std::vector<std::string>& arguments, PreviewOptions& options, std::string* error)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            return true;
        }
        if (name == "--full-screen") {
            options.fullScreen = true;
            continue;
        }
        if (name == "--watch") {
            options.watch = true;
            continue;
        }
        if (name.rfind("--", 0) != 0)
            return fail(error, "unexpected argument \"" + name + "\" (see --help)");
        if (name != "--size" && name != "--from" && name != "--script" && name != "--scene" && name != "--actions")
            return fail(error, "unknown option " + name + " (see --help)");
        if (i + 1 == arguments.size())
            return fail(error, name + " needs a value (see --help)");
        const std::string& value = arguments[++i];
        bool ok = !value.empty();
        const char* expected = "a file name";
        if (name == "--size") {
            ok = readFrameSize(value, &options.width, &options.height);
            expected = "WIDTHxHEIGHT, each from 1 to 8192";
        } else if (name == "--from") {
            ok = readWholeNumber(value, 0, std::numeric_limits<int32_t>::max(), &options.from);
            expected = "a whole number of ticks, 0 or more";
        } else if (name == "--script") {
            options.scriptFile = value;
        } else if (name == "--scene") {
            options.sceneFile = value;
        } else {
            options.actionsFile = value;
        }
        if (!ok)
            return fail(error, "bad value \"" + value + "\" for " + name + ": expected " + expected);
    }
    if (!options.scriptFile.empty() && !options.sceneFile.empty())
        return fail(error, "give --script or --scene, not both");
    return true;
}

const char* previewHelpText()
{
    return "usage: sarvelin-preview [--script FILE] [--scene FILE.lws] [--size WxH] [--from TICK]\n"
           "                        [--full-screen] [--watch] [--actions FILE]\n"
           "\n"
           "Plays the show, a script file or one LightWave scene in a window, with its music, and\n"
           "lets you pause, seek, step and reload while you tune timings. Files named by the\n"
           "script are read relative to the working directory.\n"
           "\n"
           "  --script FILE      play the script in FILE instead of the built-in show\n"
           "  --scene FILE.lws   play one scene on its own from frame 0, one frame a tick, looping\n"
           "  --size WxH         window size in pixels (default 1024x768)\n"
           "  --from TICK        tick to start at, 20 ticks a second (default 0)\n"
           "  --full-screen      start in full screen\n"
           "  --watch            reload by itself when the script or a file it names changes\n"
           "  --actions FILE     carry out the actions in FILE, one a line: seek TICK, pause,\n"
           "                     resume, step N, wait MS, reload, shot FILE.png, quit; the\n"
           "                     preview ends after the last one\n"
           "  --help             show this text\n"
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
           "  Escape             quit\n"
           "\n"
           "A seek shows exactly the frame and plays exactly the music that playing from the\n"
           "start gives at that tick. A reload that fails keeps the old show playing and shows\n"
           "the error in the overlay. Exit status 0 after Escape, quit or the last action, 1 when\n"
           "the show does not load at the start, an option is wrong or a shot cannot be written.\n";
}
