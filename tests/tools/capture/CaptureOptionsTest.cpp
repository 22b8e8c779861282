#include "tools/capture/CaptureOptions.h"

#include <gtest/gtest.h>

namespace {

struct BadCase {
    const char* what;
    std::vector<std::string> arguments;
    const char* message;    // a part of the error
};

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
    ASSERT_TRUE(parseCaptureOptions({"--lossless", "--video", "show.mkv", "--fps", "30"}, options, &error)) << error;
    EXPECT_TRUE(options.video.lossless);
    EXPECT_EQ(options.fps, 30);
    CaptureOptions soundOnly;
    EXPECT_TRUE(parseCaptureOptions({"--audio", "show.wav"}, soundOnly, &error)) << error;
}

TEST(CaptureOptions, DefaultsCaptureTheWholeShowAtSixtyFramesPerSecond)
{
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(parseCaptureOptions({"--frames", "out"}, options, &error)) << error;
    EXPECT_EQ(options.width, 1024);
    EXPECT_EQ(options.height, 768);
    EXPECT_EQ(options.fps, 60);
    EXPECT_EQ(options.from, 0);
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
    ASSERT_TRUE(parseCaptureOptions({"--help"}, options, &error));
    EXPECT_TRUE(options.help);
}

TEST(CaptureOptions, BadOptionsFailWithAClearMessage)
{
    const BadCase cases[] = {
        {"no output", {"--fps", "30"}, "nothing to write"},
        {"unknown option", {"--frames", "out", "--speed", "2"}, "unknown option --speed"},
        {"stray word", {"out.mp4"}, "unexpected argument \"out.mp4\""},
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
        {"a video extension with no container", {"--video", "v.webm"}, "--video v.webm: cannot write a .webm file"},
        {"a video name without extension", {"--video", "video"}, "the name has no extension"},
    };
    for (const BadCase& bad : cases) {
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
    for (const char* option : {"--size", "--fps", "--from", "--to", "--script", "--frames", "--video", "--sheet",
                               "--sheet-every", "--audio", "--preset", "--crf", "--lossless", ".mkv", ".mov", ".avi", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
