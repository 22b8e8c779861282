/*
 * Carries each captured frame and its sound to the writer behind each output, all through the same
 * sequence: start once, take per frame, finish once. The video and sound sinks write as frames
 * arrive, while the sheet gathers its picture in memory and the manifest only counts, both writing
 * their result in finish. A failure comes back as false, with the writer's own reason passed on.
 */
#include "tools/capture/CaptureOutputs.h"

#include "media/FramePng.h"
#include "tools/capture/OutputSize.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

bool VideoSink::start(const CaptureRange& range, std::string* error)
{
    return writer_.open(file_, width_, height_, range.fps, quality_, error);
}

// The picture goes first; if it is refused, its sound is not added.
bool VideoSink::take(int64_t, double, const FrameImage& image, const int16_t* sound, int soundFrames,
                     std::string* error)
{
    return writer_.addFrame(image, error) && writer_.addSound(sound, soundFrames, error);
}

bool VideoSink::finish(std::string* error)
{
    return writer_.finish(error);
}

std::string VideoSink::written() const
{
    return "video " + fileSizeText(file_);
}

bool SoundSink::start(const CaptureRange&, std::string* error)
{
    return writer_.open(file_, error);
}

bool SoundSink::take(int64_t, double, const FrameImage&, const int16_t* sound, int soundFrames, std::string* error)
{
    return writer_.addSound(sound, soundFrames, error);
}

bool SoundSink::finish(std::string* error)
{
    return writer_.finish(error);
}

std::string SoundSink::written() const
{
    return "sound " + fileSizeText(file_);
}

bool SheetSink::start(const CaptureRange& range, std::string* error)
{
    // For example, ticks 210 to 390 with a tile every 200 hold no multiple of 200 and are refused.
    if (sheetTileCount(range.from, range.to, every_) == 0) {
        *error = "the contact sheet would be empty: no multiple of " + std::to_string(every_) +
                 " ticks lies between " + std::to_string(range.from) + " and " + std::to_string(range.to);
        return false;
    }
    // Fails now rather than after the whole capture when the file cannot be made.
    if (!std::ofstream(file_, std::ios::binary)) {
        *error = "cannot write " + file_;
        return false;
    }
    // Made only once both checks pass, so a null sheet_ tells finish that there is nothing to
    // write.
    sheet_ = std::make_unique<ContactSheet>(range.from, range.to, every_, width_, height_);
    return true;
}

bool SheetSink::take(int64_t, double tick, const FrameImage& image, const int16_t*, int, std::string*)
{
    sheet_->addFrame(image, tick);
    return true;
}

bool SheetSink::finish(std::string* error)
{
    return sheet_ && writePng(file_, sheet_->image(), error);
}

std::string SheetSink::written() const
{
    return "sheet " + fileSizeText(file_);
}

bool ManifestSink::start(const CaptureRange&, std::string* error)
{
    manifest_.written = 0;
    return writePartManifest(file_, manifest_, error);
}

bool ManifestSink::take(int64_t, double, const FrameImage&, const int16_t*, int, std::string*)
{
    // Counted in memory only; a part killed midway leaves the 0 written by start.
    ++manifest_.written;
    return true;
}

bool ManifestSink::finish(std::string* error)
{
    return writePartManifest(file_, manifest_, error);
}
