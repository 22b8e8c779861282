// What the capture's outputs hold, checked against the frames and sound it hands out: PNG files
// with exactly the frames' pixels, the sound alone sample for sample, lossless videos that decode
// to exactly the pictures encoded, and the same files from the same capture twice.

#include "CaptureRunFixture.h"
#include "DecodedVideo.h"

#include <png.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace capturetest;

// The pixels of a PNG file as packed RGB; empty when it cannot be read.
std::vector<uint8_t> pngPixels(const std::string& path, int* width, int* height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return pixels;
}

// The pictures the video writer hands its encoder for these RGB frames.
std::vector<Planes> encodedPictures(const std::vector<std::vector<uint8_t>>& frames)
{
    SwsContext* scaler = sws_getContext(Width, Height, AV_PIX_FMT_RGB24, Width, Height, AV_PIX_FMT_YUV420P,
                                        SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = Width;
    picture->height = Height;
    av_frame_get_buffer(picture, 0);
    std::vector<Planes> out;
    for (const std::vector<uint8_t>& rgb : frames) {
        const uint8_t* source[1] = {rgb.data()};
        const int pitch[1] = {Width * 3};
        sws_scale(scaler, source, pitch, 0, Height, picture->data, picture->linesize);
        out.push_back(packPlanes(*picture));
    }
    av_frame_free(&picture);
    sws_freeContext(scaler);
    return out;
}


TEST_F(CaptureRun, PngFramesHoldExactlyThePixelsDrawn)
{
    options.framesDir = "frames";
    RecordingSink sink;
    ASSERT_EQ(capture(sink), 0);
    ASSERT_EQ(sink.frames.size(), 25u);
    for (size_t k = 0; k < sink.frames.size(); ++k) {
        int width = 0;
        int height = 0;
        const std::vector<uint8_t> pixels =
            pngPixels(folder.file("frames/" + frameFileName(static_cast<int64_t>(k))), &width, &height);
        EXPECT_EQ(width, Width);
        EXPECT_EQ(height, Height);
        EXPECT_TRUE(pixels == sink.frames[k]) << "frame " << k;
    }
}

TEST_F(CaptureRun, TheSoundAloneIsTheCapturesSoundSampleForSample)
{
    options.audioFile = "show.wav";
    options.videoFile = "show.mp4";
    RecordingSink sink;
    ASSERT_EQ(capture(sink), 0);
    const std::string wav = tooltest::readFile(folder.file("show.wav"));
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(wav, 24), 44100u);
    EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(36, 4), "data");
    // Two and a half seconds of stereo, exactly the frames' share of samples.
    const uint32_t frames = le32(wav, 40) / 4;
    EXPECT_EQ(frames, static_cast<uint32_t>(audioFramesBefore(Fps, 25)));
    ASSERT_EQ(wav.size(), 44u + sink.sound.size() * 2);
    std::vector<int16_t> samples(sink.sound.size());
    std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);    // little-endian, as the file
    EXPECT_TRUE(samples == sink.sound);
}

TEST_F(CaptureRun, LosslessVideosDecodeToExactlyThePicturesEncoded)
{
    const struct {
        const char* file;
        AVCodecID codec;
    } cases[] = {{"lossless.mp4", AV_CODEC_ID_H264}, {"lossless.mkv", AV_CODEC_ID_FFV1}, {"lossless.avi", AV_CODEC_ID_FFV1}};
    options.video.lossless = true;
    for (const auto& c : cases) {
        options.videoFile = c.file;
        RecordingSink sink;
        ASSERT_EQ(capture(sink), 0) << c.file;
        const DecodedVideo video = decodeVideo(folder.file(c.file));
        EXPECT_EQ(video.codec, c.codec) << c.file;
        const std::vector<Planes>& decoded = video.pictures;
        const std::vector<Planes> encoded = encodedPictures(sink.frames);
        ASSERT_EQ(decoded.size(), encoded.size()) << c.file;
        for (size_t k = 0; k < decoded.size(); ++k)
            EXPECT_TRUE(decoded[k] == encoded[k]) << c.file << " picture " << k;
    }
}

// Each container is told by its first bytes: MP4 and QuickTime by the brand of their ftyp box (an
// MP4 is written in fragments as it goes, which its brand, iso5, announces).
TEST_F(CaptureRun, AVideoIsWrittenInTheContainerItsExtensionNames)
{
    const struct {
        const char* file;
        size_t at;
        std::string magic;
    } cases[] = {{"show.mp4", 4, "ftypiso5"},
                 {"show.MOV", 4, "ftypqt  "},
                 {"show.mkv", 0, "\x1A\x45\xDF\xA3"},
                 {"show.avi", 8, "AVI LIST"}};
    for (const auto& c : cases) {
        options.videoFile = c.file;
        RecordingSink sink;
        ASSERT_EQ(capture(sink), 0) << c.file;
        const std::string bytes = tooltest::readFile(folder.file(c.file));
        EXPECT_EQ(bytes.substr(c.at, c.magic.size()), c.magic) << c.file;
        EXPECT_EQ(decodeVideo(folder.file(c.file)).pictures.size(), sink.frames.size()) << c.file;
    }
}

TEST_F(CaptureRun, TheSameCaptureTwiceWritesTheSameFiles)
{
    const char* const files[] = {"show.mp4", "show.wav", "lossless.mkv"};
    std::string first[3];
    for (int run = 0; run < 2; ++run) {
        for (const char* file : files)
            std::filesystem::remove(folder.file(file));
        options.videoFile = "show.mp4";
        options.audioFile = "show.wav";
        options.video.lossless = false;
        RecordingSink sink;
        ASSERT_EQ(capture(sink), 0);
        options.videoFile = "lossless.mkv";
        options.audioFile.clear();
        options.video.lossless = true;
        RecordingSink again;
        ASSERT_EQ(capture(again), 0);
        for (int i = 0; i < 3; ++i) {
            const std::string bytes = tooltest::readFile(folder.file(files[i]));
            EXPECT_FALSE(bytes.empty()) << files[i];
            if (run == 0)
                first[i] = bytes;
            else
                EXPECT_TRUE(bytes == first[i]) << files[i] << " differs between two runs";
        }
    }
}

}  // namespace
