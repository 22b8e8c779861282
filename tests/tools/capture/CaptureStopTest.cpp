// A capture stopped from outside: SIGINT or SIGTERM leave finished files and say where the capture
// stopped; SIGKILL leaves a video that plays up to near the kill.

#include "CaptureProcess.h"
#include "CaptureRunFixture.h"
#include "DecodedVideo.h"
#include "tools/capture/PngFolderSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>

namespace {

using namespace capturetest;
using namespace std::chrono_literals;

// The test show played on for an hour: far longer than any test waits.
constexpr const char* LongScript = "loadscene black data\\black.lws\r\n"
                                   "loadpic red data\\red.png\r\n"
                                   "loadstream data\\first.wav\r\n"
                                   "playmusic 0\r\n"
                                   "playscene black 0 0.1\r\n"
                                   "showpic red 10 72000 0.5 0.5 0.5 0.5 1\r\n"
                                   "exit 72000\r\n";

class CaptureStop : public CaptureRun {
protected:
    void SetUp() override
    {
        CaptureRun::SetUp();
        tooltest::writeFile(folder.file("long.txt"), LongScript);
    }

    std::vector<std::string> arguments() const
    {
        return {"--script", "long.txt", "--size", "160x120", "--fps", std::to_string(Fps), "--video", "long.mp4"};
    }

    std::string printed() const { return tooltest::readFile(folder.file("stderr.txt")); }

    // The last frame count the progress line gave: frames handed to the outputs.
    int64_t lastProgress() const
    {
        const std::string lines = printed();
        int64_t frames = 0;
        const std::regex progress("frame ([0-9]+) of [0-9]+");
        for (auto it = std::sregex_iterator(lines.begin(), lines.end(), progress); it != std::sregex_iterator(); ++it)
            frames = std::stoll((*it)[1]);
        return frames;
    }
};

TEST_F(CaptureStop, ASignalEndsTheCaptureWithinASecondWithEveryFileFinished)
{
    const struct {
        int signal;
        int status;
        const char* name;
    } cases[] = {{SIGINT, 130, "SIGINT"}, {SIGTERM, 143, "SIGTERM"}};
    for (const auto& c : cases) {
        std::vector<std::string> words = arguments();
        words.insert(words.end(), {"--audio", "long.wav", "--frames", "frames"});
        CaptureProcess capture(folder.path().string(), words, folder.file("stderr.txt"));
        ASSERT_TRUE(capture.started());
        // After 2 s, once the frames have begun (loading takes longer on a busy machine).
        ASSERT_EQ(capture.waitFor(2s), -1) << c.name << ": the capture ended by itself: " << printed();
        const auto patience = std::chrono::steady_clock::now() + 30s;
        while (lastProgress() == 0 && std::chrono::steady_clock::now() < patience)
            ASSERT_EQ(capture.waitFor(20ms), -1) << c.name << ": the capture ended by itself: " << printed();
        capture.signal(c.signal);
        const auto signalled = std::chrono::steady_clock::now();
        const int status = capture.waitFor(5s);
        const auto taken = std::chrono::steady_clock::now() - signalled;
        ASSERT_NE(status, -1) << c.name << ": still running 5 s after the signal";
        // Well under a second on an idle machine (the frames in flight are written, the encoder
        // emptied); the bound leaves room for a busy one and still fails a capture that plays on.
        EXPECT_LT(taken, 3s) << c.name;
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.name;

        const std::string lines = printed();
        std::smatch stopped;
        ASSERT_TRUE(std::regex_search(lines, stopped, std::regex(std::string("(^|\n)sarvelin-capture: stopped by ") +
                                                                 c.name + " after ([0-9]+) of 36000 frames")))
            << lines;
        const int64_t frames = std::stoll(stopped[2]);
        EXPECT_GT(frames, 0) << c.name;

        const DecodedVideo video = decodeVideo(folder.file("long.mp4"));
        EXPECT_TRUE(video.opened && !video.failed) << c.name;
        EXPECT_EQ(static_cast<int64_t>(video.pictures.size()), frames) << c.name;

        const std::string wav = tooltest::readFile(folder.file("long.wav"));
        ASSERT_GE(wav.size(), 44u) << c.name;
        EXPECT_EQ(le32(wav, 4), wav.size() - 8) << c.name;
        EXPECT_EQ(le32(wav, 40), wav.size() - 44) << c.name;
        EXPECT_EQ(static_cast<int64_t>(le32(wav, 40)), 4 * audioFramesBefore(Fps, frames)) << c.name;

        const auto pngs = std::distance(std::filesystem::directory_iterator(folder.path() / "frames"),
                                        std::filesystem::directory_iterator());
        EXPECT_EQ(pngs, frames) << c.name;
        std::filesystem::remove_all(folder.path() / "frames");
    }
}

TEST_F(CaptureStop, AKilledCaptureLeavesAVideoThatPlaysUpToNearTheKill)
{
    CaptureProcess capture(folder.path().string(), arguments(), folder.file("stderr.txt"));
    ASSERT_TRUE(capture.started());
    // Killed once a few seconds of the show are in the video (the progress line says how many
    // frames went to it), or after 10 s on a machine too busy for that.
    const int64_t enough = 8 * Fps;
    const auto patience = std::chrono::steady_clock::now() + 10s;
    while (lastProgress() < enough && std::chrono::steady_clock::now() < patience)
        ASSERT_EQ(capture.waitFor(20ms), -1) << "the capture ended by itself: " << printed();
    capture.signal(SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(capture.waitFor(5s)));
    const int64_t handed = lastProgress();

    const DecodedVideo video = decodeVideo(folder.file("long.mp4"));
    ASSERT_TRUE(video.opened) << "the killed capture's video does not open";
    EXPECT_FALSE(video.failed);
    // Lost: the second being written and the pictures still inside the encoder.
    const int64_t lost = Fps + 40;
    EXPECT_GE(static_cast<int64_t>(video.pictures.size()), handed - lost) << "of " << handed << " frames handed over";
    if (handed >= enough) {
        EXPECT_GT(video.pictures.size(), 0u);
    }
}

// A frames capture stopped part way, its workers having written a later frame before an earlier
// one and the last file cut short: --resume goes on from the first frame not written whole and
// leaves the same files a capture that was never stopped leaves.
TEST_F(CaptureStop, ResumeGoesOnFromTheFirstFrameNotWrittenWhole)
{
    options.framesDir = "frames";
    const auto run = [this] {
        InFolder inside(folder.path());
        return runCapture(options, {});
    };
    ASSERT_EQ(run(), 0);
    const std::filesystem::path frames = folder.path() / "frames";
    std::vector<std::string> whole;
    for (int64_t k = 0; std::filesystem::exists(frames / frameFileName(k)); ++k)
        whole.push_back(tooltest::readFile((frames / frameFileName(k)).string()));
    ASSERT_GT(whole.size(), 20u);

    const std::string cut = whole[12].substr(0, whole[12].size() / 2);
    tooltest::writeFile((frames / frameFileName(12)).string(), cut);
    for (size_t k = 16; k < whole.size(); ++k)
        std::filesystem::remove(frames / frameFileName(static_cast<int64_t>(k)));

    options.resume = true;
    testing::internal::CaptureStderr();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "sarvelin-capture: --resume: going on from frame 12\n");
    for (size_t k = 0; k < whole.size(); ++k)
        EXPECT_EQ(tooltest::readFile((frames / frameFileName(static_cast<int64_t>(k))).string()), whole[k])
            << "frame " << k;

    testing::internal::CaptureStderr();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "sarvelin-capture: --resume: frames 0 to " +
                                                          std::to_string(whole.size() - 1) + " are all written\n");
}

}  // namespace
