/*
 * Calls render_ from a thread of its own so that the frames taken keep up with the time since the
 * start. start and pause only set a flag under the mutex; run checks the flags under it but
 * renders with it released, so neither has to wait for a long render.
 */
#include "platform/audio/PacedOutput.h"

#include "platform/audio/Audio.h"

#include <algorithm>
#include <chrono>

namespace audio {

namespace {
constexpr int BlockFrames = 1024;
constexpr auto WakeInterval = std::chrono::milliseconds(5);
}  // namespace

// thread_ is declared last, so the mutex, flags and buffer that run uses exist before it starts.
PacedOutput::PacedOutput(std::function<void(int16_t* out, int frames)> render)
    : render_(std::move(render)), buffer_(2 * BlockFrames), thread_([this] { run(); })
{
}

PacedOutput::~PacedOutput()
{
    {
        const std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void PacedOutput::start()
{
    {
        const std::lock_guard guard(mutex_);
        started_ = true;
    }
    wake_.notify_all();
}

void PacedOutput::pause()
{
    const std::lock_guard guard(mutex_);
    started_ = false;
}

// Each stretch between a start and a pause counts its frames from its own beginning.
void PacedOutput::run()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait(lock, [this] { return started_ || stopping_; });
        const Clock::time_point begin = Clock::now();
        int64_t taken = 0;
        while (started_ && !stopping_) {
            lock.unlock();
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin);
            // Worked out from begin each time, so rounding does not add up: 5000 microseconds give
            // 220 frames (220.5 cut), 10000 give 441.
            const int64_t due = elapsed.count() * OutputRate / 1000000;
            while (taken < due) {
                const int frames = static_cast<int>(std::min<int64_t>(BlockFrames, due - taken));
                render_(buffer_.data(), frames);
                taken += frames;
            }
            lock.lock();
            wake_.wait_for(lock, WakeInterval, [this] { return stopping_ || !started_; });
        }
    }
}

}  // namespace audio
