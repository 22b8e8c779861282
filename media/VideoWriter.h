#pragma once
// Writes a video file through libavformat, in the container its name's extension asks for (MP4,
// Matroska, QuickTime or AVI): H.264 video (libx264; MPEG-4 Visual where no H.264 encoder is
// available), or lossless video (H.264 at quantiser 0, FFV1 in Matroska and AVI), and the sound as
// AAC, 44100 Hz stereo. Frames arrive as RGB and are
// converted to YUV 4:2:0 with libswscale; the sound arrives as the output's 16-bit interleaved
// samples, frame by frame, and is cut into the AAC encoder's blocks here. Video frame k has the
// time stamp k / fps and audio sample n the time stamp n / 44100, so both tracks start together.
// The file is written as it goes, a second at a time (fragmented MP4, Matroska clusters), so that
// a capture killed part way leaves a file that plays up to about its last second; every picture
// refers only to pictures since the last key frame, so that the video can be cut and joined there.

#include "media/FrameImage.h"
#include "media/SoundEncoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// How the pictures are encoded.
struct VideoQuality {
    std::string preset = "superfast";   // x264's speed preset, "ultrafast" to "placebo"
    int crf = 18;                       // x264's constant rate factor: 0 best, 51 worst
    bool lossless = false;              // decoded pictures equal the YUV pictures encoded
};

// The containers a video is written in, chosen by the file name's extension (any letter case).
enum class VideoContainer { Mp4, Matroska, QuickTime, Avi };

// The container a file name's extension asks for: .mp4, .mkv, .mov or .avi. False, with *error
// naming the extension, for any other name.
bool videoContainerFor(const std::string& path, VideoContainer* container, std::string* error);

class VideoWriter {
public:
    VideoWriter() = default;
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;
    ~VideoWriter();

    // Width and height must be even. False with *error when the file or an encoder cannot be opened.
    bool open(const std::string& path, int width, int height, int fps, const VideoQuality& quality,
              std::string* error);
    bool addFrame(const FrameImage& frame, std::string* error);
    // `frames` sample frames of interleaved left and right.
    bool addSound(const int16_t* samples, int frames, std::string* error);
    // Encodes what is left, writes the file's index and closes it.
    bool finish(std::string* error);

    // The video encoder in use ("libx264", "ffv1" or "mpeg4"); empty before open.
    const std::string& videoEncoder() const { return videoEncoder_; }

private:
    // Encodes a picture, or with none what the encoder still holds, and writes the packets.
    bool encodePicture(AVFrame* picture, std::string* error);
    void close();

    std::string path_;
    std::string videoEncoder_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    std::unique_ptr<SoundEncoder> sound_;
    AVStream* videoStream_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    bool headerWritten_ = false;
    int64_t picturesWritten_ = 0;
};
