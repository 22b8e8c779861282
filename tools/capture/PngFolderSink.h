#pragma once
// Every frame as a PNG file in a folder, compressed on worker threads: take() copies the frame
// into a bounded queue and returns, and the workers write the files, each its own, so that the
// files are the same whatever thread writes them and in whatever order.

#include "tools/capture/BoundedQueue.h"
#include "tools/capture/FrameSink.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The file name of frame k in a frames folder: frame-000042.png.
std::string frameFileName(int64_t index);

// The first frame from `first` up to `end` whose file in the folder is missing or not a whole PNG
// (a capture killed while writing it); `end` when every one is there.
int64_t firstFrameNotWritten(const std::string& folder, int64_t first, int64_t end);

class PngFolderSink final : public FrameSink {
public:
    // `workers` threads compress the frames (at least one).
    PngFolderSink(std::string folder, int workers);
    ~PngFolderSink() override;

    // Makes the folder when it does not exist, and starts the workers.
    bool start(const CaptureRange& range, std::string* error) override;
    // False once a worker has failed to write a file.
    bool take(int64_t index, double tick, const FrameImage& image, const int16_t* sound, int soundFrames,
              std::string* error) override;
    // Waits for every file.
    bool finish(std::string* error) override;
    std::string written() const override;

private:
    struct Job {
        int64_t index = 0;
        FrameImage image;
    };
    void work();
    void stop();
    bool failure(std::string* error);

    std::string folder_;
    int workerCount_;
    BoundedQueue<std::unique_ptr<Job>> jobs_;
    std::vector<std::thread> workers_;
    std::mutex failureMutex_;
    std::string failure_;           // the first file that could not be written
    std::atomic<bool> failed_{false};
    std::atomic<uint64_t> bytes_{0};
    std::atomic<int64_t> files_{0};
};
