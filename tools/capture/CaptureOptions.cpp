#include "tools/capture/CaptureOptions.h"

#include "tools/capture/OptionValues.h"

#include <limits>

namespace {

// x264's speed presets, fastest first.
constexpr const char* Presets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                   "medium",    "slow",      "slower",   "veryslow", "placebo"};

bool knownPreset(const std::string& name)
{
    for (const char* preset : Presets)
        if (name == preset)
            return true;
    return false;
}

const char* expectedValue(const std::string& option)
{
    if (option == "--size")
        return "WIDTHxHEIGHT, each from 1 to 8192";
    if (option == "--fps")
        return "a whole number from 1 to 1000";
    if (option == "--sheet-every")
        return "a whole number of ticks above 0";
    if (option == "--from" || option == "--to")
        return "a whole number of ticks, 0 or more";
    if (option == "--crf")
        return "a whole number from 0 to 51";
    if (option == "--preset")
        return "one of ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow, placebo";
    return "a file or folder name";
}

bool fail(std::string* error, const std::string& message)
{
    *error = message;
    return false;
}

}  // namespace

bool parseCaptureOptions(const std::vector<std::string>& arguments, CaptureOptions& options, std::string* error)
{
    constexpr int32_t maxInt = std::numeric_limits<int32_t>::max();
    bool videoSettingGiven = false;
    bool crfGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            return true;
        }
        if (name == "--lossless") {
            options.video.lossless = true;
            videoSettingGiven = true;
            continue;
        }
        if (name.rfind("--", 0) != 0)
            return fail(error, "unexpected argument \"" + name + "\" (see --help)");
        if (i + 1 == arguments.size())
            return fail(error, name + " needs a value (see --help)");
        const std::string& value = arguments[++i];
        bool ok = true;
        if (name == "--size")
            ok = readFrameSize(value, &options.width, &options.height);
        else if (name == "--fps")
            ok = readWholeNumber(value, 1, 1000, &options.fps);
        else if (name == "--from")
            ok = readWholeNumber(value, 0, maxInt, &options.from);
        else if (name == "--to")
            ok = readWholeNumber(value, 0, maxInt, &options.to);
        else if (name == "--sheet-every")
            ok = readWholeNumber(value, 1, maxInt, &options.sheetEvery);
        else if (name == "--script")
            options.scriptFile = value;
        else if (name == "--frames")
            options.framesDir = value;
        else if (name == "--video")
            options.videoFile = value;
        else if (name == "--sheet")
            options.sheetFile = value;
        else if (name == "--audio")
            options.audioFile = value;
        else if (name == "--preset") {
            ok = knownPreset(value);
            options.video.preset = value;
            videoSettingGiven = true;
        } else if (name == "--crf") {
            int32_t crf = 0;
            ok = readWholeNumber(value, 0, 51, &crf);
            options.video.crf = crf;
            videoSettingGiven = crfGiven = true;
        }
        else
            return fail(error, "unknown option " + name + " (see --help)");
        if (!ok || value.empty()) {
            return fail(error, "bad value \"" + value + "\" for " + name + ": expected " + expectedValue(name));
        }
    }
    if (options.to != -1 && options.to <= options.from)
        return fail(error, "--to must be after --from");
    if (!options.videoFile.empty() && (options.width % 2 != 0 || options.height % 2 != 0))
        return fail(error, "--video needs an even width and height");
    VideoContainer container = VideoContainer::Mp4;
    std::string why;
    if (!options.videoFile.empty() && !videoContainerFor(options.videoFile, &container, &why))
        return fail(error, why);
    if (videoSettingGiven && options.videoFile.empty())
        return fail(error, "--preset, --crf and --lossless need --video");
    if (crfGiven && options.video.lossless)
        return fail(error, "--crf and --lossless do not go together: a lossless video has no quality to choose");
    if (options.framesDir.empty() && options.videoFile.empty() && options.sheetFile.empty() &&
        options.audioFile.empty())
        return fail(error, "nothing to write: give --frames, --video, --audio or --sheet (see --help)");
    return true;
}

const char* captureHelpText()
{
    return "usage: sarvelin-capture [options] (--frames DIR | --video FILE | --audio FILE.wav | --sheet FILE.png)...\n"
           "\n"
           "Plays the show without a display, on a clock driven by the frame counter, and writes\n"
           "what it draws and plays. Files named by the script are read relative to the working\n"
           "directory. Outputs combine: one run can write frames, a video, the sound and a sheet.\n"
           "\n"
           "  --size WxH         frame size in pixels (default 1024x768)\n"
           "  --fps N            frames per second (default 60)\n"
           "  --from TICK        first tick to capture, 20 ticks a second (default 0), drawn\n"
           "                     as a capture from tick 0 at the same rate draws it\n"
           "  --to TICK          tick to stop before (default: the script's exit tick)\n"
           "  --script FILE      play the script in FILE instead of the built-in show\n"
           "\n"
           "Outputs:\n"
           "  --frames DIR       write every frame as DIR/frame-NNNNNN.png (lossless, fast compression)\n"
           "  --video FILE       write an H.264 video with the music as AAC, in the container that\n"
           "                     FILE's extension names: .mp4, .mkv (Matroska), .mov (QuickTime)\n"
           "                     or .avi; needs an even width and height\n"
           "  --audio FILE.wav   write the sound alone: 16-bit stereo at 44100 Hz, sample for sample\n"
           "                     what the video's sound is made from\n"
           "  --sheet FILE.png   write a contact sheet: one small frame every N ticks, tick below\n"
           "  --sheet-every N    ticks between the contact sheet's frames (default 200)\n"
           "\n"
           "Video encoding:\n"
           "  --preset NAME      x264's speed preset: ultrafast, superfast, veryfast, faster, fast,\n"
           "                     medium, slow, slower, veryslow or placebo. Slower presets make\n"
           "                     smaller files of the same quality. (default superfast)\n"
           "  --crf N            quality from 0 (best, largest) to 51 (worst); 18 looks like the\n"
           "                     frames themselves (default 18)\n"
           "  --lossless         lossless video: H.264 at quantiser 0, or FFV1 in .mkv and .avi;\n"
           "                     decoding gives back exactly the YUV 4:2:0 pictures encoded\n"
           "\n"
           "  --help             show this text\n"
           "\n"
           "A progress line on stderr shows frames done, frames per second and time left; one line at\n"
           "the end gives the frames, the time, the frames per second and the size of each output.\n"
           "Exit status 0 on success, 1 on a bad option, a failed load or an unwritable output.\n";
}
