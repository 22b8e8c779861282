/*
 * Feeds argument lists to parseCaptureOptions and compares the fields it fills, or the error it
 * gives, with what is expected. The same options object then goes on to enterCaptureShowFolder,
 * which changes the working directory, so parsing has to come first. The last two tests check how
 * a capture's frames are divided into numbered parts, and how a part given as "auto" gets its
 * number from environment variables. Apart from the show folder test, which makes a temporary
 * folder and works inside it, the tests write no files.
 */
#include "tools/capture/CaptureOptions.h"

#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct BadCase {
    const char* what;
    // The words as they follow the program's name, which is itself left out.
    std::vector<std::string> arguments;
    const char* message;    // a part of the error
};

// The values differ from the defaults checked further down, so an option that was accepted but not
// stored would show. --lossless is missing from the list because it is refused together with
// --crf.
TEST(CaptureOptions, ReadsEveryOption)
{
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(parseCaptureOptions({"--size", "320x240", "--fps", "25", "--from", "100", "--to", "900", "--script",
                                     "my.txt", "--frames", "out", "--video", "show.mp4", "--sheet", "sheet.png",
                                     "--sheet-every", "50", "--audio", "show.wav", "--preset", "slow", "--crf", "23"},
                                    options, &error))
        << error;
    EXPECT_EQ(options.width, 320);
    EXPECT_EQ(options.height, 240);
    EXPECT_EQ(options.fps, 25);
    EXPECT_EQ(options.from, 100);
    EXPECT_EQ(options.to, 900);
    EXPECT_EQ(options.scriptFile, "my.txt");
    EXPECT_EQ(options.framesDir, "out");
    EXPECT_EQ(options.videoFile, "show.mp4");
    EXPECT_EQ(options.sheetFile, "sheet.png");
    EXPECT_EQ(options.sheetEvery, 50);
    EXPECT_EQ(options.audioFile, "show.wav");
    EXPECT_EQ(options.video.preset, "slow");
    EXPECT_EQ(options.video.crf, 23);
    EXPECT_FALSE(options.video.lossless);
}

TEST(CaptureOptions, LosslessIsAFlagAndTheSoundAloneIsAnOutput)
{
    CaptureOptions options;
    std::string error;
    // --lossless stands right before --video: if it took a value, it would swallow that word and
    // leave show.mkv as a stray argument. The --fps at the end shows that parsing goes on normally
    // after the flag.
    ASSERT_TRUE(parseCaptureOptions({"--lossless", "--video", "show.mkv", "--fps", "30"}, options, &error)) << error;
    EXPECT_TRUE(options.video.lossless);
    EXPECT_EQ(options.fps, 30);
    // A fresh object, because the first one already names a video and so could not show that
    // --audio alone is enough of an output.
    CaptureOptions soundOnly;
    EXPECT_TRUE(parseCaptureOptions({"--audio", "show.wav"}, soundOnly, &error)) << error;
}

TEST(CaptureOptions, DefaultsCaptureTheWholeShowAtSixtyFramesPerSecond)
{
    CaptureOptions options;
    std::string error;
    // --frames is given only because a parse without any output is refused.
    ASSERT_TRUE(parseCaptureOptions({"--frames", "out"}, options, &error)) << error;
    EXPECT_EQ(options.width, 1024);
    EXPECT_EQ(options.height, 768);
    EXPECT_EQ(options.fps, 60);
    EXPECT_EQ(options.from, 0);
    // -1 stands for no end given.
    EXPECT_EQ(options.to, -1);
    EXPECT_TRUE(options.scriptFile.empty());
    EXPECT_EQ(options.sheetEvery, 200);
    EXPECT_EQ(options.video.preset, "superfast");
    EXPECT_EQ(options.video.crf, 18);
    EXPECT_FALSE(options.video.lossless);
}

TEST(CaptureOptions, HelpNeedsNothingElse)
{
    CaptureOptions options;
    std::string error;
    // No output is named here, so a request for help has to get past the "nothing to write"
    // refusal.
    ASSERT_TRUE(parseCaptureOptions({"--help"}, options, &error));
    EXPECT_TRUE(options.help);
}

TEST(CaptureOptions, BadOptionsFailWithAClearMessage)
{
    // Most rows also name an output, so that the missing output is not what gets reported. Several
    // sit right at a limit: crf 52 is one above the highest value, part 5/4 one past the count,
    // and --to 500 with --from 500 shows that equal ends are refused too.
    const BadCase cases[] = {
        {"no output", {"--fps", "30"}, "nothing to write"},
        {"unknown option", {"--frames", "out", "--speed", "2"}, "unknown option --speed"},
        {"a word with one dash", {"-q", "--frames", "o"}, "unexpected argument \"-q\""},
        {"two scripts", {"a.txt", "b.txt", "--frames", "o"}, "one script only: a.txt and b.txt"},
        {"a show folder that is not there", {"--show", "/nonexistent/show", "--frames", "o"}, "no show folder"},
        {"missing value", {"--frames"}, "--frames needs a value"},
        {"size without x", {"--size", "640", "--frames", "o"}, "bad value \"640\" for --size"},
        {"size zero", {"--size", "0x480", "--frames", "o"}, "for --size"},
        {"size huge", {"--size", "100000x480", "--frames", "o"}, "for --size"},
        {"size with junk", {"--size", "640x480px", "--frames", "o"}, "for --size"},
        {"fps zero", {"--fps", "0", "--frames", "o"}, "bad value \"0\" for --fps"},
        {"fps not a number", {"--fps", "sixty", "--frames", "o"}, "for --fps"},
        {"negative from", {"--from", "-5", "--frames", "o"}, "for --from"},
        {"to before from", {"--from", "500", "--to", "400", "--frames", "o"}, "--to must be after --from"},
        {"to equal to from", {"--from", "500", "--to", "500", "--frames", "o"}, "--to must be after --from"},
        {"sheet every zero", {"--sheet-every", "0", "--sheet", "s.png"}, "for --sheet-every"},
        {"odd video size", {"--size", "161x120", "--video", "v.mp4"}, "even width and height"},
        {"empty file name", {"--frames", ""}, "bad value \"\" for --frames"},
        {"unknown preset", {"--preset", "quick", "--video", "v.mp4"}, "bad value \"quick\" for --preset"},
        {"crf above 51", {"--crf", "52", "--video", "v.mp4"}, "bad value \"52\" for --crf"},
        {"crf negative", {"--crf", "-1", "--video", "v.mp4"}, "for --crf"},
        {"preset without video", {"--preset", "fast", "--frames", "o"}, "need --video"},
        {"lossless without video", {"--lossless", "--audio", "a.wav"}, "need --video"},
        {"crf with lossless", {"--crf", "10", "--lossless", "--video", "v.mkv"}, "do not go together"},
        {"empty sound file name", {"--audio", ""}, "bad value \"\" for --audio"},
        {"part zero", {"--part", "0/4", "--video", "v.mp4"}, "bad value \"0/4\" for --part"},
        {"part past the count", {"--part", "5/4", "--video", "v.mp4"}, "for --part"},
        {"part without a count", {"--part", "2", "--video", "v.mp4"}, "for --part"},
        {"part without video", {"--part", "1/2", "--frames", "o"}, "--part needs --video"},
        {"part with a sheet", {"--part", "1/2", "--video", "v.mp4", "--sheet", "s.png"}, "for a whole capture"},
        {"resume of a video", {"--resume", "--video", "v.mp4"}, "--resume goes on only with --frames"},
        {"resume of a part", {"--resume", "--part", "1/2", "--video", "v.mp4"}, "--resume goes on only with --frames"},
        {"resume with a sheet", {"--resume", "--frames", "o", "--sheet", "s.png"}, "--resume goes on only"},
        {"a video extension with no container", {"--video", "v.webm"}, "--video v.webm: cannot write a .webm file"},
        {"a video name without extension", {"--video", "video"}, "the name has no extension"},
    };
    for (const BadCase& bad : cases) {
        // Made anew for each row, so that an output or size stored by one row cannot change the
        // result of the next.
        CaptureOptions options;
        std::string error;
        EXPECT_FALSE(parseCaptureOptions(bad.arguments, options, &error)) << bad.what;
        EXPECT_NE(error.find(bad.message), std::string::npos)
            << bad.what << ": expected \"" << bad.message << "\" in \"" << error << "\"";
    }
}

TEST(CaptureOptions, HelpNamesEveryOption)
{
    const std::string help = captureHelpText();
    // The list is kept by hand: a new option is checked against the help only once it is added
    // here. It also holds the video extensions and the auto/N form of --part.
    for (const char* option : {"--size", "--fps", "--from", "--to", "--script", "--frames", "--video", "--sheet",
                               "--sheet-every", "--audio", "--preset", "--crf", "--lossless", ".mkv", ".mov", ".avi", "--help",
                               "--show", "--version", "--part", "auto/N", "--resume"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(CaptureOptions, AShowFolderIsEnteredWithTheOutputsNamedFromTheStartingFolder)
{
    tooltest::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "myshow");
    tooltest::writeFile(folder.file("myshow/show.txt"), "exit 10\r\n");
    // Must come before the parse, which finds "myshow" relative to the working directory. Declared
    // after the temporary folder, it is destroyed first, so the process has left the folder by the
    // time it is removed.
    tooltest::InFolder inside(folder.path());
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(parseCaptureOptions({"myshow", "--sheet", "sheet.png", "--frames", "out"}, options, &error)) << error;
    EXPECT_EQ(options.scriptFile, "show.txt");
    EXPECT_EQ(options.showFolder, "myshow");
    ASSERT_TRUE(enterCaptureShowFolder(options, &error)) << error;
    EXPECT_EQ(std::filesystem::current_path(), folder.path() / "myshow");
    // Relative outputs are made absolute on entering; otherwise sheet.png would land inside myshow
    // instead of where the command was started.
    EXPECT_EQ(options.sheetFile, (folder.path() / "sheet.png").string());
    EXPECT_EQ(options.framesDir, (folder.path() / "out").string());
    EXPECT_TRUE(options.videoFile.empty()) << "an output not asked for stays unasked";
}

TEST(PartPlan, PartsShareTheFramesOutWithoutGapOrOverlap)
{
    const struct {
        int64_t frames;
        int32_t count;
    } cases[] = {{300, 3}, {301, 3}, {7, 7}, {42300, 4}, {5, 2}};
    for (const auto& c : cases) {
        // The end of one part is exclusive and must be the first frame of the next: 300 frames in
        // 3 parts run 0 to 100, 100 to 200 and 200 to 300.
        int64_t next = 0;
        for (int32_t i = 1; i <= c.count; ++i) {
            const PartFrames part = partFrames(c.frames, i, c.count);
            EXPECT_EQ(part.first, next) << c.frames << " frames, part " << i << " of " << c.count;
            // Part lengths may differ by one frame at most. For 301 frames in 3 parts each has 100
            // or 101, so exactly one part takes the extra frame.
            EXPECT_GE(part.end - part.first, c.frames / c.count);
            EXPECT_LE(part.end - part.first, c.frames / c.count + 1);
            next = part.end;
        }
        EXPECT_EQ(next, c.frames);
    }
    // The part's tag goes before the extension, the given extension replaces the video's own, and
    // the folder is kept.
    EXPECT_EQ(partFileName("out/show.mp4", 2, 4, ".wav"), "out/show.part-2-of-4.wav");
}

TEST(PartPlan, AutoTakesThePartFromTheJobScheduler)
{
    // Parts count from 1. The SLURM number is used as it stands, while the Kubernetes index counts
    // from 0 and gets one added: "3" gives part 4, and "4" would be part 5 of 4 and is refused.
    // With both set, SLURM wins, so "2" and "0" give part 2, not 1.
    const struct {
        const char* slurm;
        const char* kubernetes;
        int32_t index;          // 0: refused
        const char* said;       // what is used, or the start of the refusal
    } cases[] = {
        {"3", nullptr, 3, "SLURM_ARRAY_TASK_ID=3"},
        {nullptr, "0", 1, "JOB_COMPLETION_INDEX=0"},
        {nullptr, "3", 4, "JOB_COMPLETION_INDEX=3"},
        {"2", "0", 2, "SLURM_ARRAY_TASK_ID=2"},
        {"0", nullptr, 0, "SLURM_ARRAY_TASK_ID=0 is not a part of 4"},
        {nullptr, "4", 0, "JOB_COMPLETION_INDEX=4 is not a part of 4"},
        {nullptr, nullptr, 0, "--part auto/4 needs SLURM_ARRAY_TASK_ID"},
    };
    for (const auto& c : cases) {
        PartChoice part;
        ASSERT_TRUE(readPartChoice("auto/4", &part));
        // Stands in for the process's environment, which stays untouched; a null pointer means the
        // variable is not set.
        auto environment = [&c](const char* name) {
            return std::string(name) == "SLURM_ARRAY_TASK_ID" ? c.slurm : c.kubernetes;
        };
        std::string used;
        std::string error;
        const bool read = readPartIndex(part, environment, &used, &error);
        EXPECT_EQ(read, c.index != 0) << c.said;
        if (read) {
            EXPECT_EQ(part.index, c.index) << c.said;
        }
        // rfind from position 0 can match only at the very start, so the text has to begin with
        // the expected words.
        EXPECT_EQ((read ? used : error).rfind(c.said, 0), 0u) << (read ? used : error);
    }
}

}  // namespace
