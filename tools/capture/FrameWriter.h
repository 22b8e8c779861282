#pragma once
// Hands captured frames to the outputs on a thread of their own, so that drawing goes on while a
// frame is encoded and written. Frames travel through a bounded queue and come back for reuse:
// when the outputs fall behind, the drawing waits for a free frame instead of filling memory.
// Every sink still sees every frame in order, from that one thread.

#include "tools/capture/BoundedQueue.h"
#include "tools/capture/FrameSink.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A frame on its way from the drawing to the outputs, with the sound that plays during it.
struct CapturedFrame {
    int64_t index = 0;
    double tick = 0.0;
    FrameImage image;
    std::vector<int16_t> sound;     // interleaved stereo
};

class FrameWriter {
public:
    // At most `frames` frames exist at once. onWritten(n) is called on the thread after the n-th
    // frame has gone to every sink.
    FrameWriter(std::vector<FrameSink*> sinks, size_t frames, std::function<void(int64_t)> onWritten);
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;
    // Stops the thread; frames not yet written are dropped.
    ~FrameWriter();

    // A frame to fill: a new one while fewer than the limit exist, else one the thread has
    // finished with (waiting for it).
    std::unique_ptr<CapturedFrame> blank();
    // Queues a filled frame. False once a sink has failed.
    bool write(std::unique_ptr<CapturedFrame> frame);
    // Waits until every queued frame is written, then finishes every sink. False with *error
    // saying what failed first.
    bool finish(std::string* error);

private:
    void run();

    std::vector<FrameSink*> sinks_;
    const size_t limit_;
    size_t made_ = 0;
    std::function<void(int64_t)> onWritten_;
    BoundedQueue<std::unique_ptr<CapturedFrame>> filled_;
    BoundedQueue<std::unique_ptr<CapturedFrame>> spare_;
    std::atomic<bool> failed_{false};
    std::string error_;             // written by the thread before failed_ is set
    std::thread thread_;
};
