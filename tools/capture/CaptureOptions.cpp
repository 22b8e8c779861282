/*
 * Turns the argument list into a CaptureOptions in one left-to-right scan, then checks how the
 * settings combine, which can only be judged once the last argument has been read. Values go
 * straight into the caller's options as they are read, so after a false return these may be half
 * filled and only the error text is of use. Entering the show's folder is a separate, later step:
 * it needs the output names the parse has settled, and has to come before those outputs are
 * opened.
 */
#include "tools/capture/CaptureOptions.h"

#include "app/options/OptionValues.h"
#include "app/options/ShowChoice.h"
#include "app/options/Version.h"

#include <limits>

namespace {

// x264's speed presets, fastest first.
constexpr const char* Presets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                   "medium",    "slow",      "slower",   "veryslow", "placebo"};

// The match is exact and case-sensitive, so "Fast" and the empty string are refused.
bool knownPreset(const std::string& name)
{
    for (const char* preset : Presets)
        if (name == preset)
            return true;
    return false;
}

// Gives the text that follows "expected" in a bad-value message. The ranges repeat the bounds
// parseCaptureOptions passes to its readers, and the preset names repeat Presets, so a change
// there has to be made here too. Options that take a path fall through to the last line.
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
    if (option == "--part")
        return "I/N with I from 1 to N, or auto/N";
    if (option == "--preset")
        return "one of ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow, placebo";
    return "a file or folder name";
}

// Returns false whatever the message, so a caller can record the reason and leave in one
// statement. The error pointer is written without a test and must not be null.
bool fail(std::string* error, const std::string& message)
{
    *error = message;
    return false;
}

}  // namespace

// When an option is repeated the last value wins, since each one overwrites the field. The checks
// after the loop run from the most specific to the most general, and the first that fails gives
// the message.
bool parseCaptureOptions(const std::vector<std::string>& arguments, CaptureOptions& options, std::string* error)
{
    constexpr int32_t maxInt = std::numeric_limits<int32_t>::max();
    // These record that an option was typed, which the fields alone cannot tell: "--crf 18" leaves
    // the same quality as the default, yet still needs --video.
    bool videoSettingGiven = false;
    bool crfGiven = false;
    // Starts from what the options already hold, so a script or folder set by the caller is kept
    // unless an argument replaces it.
    ShowChoice show{options.scriptFile, options.showFolder};
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Leaves at once, past the checks below, so that --help alone is not refused for having
        // nothing to write. A mistake earlier in the list is still reported first.
        if (readHelpOrVersion(name, options.help, options.version))
            return true;
        if (name == "--resume") {
            options.resume = true;
            continue;
        }
        // Has to run before the test for a leading "--": a bare DIR or FILE has none and would be
        // refused there as unexpected. Any result other than Failed or Yes means the argument is
        // left for the branches below.
        const OptionTaken taken = takeShowOption(arguments, i, true, show, error);
        if (taken == OptionTaken::Failed)
            return false;
        if (taken == OptionTaken::Yes)
            continue;
        if (name == "--lossless") {
            options.video.lossless = true;
            videoSettingGiven = true;
            continue;
        }
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // "starts with" test.
        if (name.rfind("--", 0) != 0)
            return fail(error, "unexpected argument \"" + name + "\" (see --help)");
        // Keeps the read of the following argument inside the vector.
        if (i + 1 == arguments.size())
            return fail(error, name + " needs a value (see --help)");
        // The following argument is consumed as the value even if it begins with "--", and the
        // loop then goes on after it.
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
        else if (name == "--frames")
            options.framesDir = value;
        else if (name == "--video")
            options.videoFile = value;
        else if (name == "--sheet")
            options.sheetFile = value;
        else if (name == "--audio")
            options.audioFile = value;
        else if (name == "--part")
            ok = readPartChoice(value, &options.part);
        else if (name == "--preset") {
            ok = knownPreset(value);
            options.video.preset = value;
            videoSettingGiven = true;
        } else if (name == "--crf") {
            // Read into a local first, then assigned. A value out of range is assigned as well,
            // but the shared test below then fails the whole parse.
            int32_t crf = 0;
            ok = readWholeNumber(value, 0, 51, &crf);
            options.video.crf = crf;
            videoSettingGiven = crfGiven = true;
        }
        else
            return fail(error, "unknown option " + name + " (see --help)");
        // The empty test is for the path options, which have no reader to refuse a value: an empty
        // name means "not given" everywhere else, so --video "" would otherwise be dropped
        // silently.
        if (!ok || value.empty()) {
            return fail(error, "bad value \"" + value + "\" for " + name + ": expected " + expectedValue(name));
        }
    }
    // Waits for the end of the loop because the script and the folder can be given in either
    // order. The result is copied back only when it succeeds.
    if (!settleShowChoice(show, error))
        return false;
    options.scriptFile = show.scriptFile;
    options.showFolder = show.folder;
    // The end tick is not drawn, so equal ticks would be an empty range: --from 100 --to 100 is
    // refused and --to 101 leaves one tick. With -1 the end is not known yet and nothing can be
    // compared.
    if (options.to != -1 && options.to <= options.from)
        return fail(error, "--to must be after --from");
    // 4:2:0 video stores colour at half the width and height, so both must divide by two. PNG
    // frames have no such limit: 1023x768 passes with --frames alone.
    if (!options.videoFile.empty() && (options.width % 2 != 0 || options.height % 2 != 0))
        return fail(error, "--video needs an even width and height");
    // Only whether the extension names a container matters here; the container found is not kept.
    // Checking now reports a bad extension before any frame is drawn.
    VideoContainer container = VideoContainer::Mp4;
    std::string why;
    if (!options.videoFile.empty() && !videoContainerFor(options.videoFile, &container, &why))
        return fail(error, why);
    if (videoSettingGiven && options.videoFile.empty())
        return fail(error, "--preset, --crf and --lossless need --video");
    if (crfGiven && options.video.lossless)
        return fail(error, "--crf and --lossless do not go together: a lossless video has no quality to choose");
    // A part that has been read has a count of at least 1, so a count above 0 means --part was
    // given.
    if (options.part.count > 0 && options.videoFile.empty())
        return fail(error, "--part needs --video: a part's files are named after its video");
    if (options.part.count > 0 && (!options.audioFile.empty() || !options.sheetFile.empty()))
        return fail(error, "--part writes its sound beside its video; --audio and --sheet are for a whole capture");
    // Together with the test below, this leaves --frames as the only output a resumed capture can
    // have. It also rules out --resume with --part, since a part needs --video.
    if (options.resume && (!options.videoFile.empty() || !options.audioFile.empty() || !options.sheetFile.empty()))
        return fail(error, "--resume goes on only with --frames: a video, a sound or a sheet cannot be continued in "
                           "place; capture it again");
    // Comes last so that a more precise message wins: "--crf 20" alone is told that it needs
    // --video, not that there is nothing to write.
    if (options.framesDir.empty() && options.videoFile.empty() && options.sheetFile.empty() &&
        options.audioFile.empty())
        return fail(error, "nothing to write: give --frames, --video, --audio or --sheet (see --help)");
    return true;
}

// Returns one string literal, which lives as long as the program and must not be freed. The
// defaults and ranges in it are typed by hand and have to follow CaptureOptions.h and the parser.
const char* captureHelpText()
{
    return "usage: sarvelin-capture [options] [DIR | FILE]\n"
           "                        (--frames DIR | --video FILE | --audio FILE.wav | --sheet FILE.png)...\n"
           "\n"
           "Plays the show without a display, on a clock driven by the frame counter, and writes\n"
           "what it draws and plays. Outputs combine: one run can write frames, a video, the sound\n"
           "and a sheet; their names are read from the working folder.\n"
           "\n"
           "  --size WxH         frame size in pixels (default 1024x768)\n"
           "  --fps N            frames per second (default 60)\n"
           "  --from TICK        first tick to capture, 20 ticks a second (default 0), drawn\n"
           "                     as a capture from tick 0 at the same rate draws it\n"
           "  --to TICK          tick to stop before (default: the script's exit tick)\n"
           "  --show DIR         capture the show in the folder DIR: its script DIR/show.txt, every\n"
           "                     file it names read from DIR whatever the working folder\n"
           "  --script FILE      capture the script in FILE instead of the built-in show; the files\n"
           "                     it names are read from the working folder (or from DIR with --show)\n"
           "  DIR or FILE        a show folder or a script file, as --show DIR or --script FILE\n"
           "\n"
           "Parts, for many machines (join them with sarvelin-join):\n"
           "  --part I/N         capture only the I-th of N equal ranges of the frames; the video goes\n"
           "                     to NAME.part-I-of-N.EXT, its sound to NAME.part-I-of-N.wav and what\n"
           "                     the join checks to NAME.part-I-of-N.manifest (NAME.EXT: --video)\n"
           "  --part auto/N      I from SLURM_ARRAY_TASK_ID (1 to N) or JOB_COMPLETION_INDEX (0 to N-1)\n"
           "  --resume           go on with a stopped capture whose only output is --frames, from\n"
           "                     the first frame of its range with no whole PNG file\n"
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
           "  --version          show the version\n"
           "\n"
           "A progress line on stderr shows frames done, frames per second and time left; one line at\n"
           "the end gives the frames, the time, the frames per second and the size of each output.\n"
           "Ctrl+C (SIGINT) or SIGTERM stops the capture with its files finished up to the last frame\n"
           "drawn, status 130 or 143. A video is written as it goes: one whose capture was killed plays\n"
           "up to about its last second.\n"
           "Exit status 0 on success, 1 on a bad option, a failed load or an unwritable output.\n";
}

// Without a show folder the working folder stays as it is and the names need no change.
bool enterCaptureShowFolder(CaptureOptions& options, std::string* error)
{
    if (options.showFolder.empty())
        return true;
    // Must precede enterShowFolder, after which a relative output name would lead into the show's
    // folder. The script's name is left alone because it is opened from inside that folder.
    for (std::string* output : {&options.framesDir, &options.videoFile, &options.sheetFile, &options.audioFile})
        *output = fromStartingFolder(*output);
    return enterShowFolder({options.scriptFile, options.showFolder}, error);
}
