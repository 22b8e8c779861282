/*
 * Runs the sinks on one thread fed by two queues: the drawing gets a frame from blank, fills it
 * and passes it to write, and run hands it to the sinks and gives it back through spare_. A sink's
 * failure is kept in error_ and failed_, which write and finish report.
 */
#include "tools/capture/FrameWriter.h"

#include "platform/audio/Audio.h"

// thread_ is the last member, so the queues and flags that run uses are built before the thread
// starts.
FrameWriter::FrameWriter(std::vector<FrameSink*> sinks, size_t frames, std::function<void(int64_t)> onWritten)
    : sinks_(std::move(sinks)), limit_(frames > 0 ? frames : 1), onWritten_(std::move(onWritten)), filled_(limit_),
      spare_(limit_), thread_([this] { run(); })
{
}

FrameWriter::~FrameWriter()
{
    filled_.close();
    spare_.close();
    if (thread_.joinable())
        thread_.join();
}

std::unique_ptr<CapturedFrame> FrameWriter::blank()
{
    if (made_ < limit_) {
        ++made_;
        return std::make_unique<CapturedFrame>();
    }
    std::optional<std::unique_ptr<CapturedFrame>> reused = spare_.pop();
    return reused ? std::move(*reused) : std::make_unique<CapturedFrame>();
}

bool FrameWriter::write(std::unique_ptr<CapturedFrame> frame)
{
    // The flag is read again after the push, in case a sink failed in the meantime.
    return !failed_ && filled_.push(std::move(frame)) && !failed_;
}

void FrameWriter::run()
{
    int64_t written = 0;
    while (std::optional<std::unique_ptr<CapturedFrame>> next = filled_.pop()) {
        CapturedFrame& frame = **next;
        if (!failed_) {
            std::string why;
            const int soundFrames = static_cast<int>(frame.sound.size() / audio::OutputChannels);
            for (FrameSink* sink : sinks_) {
                if (!sink->take(frame.index, frame.tick, frame.image, frame.sound.data(), soundFrames, &why)) {
                    error_ = why;
                    failed_ = true;
                    break;
                }
            }
            if (!failed_ && onWritten_)
                onWritten_(++written);
        }
        // Once failed the frames are only given back, so that the drawing never waits forever.
        spare_.push(std::move(*next));
    }
}

bool FrameWriter::finish(std::string* error)
{
    filled_.close();
    if (thread_.joinable())
        thread_.join();
    // error_ needs no lock here, since the thread that wrote it has been joined. After a failure
    // the sinks' own finish is not called.
    if (failed_) {
        *error = error_;
        return false;
    }
    for (FrameSink* sink : sinks_)
        if (!sink->finish(error))
            return false;
    return true;
}
