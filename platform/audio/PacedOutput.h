#pragma once
// An output without sound hardware (SDL's dummy driver) that still takes the sound at the pace
// of real time. SDL's own dummy output sleeps a buffer's length after each buffer, so under load
// it falls behind and never catches up; this one renders, on a thread of its own, as many frames
// as the time since it was started calls for, and so stays within a few milliseconds of the
// clock however late its thread is woken.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

class PacedOutput {
public:
    // `render` is called on the output's thread with a buffer to fill (interleaved stereo).
    explicit PacedOutput(std::function<void(int16_t* out, int frames)> render);
    ~PacedOutput();  // stops the thread; `render` is not called afterwards

    PacedOutput(const PacedOutput&) = delete;
    PacedOutput& operator=(const PacedOutput&) = delete;

    // Starts taking frames, counted from now; calls while it runs change nothing.
    void start();
    // Stops taking frames until the next start.
    void pause();

private:
    void run();

    std::function<void(int16_t*, int)> render_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool started_ = false;
    bool stopping_ = false;
    std::vector<int16_t> buffer_;
    std::thread thread_;
};

}  // namespace audio
