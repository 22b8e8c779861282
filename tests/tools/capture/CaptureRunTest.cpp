// Whole captures of the test script (CaptureRunFixture.h): frames, ticks, sound, range and failures.

#include "CaptureRunFixture.h"
#include "DecodedVideo.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace capturetest;

// The script exits at tick 50 and a frame spans 2 ticks, so the frames lie at ticks 0, 2, ... 48.
// The exit tick itself gets no frame, hence 25 frames and not 26.
TEST_F(CaptureRun, DrawsOneFrameForEveryStepUpToTheExitTick)
{
    RecordingSink sink;
    ASSERT_EQ(capture(sink), 0);
    EXPECT_TRUE(sink.finished);
    // This test sets no range of its own, so the end of the range comes out as the script's exit
    // tick.
    EXPECT_EQ(sink.range.to, 50);
    ASSERT_EQ(sink.frames.size(), 25u);
    for (size_t k = 0; k < sink.ticks.size(); ++k)
        EXPECT_DOUBLE_EQ(sink.ticks[k], 2.0 * static_cast<double>(k));
}

// At 60 frames a second and 20 ticks a second a frame is a third of a tick. The 12 ticks from 7 to
// 19 last 0.6 s and give 36 frames. The last one is at 7 + 35/3, about 18.67, still below the
// excluded end at 19.
TEST_F(CaptureRun, TheRangeAndFrameRateSetTheFrames)
{
    options.from = 7;
    options.to = 19;
    options.fps = 60;
    RecordingSink sink;
    ASSERT_EQ(capture(sink), 0);
    // A wrong count ends the test here, before front() and back() are read from what may be an
    // empty vector.
    ASSERT_EQ(sink.frames.size(), 36u);
    EXPECT_DOUBLE_EQ(sink.ticks.front(), 7.0);
    EXPECT_DOUBLE_EQ(sink.ticks.back(), 7.0 + 35.0 / 3.0);
}

// The exit at tick 50 wins over the 1000 asked for, which leaves the frames at ticks 40, 42, 44,
// 46 and 48. A range that is too long is cut without being a failure.
TEST_F(CaptureRun, StopsAtTheExitTickEvenWhenAskedForMore)
{
    options.from = 40;
    options.to = 1000;
    RecordingSink sink;
    ASSERT_EQ(capture(sink), 0);
    EXPECT_EQ(sink.frames.size(), 5u);
}

TEST_F(CaptureRun, FramesChangeWhereTheScriptDoes)
{
    RecordingSink sink;
    ASSERT_EQ(capture(sink), 0);
    // The count is asserted because the indexes below reach up to frameAt(36); with fewer frames
    // they would read past the vector's end.
    ASSERT_EQ(sink.frames.size(), 25u);
    const auto& frames = sink.frames;
    // Whole RGB buffers are compared, so a single changed byte is enough to make two frames
    // differ.
    EXPECT_EQ(frames[frameAt(4)], frames[frameAt(6)]) << "nothing changes before the picture";
    // Ticks 8 and 10 are neighbouring frames, so a picture that came one frame late would leave
    // them equal and fail here.
    EXPECT_NE(frames[frameAt(8)], frames[frameAt(10)]) << "the picture appears at tick 10";
    EXPECT_EQ(frames[frameAt(12)], frames[frameAt(26)]) << "the picture stands still";
    EXPECT_NE(frames[frameAt(32)], frames[frameAt(34)]) << "the fade goes on";
    EXPECT_NE(frames[frameAt(34)], frames[frameAt(36)]) << "the fade goes on";

    // The picture's centre is red over black; at the fade's end the screen is white.
    const auto centre = [](const std::vector<uint8_t>& rgb) { return rgb.data() + ((Height / 2) * Width + Width / 2) * 3; };
    // Red at 255 together with green at 0 rules out both a black screen and a white one.
    EXPECT_EQ(centre(frames[frameAt(20)])[0], 255);
    EXPECT_EQ(centre(frames[frameAt(20)])[1], 0);
    EXPECT_EQ(centre(frames[frameAt(4)])[0], 0);
}

// The two runs write to folders of their own, so the second cannot overwrite the files it is
// compared with. Pictures and sound are compared in memory, then three of the files on disk: the
// first, one in the middle and the last.
TEST_F(CaptureRun, TheSameCaptureTwiceWritesIdenticalFrames)
{
    options.framesDir = "frames1";
    RecordingSink first;
    ASSERT_EQ(capture(first), 0);
    options.framesDir = "frames2";
    RecordingSink second;
    ASSERT_EQ(capture(second), 0);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.sound, second.sound);
    for (const int64_t k : {0, 11, 24}) {
        const std::string a = tooltest::readFile(folder.file("frames1/" + frameFileName(k)));
        const std::string b = tooltest::readFile(folder.file("frames2/" + frameFileName(k)));
        // Two empty strings would compare equal, so the first file must be shown to hold bytes
        // before the comparison means anything.
        EXPECT_FALSE(a.empty()) << frameFileName(k);
        EXPECT_EQ(a, b) << frameFileName(k);
    }
    // Frames count from 0, so 24 is the last of the 25 and a file for 25 would be one too many.
    EXPECT_FALSE(std::filesystem::exists(folder.file("frames1/" + frameFileName(25))));
}

// Samples are interleaved, left then right, so audio frame i sits at 2 * i and 2 * i + 1. The
// stream changes on the first sample of the video frame that shows the switch tick, and the new
// stream is heard from its own sample 0.
TEST_F(CaptureRun, TheSoundIsTheMusicAlignedToTheFramesAndSwitchesToTheNewStreamsStart)
{
    RecordingSink sink;
    ASSERT_EQ(capture(sink), 0);
    // 25 frames at 10 per second: two and a half seconds.
    ASSERT_EQ(sink.sound.size(), 2u * 44100 * 5 / 2);
    // Tick 20 is frame 10, which begins after one second at 10 frames a second: 44100 audio
    // frames. The assertion below pins that number, since each later index is built on it.
    const size_t switchFrame = static_cast<size_t>(audioFramesBefore(Fps, static_cast<int64_t>(frameAt(SwitchTick))));
    ASSERT_EQ(switchFrame, 44100u);
    // The last index is the final audio frame before the switch, so a stream that changes one
    // sample early is caught.
    for (const size_t i : {size_t{0}, size_t{1000}, switchFrame - 1}) {
        EXPECT_EQ(sink.sound[2 * i], firstStream(static_cast<int>(i), 0)) << "sample " << i;
        EXPECT_EQ(sink.sound[2 * i + 1], firstStream(static_cast<int>(i), 1)) << "sample " << i;
    }
    // ASSERT stops at the first wrong sample; EXPECT could print up to 8000 messages for one
    // shifted stream.
    for (int i = 0; i < 4000; ++i) {
        ASSERT_EQ(sink.sound[2 * (switchFrame + i)], secondStream(i, 0)) << "sample " << i << " after the switch";
        ASSERT_EQ(sink.sound[2 * (switchFrame + i) + 1], secondStream(i, 1)) << "sample " << i << " after the switch";
    }
}

// The music keeps its place on the show's timeline, not on the capture's: what was due at tick 6
// comes first, and the switch comes earlier in the file by the 6 ticks left out.
TEST_F(CaptureRun, StartingLateStartsTheMusicAtTheMatchingPlace)
{
    options.from = 6;
    RecordingSink sink;
    ASSERT_EQ(capture(sink), 0);
    // The first frame is at tick 6: the first stream from 6 ticks in, which is the same constant.
    EXPECT_EQ(sink.sound[0], 1000);
    // The switch at tick 20 is frame 7 of this capture.
    const size_t switchFrame = static_cast<size_t>(audioFramesBefore(Fps, 7));
    EXPECT_EQ(sink.sound[2 * switchFrame], secondStream(0, 0));
    EXPECT_EQ(sink.sound[2 * (switchFrame + 10)], secondStream(10, 0));
}

TEST_F(CaptureRun, WritesAVideoWhoseSoundIsAsLongAsItsPictures)
{
    options.videoFile = "show.mp4";
    RecordingSink sink;
    ASSERT_EQ(capture(sink), 0);

    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, folder.file("show.mp4").c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    // Where each track starts and ends; both start a little after 0 when the encoders delay them.
    double videoStart = -1.0;
    // The start value of -1 stands for a track not found: with no video the length comes out as 0
    // instead of 2.5, and with no audio the end lies too far from the video's.
    double videoEnd = -1.0;
    double soundEnd = -1.0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        // Stream times are whole numbers in units of the stream's own time base, so they must be
        // multiplied by it before the two tracks can be compared in seconds.
        const double start = static_cast<double>(stream->start_time) * av_q2d(stream->time_base);
        const double end = start + static_cast<double>(stream->duration) * av_q2d(stream->time_base);
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            videoStart = start;
            videoEnd = end;
            EXPECT_EQ(stream->codecpar->width, Width);
            EXPECT_EQ(stream->codecpar->height, Height);
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            soundEnd = end;
            EXPECT_EQ(stream->codecpar->codec_id, AV_CODEC_ID_AAC);
            EXPECT_EQ(stream->codecpar->sample_rate, 44100);
        }
    }
    // The streams belong to the format context and are gone after this call, so the times were
    // copied out in the loop. decodeVideo opens the file again for itself.
    avformat_close_input(&format);
    const DecodedVideo video = decodeVideo(folder.file("show.mp4"));
    EXPECT_FALSE(video.failed);
    EXPECT_EQ(video.pictures.size(), 25u);
    // 25 frames at 10 a second last 2.5 s. The length is taken from start to end, so an encoder's
    // delay at the start does not count.
    EXPECT_NEAR(videoEnd - videoStart, 2.5, 1e-6);
    // The sound ends with the pictures, to within one block of the AAC encoder.
    EXPECT_NEAR(soundEnd, videoEnd, 1024.0 / 44100.0);
}

TEST_F(CaptureRun, WritesAContactSheetOfTheExpectedSize)
{
    options.sheetFile = "sheet.png";
    options.sheetEvery = 10;
    RecordingSink sink;
    ASSERT_EQ(capture(sink), 0);
    const std::string png = tooltest::readFile(folder.file("sheet.png"));
    // A PNG opens with an 8-byte signature, then the IHDR chunk's length and type, 4 bytes each.
    // The width is therefore at byte 16 and the height at byte 20, and 24 bytes are needed to read
    // both.
    ASSERT_GE(png.size(), 24u);
    const auto be32 = [&](size_t at) {
        // Each char goes through uint8_t first: where char is signed, a byte of 0x80 or more would
        // otherwise widen to a negative number and spoil the higher bytes.
        return static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24 |
               static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8 | static_cast<uint8_t>(png[at + 3]);
    };
    // Ticks 0, 10, 20, 30 and 40: five tiles of 160 x 120 in one row, each with its label band.
    const SheetLayout layout = sheetLayout(5, Width, Height);
    EXPECT_EQ(be32(16), 5u * 160);
    EXPECT_EQ(be32(20), 120u + static_cast<uint32_t>(layout.labelHeight));
}

// The script has no exit, so the end must be given: ticks 0 and 2 make the two frames below 4. The
// message names the script's third line, where the repeat stands. Comparing all of stderr shows
// that it is told once and that nothing else is printed.
TEST_F(CaptureRun, ARepeatThatReachesTheLineLimitIsToldOnceAndTheCaptureGoesOn)
{
    tooltest::writeFile(folder.file("capped.txt"), "loadscene black data\\black.lws\r\nplayscene black 0 0.1\r\n"
                                                   "repeat 100000 0\r\nfadeto 000000 0 1\r\nendrepeat\r\n");
    options.scriptFile = "capped.txt";
    options.to = 4;
    RecordingSink sink;
    testing::internal::CaptureStderr();
    const int status = capture(sink);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, "sarvelin-capture: capped.txt:3: repeat: the block reaches the timeline's limit of 100000 lines "
                       "read: the rest of its repeats and every line after it are not read\n");
    EXPECT_EQ(sink.frames.size(), 2u);
}

// Each case starts from the fixture's working options, changes what makes the capture fail, and
// expects status 1 with a single line on stderr.
TEST_F(CaptureRun, FailuresEndTheCaptureWithStatusOne)
{
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas that capture nothing, so the options and the
        // folder are handed in as arguments.
        void (*change)(CaptureOptions&, const std::string& folder);
        const char* message;
    };
    const Case cases[] = {
        {"missing script", [](CaptureOptions& o, const std::string&) { o.scriptFile = "nowhere.txt"; },
         "cannot read the script nowhere.txt"},
        {"script whose files are missing",
         [](CaptureOptions& o, const std::string& f) {
             tooltest::writeFile(f + "/broken.txt", "exit 10\r\nloadpic red data\\missing.png\r\n");
             o.scriptFile = "broken.txt";
         },
         "broken.txt:2: loadpic red: data\\missing.png: no such file"},
        {"script without an exit tick",
         [](CaptureOptions& o, const std::string& f) {
             tooltest::writeFile(f + "/endless.txt", "playmusic 0\r\n");
             o.scriptFile = "endless.txt";
         },
         "no exit tick: give --to"},
        {"range past the exit", [](CaptureOptions& o, const std::string&) { o.from = 60; }, "nothing to capture"},
        {"unwritable frames folder",
         [](CaptureOptions& o, const std::string& f) {
             tooltest::writeFile(f + "/plain", "a file, not a folder");
             o.framesDir = "plain/frames";
         },
         "cannot make the frames folder plain/frames"},
        {"unwritable video", [](CaptureOptions& o, const std::string&) { o.videoFile = "no/such/folder/v.mp4"; },
         "cannot write no/such/folder/v.mp4"},
        {"unwritable sound", [](CaptureOptions& o, const std::string&) { o.audioFile = "no/such/folder/s.wav"; },
         "cannot write no/such/folder/s.wav"},
        {"sheet with no tile",
         [](CaptureOptions& o, const std::string&) {
             o.sheetFile = "sheet.png";
             o.from = 1;
         },
         "the contact sheet would be empty"},
    };
    for (const Case& c : cases) {
        // The changes are made to the fixture's own options, which capture() uses. The copy is put
        // back at the end of the pass so that one case's failure does not carry over into the
        // next.
        CaptureOptions saved = options;
        c.change(options, folder.path().string());
        RecordingSink sink;
        testing::internal::CaptureStderr();
        const int status = capture(sink);
        // The captured text is taken before the first check, so stderr is back in place when a
        // failure is reported.
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_NE(printed.find(c.message), std::string::npos)
            << c.what << ": expected \"" << c.message << "\" in \"" << printed << "\"";
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with the tool's name.
        EXPECT_EQ(printed.rfind("sarvelin-capture: ", 0), 0u) << c.what;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << c.what << ": one line, the tool's own";
        options = saved;
    }
}

}  // namespace
