// A capture split into parts and joined: the parts in-process, the join as the user runs it.

#include "CaptureRunFixture.h"
#include "DecodedVideo.h"

#include "media/PartManifest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

using namespace capturetest;

class CaptureParts : public CaptureRun {
protected:
    void SetUp() override
    {
        CaptureRun::SetUp();
        // 24 frames a second: a frame's sound is 1837 or 1838 samples, and the music starts and
        // switches in frames that a late part plays without drawing.
        options.fps = 24;
        options.video.lossless = true;
    }

    int capturePart(int index, int count, const std::string& video = "show.mp4")
    {
        CaptureOptions part = options;
        part.videoFile = video;
        part.part = {index, count, false};
        InFolder inside(folder.path());
        return runCapture(part, {});
    }

    // Runs sarvelin-join in the folder; its exit status, and its stderr in *printed.
    int join(const std::string& arguments, std::string* printed)
    {
        const std::string command = "cd '" + folder.path().string() + "' && '" SARVELIN_JOIN "' " + arguments +
                                    " 2> join-errors.txt";
        const int status = std::system(command.c_str());
        *printed = tooltest::readFile(folder.file("join-errors.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The samples of a WAV file written by the capture or the join, header left out.
    std::string wavSamples(const std::string& name) const
    {
        const std::string bytes = tooltest::readFile(folder.file(name));
        return bytes.size() < 44 ? std::string() : bytes.substr(44);
    }
};

TEST_F(CaptureParts, ThreePartsJoinedAreTheWholeCaptureFrameForFrameAndSampleForSample)
{
    options.videoFile = "whole.mp4";
    options.audioFile = "whole.wav";
    RecordingSink ignored;
    ASSERT_EQ(capture(ignored), 0);
    options.audioFile.clear();
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(capturePart(i, 3), 0) << "part " << i;

    PartManifest second;
    std::string error;
    ASSERT_TRUE(readPartManifest(folder.file("show.part-2-of-3.manifest"), &second, &error)) << error;
    EXPECT_EQ(second.firstFrame, 20);
    EXPECT_EQ(second.lastFrame, 39);
    EXPECT_TRUE(second.complete());

    std::string printed;
    ASSERT_EQ(join("--audio joined.wav joined.mp4 show.part-3-of-3.manifest show.part-1-of-3.mp4 "
                   "show.part-2-of-3.manifest",
                   &printed),
              0)
        << printed;
    const DecodedVideo whole = decodeVideo(folder.file("whole.mp4"));
    const DecodedVideo joined = decodeVideo(folder.file("joined.mp4"));
    ASSERT_EQ(whole.pictures.size(), 60u);
    ASSERT_EQ(joined.pictures.size(), whole.pictures.size());
    EXPECT_FALSE(joined.failed);
    for (size_t k = 0; k < whole.pictures.size(); ++k)
        EXPECT_TRUE(joined.pictures[k] == whole.pictures[k]) << "frame " << k;

    const std::string wholeSound = wavSamples("whole.wav");
    const std::string joinedSound = wavSamples("joined.wav");
    ASSERT_EQ(joinedSound.size(), wholeSound.size());
    EXPECT_EQ(joinedSound.size(), 4u * static_cast<size_t>(audioFramesBefore(24, 60)));
    for (size_t i = 0; i < wholeSound.size(); i += 4)
        ASSERT_EQ(joinedSound.substr(i, 4), wholeSound.substr(i, 4)) << "sample frame " << i / 4;
}

TEST_F(CaptureParts, TheJoinRefusesPartsThatDoNotMakeOneRun)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(capturePart(i, 3), 0) << "part " << i;
    // The same part of a run at another size.
    options.width = 128;
    ASSERT_EQ(capturePart(2, 3, "other.mp4"), 0);
    // A part whose capture did not end: its manifest as it stands while it is captured.
    PartManifest stopped;
    std::string error;
    ASSERT_TRUE(readPartManifest(folder.file("show.part-3-of-3.manifest"), &stopped, &error)) << error;
    stopped.written = 5;
    ASSERT_TRUE(writePartManifest(folder.file("stopped.manifest"), stopped, &error)) << error;

    const struct {
        const char* parts;
        const char* message;
    } cases[] = {
        {"show.part-1-of-3.manifest show.part-3-of-3.manifest", "part 2 of 3 is missing"},
        {"show.part-1-of-3.manifest show.part-2-of-3.manifest show.part-2-of-3.manifest show.part-3-of-3.manifest",
         "part 2 of 3 is given twice"},
        {"show.part-1-of-3.manifest other.part-2-of-3.manifest show.part-3-of-3.manifest",
         "other.part-2-of-3.manifest is a part of another run"},
        {"show.part-1-of-3.manifest show.part-2-of-3.manifest stopped.manifest",
         "part 3 of 3 is not complete: 5 of 20 frames written"},
        {"show.part-1-of-3.manifest nowhere.part-2-of-3.manifest show.part-3-of-3.manifest",
         "cannot read the part nowhere.part-2-of-3.manifest"},
    };
    for (const auto& c : cases) {
        std::string printed;
        EXPECT_EQ(join(std::string("joined.mp4 ") + c.parts, &printed), 1) << c.parts;
        EXPECT_EQ(printed.rfind("sarvelin-join: ", 0), 0u) << printed;
        EXPECT_NE(printed.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in " << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_FALSE(std::filesystem::exists(folder.file("joined.mp4"))) << c.parts;
    }
}

}  // namespace
