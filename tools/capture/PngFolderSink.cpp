/*
 * Spreads the writing of PNG files over worker threads. start makes the folder and the threads,
 * take queues the frames, work writes them and adds up their sizes, and finish closes the queue
 * and joins the threads before it reports. The first failure's text sits in failure_ under
 * failureMutex_, while failed_ can be checked without the lock.
 */
#include "tools/capture/PngFolderSink.h"

#include "media/FramePng.h"
#include "tools/capture/OutputSize.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

std::string frameFileName(int64_t index)
{
    char name[40];
    // Six digits keep the names in frame order when sorted as text, up to frame 999999.
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(index));
    return name;
}

namespace {

// Whether the file ends as every PNG ends: with its IEND chunk (length 0, type, CRC).
bool isWholePng(const std::filesystem::path& path)
{
    static const unsigned char end[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    unsigned char last[12] = {};
    // A file shorter than 12 bytes fails here, and so counts as not whole.
    const bool read = std::fseek(file, -12, SEEK_END) == 0 && std::fread(last, 1, 12, file) == 12;
    std::fclose(file);
    return read && std::memcmp(last, end, 12) == 0;
}

}  // namespace

int64_t firstFrameNotWritten(const std::string& folder, int64_t first, int64_t end)
{
    for (int64_t k = first; k < end; ++k)
        if (!isWholePng(std::filesystem::path(folder) / frameFileName(k)))
            return k;
    return end;
}

// The queue holds two jobs for each worker, which bounds the frame copies waiting in memory: 4
// workers give room for 8.
PngFolderSink::PngFolderSink(std::string folder, int workers)
    : folder_(std::move(folder)), workerCount_(workers > 0 ? workers : 1),
      jobs_(static_cast<size_t>(workerCount_) * 2)
{
}

PngFolderSink::~PngFolderSink()
{
    stop();
}

bool PngFolderSink::start(const CaptureRange&, std::string* error)
{
    std::error_code problem;
    std::filesystem::create_directories(folder_, problem);
    if (!std::filesystem::is_directory(folder_)) {
        *error = "cannot make the frames folder " + folder_ + (problem ? ": " + problem.message() : "");
        return false;
    }
    for (int i = 0; i < workerCount_; ++i)
        workers_.emplace_back([this] { work(); });
    return true;
}

bool PngFolderSink::take(int64_t index, double, const FrameImage& image, const int16_t*, int, std::string* error)
{
    if (failed_)
        return failure(error);
    auto job = std::make_unique<Job>();
    job->index = index;
    // The frame is copied because the caller may reuse it as soon as take returns, before a worker
    // gets to it.
    job->image = image;
    return jobs_.push(std::move(job)) || failure(error);
}

void PngFolderSink::work()
{
    while (std::optional<std::unique_ptr<Job>> job = jobs_.pop()) {
        // After a failure the workers go on emptying the queue, so that a take waiting for room is
        // not left stuck.
        if (failed_)
            continue;
        const std::string path = (std::filesystem::path(folder_) / frameFileName((*job)->index)).string();
        std::string why;
        if (!writePng(path, (*job)->image, &why, PngCompression::Fast)) {
            std::lock_guard<std::mutex> lock(failureMutex_);
            // Several workers can fail at about the same time; the text of the first is kept.
            if (failure_.empty())
                failure_ = why;
            failed_ = true;
            continue;
        }
        std::error_code unknown;
        const uintmax_t size = std::filesystem::file_size(path, unknown);
        bytes_ += unknown ? 0 : size;
        ++files_;
    }
}

void PngFolderSink::stop()
{
    jobs_.close();
    for (std::thread& worker : workers_)
        worker.join();
    // finish and the destructor both call stop; clearing the list keeps a second call from joining
    // a thread twice.
    workers_.clear();
}

bool PngFolderSink::failure(std::string* error)
{
    std::lock_guard<std::mutex> lock(failureMutex_);
    *error = failure_.empty() ? "cannot write the frames to " + folder_ : failure_;
    return false;
}

bool PngFolderSink::finish(std::string* error)
{
    stop();
    return !failed_ || failure(error);
}

std::string PngFolderSink::written() const
{
    return "frames " + sizeText(bytes_.load()) + " in " + std::to_string(files_.load()) + " files";
}
