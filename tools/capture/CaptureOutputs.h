#pragma once
// The capture's outputs, one sink each: every frame as a PNG file in a folder (PngFolderSink.h),
// a video with the sound, the sound alone as a WAV file, and a contact sheet written when the
// capture ends.

#include "media/PartManifest.h"
#include "media/VideoWriter.h"
#include "media/WavWriter.h"
#include "tools/capture/ContactSheet.h"
#include "tools/capture/FrameSink.h"
#include "tools/capture/PngFolderSink.h"

#include <memory>
#include <string>

class VideoSink final : public FrameSink {
public:
    VideoSink(std::string file, int width, int height, VideoQuality quality)
        : file_(std::move(file)), width_(width), height_(height), quality_(std::move(quality)) {}
    bool start(const CaptureRange& range, std::string* error) override;
    bool take(int64_t index, double tick, const FrameImage& image, const int16_t* sound, int soundFrames,
              std::string* error) override;
    bool finish(std::string* error) override;
    std::string written() const override;

private:
    std::string file_;
    int width_;
    int height_;
    VideoQuality quality_;
    VideoWriter writer_;
};

class SoundSink final : public FrameSink {
public:
    explicit SoundSink(std::string file) : file_(std::move(file)) {}
    bool start(const CaptureRange& range, std::string* error) override;
    bool take(int64_t index, double tick, const FrameImage& image, const int16_t* sound, int soundFrames,
              std::string* error) override;
    bool finish(std::string* error) override;
    std::string written() const override;

private:
    std::string file_;
    WavWriter writer_;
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
    std::string written() const override;

private:
    std::string file_;
    int32_t every_;
    int width_;
    int height_;
    std::unique_ptr<ContactSheet> sheet_;
};

// A part's manifest: written when the part starts (no frame written yet) and again when it ends,
// with the frames written then, so that the join can tell a part that did not end.
class ManifestSink final : public FrameSink {
public:
    ManifestSink(std::string file, PartManifest manifest) : file_(std::move(file)), manifest_(std::move(manifest)) {}
    bool start(const CaptureRange& range, std::string* error) override;
    bool take(int64_t index, double tick, const FrameImage& image, const int16_t* sound, int soundFrames,
              std::string* error) override;
    bool finish(std::string* error) override;

private:
    std::string file_;
    PartManifest manifest_;
};
