#pragma once
// The capture's outputs, one sink each: every frame as a PNG file in a folder, an MP4 video with
// the sound, and a contact sheet written when the capture ends.

#include "tools/capture/ContactSheet.h"
#include "tools/capture/FrameSink.h"
#include "tools/capture/VideoWriter.h"

#include <memory>
#include <string>

// The file name of frame k in a frames folder: frame-000042.png.
std::string frameFileName(int64_t index);

class PngFolderSink final : public FrameSink {
public:
    explicit PngFolderSink(std::string folder) : folder_(std::move(folder)) {}
    // Makes the folder when it does not exist.
    bool start(const CaptureRange& range, std::string* error) override;
    bool take(int64_t index, double tick, const FrameImage& image, const int16_t* sound, int soundFrames,
              std::string* error) override;
    bool finish(std::string*) override { return true; }

private:
    std::string folder_;
};

class VideoSink final : public FrameSink {
public:
    VideoSink(std::string file, int width, int height) : file_(std::move(file)), width_(width), height_(height) {}
    bool start(const CaptureRange& range, std::string* error) override;
    bool take(int64_t index, double tick, const FrameImage& image, const int16_t* sound, int soundFrames,
              std::string* error) override;
    bool finish(std::string* error) override;

private:
    std::string file_;
    int width_;
    int height_;
    VideoWriter writer_;
};

class SheetSink final : public FrameSink {
public:
    SheetSink(std::string file, int32_t every, int width, int height)
        : file_(std::move(file)), every_(every), width_(width), height_(height) {}
    bool start(const CaptureRange& range, std::string* error) override;
    bool take(int64_t index, double tick, const FrameImage& image, const int16_t* sound, int soundFrames,
              std::string* error) override;
    // Writes the sheet; a range with no tile on it writes nothing and fails.
    bool finish(std::string* error) override;

private:
    std::string file_;
    int32_t every_;
    int width_;
    int height_;
    std::unique_ptr<ContactSheet> sheet_;
};
