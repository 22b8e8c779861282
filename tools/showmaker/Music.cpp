/*
 * Turns a music plan into 16-bit stereo blocks and encodes them to an MP3 file. renderMusic pushes
 * each block into a sink; writeMusicMp3 supplies one that copies the block into a queue, which a
 * second thread drains into LAME and the file. The mutex guards the queue and the finished flag,
 * and one condition variable signals both new blocks and freed room. The encoder handle, the file
 * and the ok flag belong to that thread until it is joined; after that the caller flushes and
 * closes.
 */
#include "tools/showmaker/Music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <lame/lame.h>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace showmaker {

namespace {

// Lets quiet passages through untouched and bends peaks smoothly towards full scale.
float limit(float x)
{
    constexpr float knee = 0.7f;
    const float magnitude = std::fabs(x);
    if (magnitude <= knee)
        return x;
    // The curve leaves the knee with slope 1, so there is no kink, and it levels off at 1. An
    // input of 1.0 gives 0.7 + 0.3 * tanh(1), about 0.93.
    const float bent = knee + (1.0f - knee) * std::tanh((magnitude - knee) / (1.0f - knee));
    return x < 0.0f ? -bent : bent;
}

struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

void renderMusic(const MusicPlan& plan, const std::function<void(const int16_t*, int)>& sink)
{
    const int64_t total = tickSample(plan.endTick);
    // A fade planned past the end is pulled back to it, which makes fadeStart equal total and
    // turns the fade off.
    const int64_t fadeStart = tickSample(std::min(plan.fadeStartTick, plan.endTick));
    Mixer mixer(composeMusic(plan), total);

    constexpr int kBlock = 4096;
    std::vector<float> left(kBlock), right(kBlock);
    std::vector<int16_t> interleaved(2 * kBlock);
    constexpr float kMasterGain = 0.55f;
    int64_t position = 0;
    while (const int count = mixer.renderBlock(left.data(), right.data(), kBlock)) {
        for (int i = 0; i < count; ++i) {
            const int64_t at = position + i;
            float gain = kMasterGain;
            // The fade is a straight line: a quarter of the way through, the factor is 0.75. The
            // second test keeps the divisor above zero.
            if (at >= fadeStart && total > fadeStart)
                gain *= static_cast<float>(total - at) / static_cast<float>(total - fadeStart);
            // Gain comes before the limiter, so a mixer value of 1.0 becomes 0.55, stays under the
            // knee and is written as 17600. Since limit never exceeds 1, results stay within 32000
            // and fit 16 bits.
            interleaved[2 * i] = static_cast<int16_t>(std::lrint(limit(left[i] * gain) * 32000.0f));
            interleaved[2 * i + 1] = static_cast<int16_t>(std::lrint(limit(right[i] * gain) * 32000.0f));
        }
        sink(interleaved.data(), count);
        position += count;
    }
}

bool writeMusicMp3(const MusicPlan& plan, const std::string& path, int kilobitsPerSecond, int quality)
{
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame)
        return false;
    lame_set_in_samplerate(lame.get(), kSampleRate);
    lame_set_out_samplerate(lame.get(), kSampleRate);
    lame_set_num_channels(lame.get(), 2);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_brate(lame.get(), kilobitsPerSecond);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_quality(lame.get(), quality);
    // LAME takes the settings above into use here, so they have to be made before this call.
    if (lame_init_params(lame.get()) < 0)
        return false;

    // Opened for reading as well as writing because lame_mp3_tags_fid goes back into the finished
    // stream.
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "w+b"));
    if (!file)
        return false;

    // Synthesis and encoding take about as long as each other, so the encoder runs on a second
    // thread, fed through a short queue of rendered blocks.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<int16_t>> queue;
    bool finished = false;
    bool ok = true;
    std::thread encoder([&] {
        std::vector<unsigned char> encoded;
        for (;;) {
            std::vector<int16_t> block;
            {
                std::unique_lock lock(mutex);
                // Blocks still queued when finished is set are encoded first; the thread leaves
                // only once the queue is empty.
                changed.wait(lock, [&] { return !queue.empty() || finished; });
                if (queue.empty())
                    break;
                block = std::move(queue.front());
                queue.pop_front();
            }
            changed.notify_all();
            const int pairs = static_cast<int>(block.size() / 2);
            // LAME's worst case for one call: 4096 pairs need 5120 + 7200 = 12320 bytes.
            encoded.resize(static_cast<size_t>(pairs) * 5 / 4 + 7200);
            const int bytes = lame_encode_buffer_interleaved(lame.get(), block.data(), pairs, encoded.data(),
                                                             static_cast<int>(encoded.size()));
            if (bytes < 0 || std::fwrite(encoded.data(), 1, static_cast<size_t>(bytes), file.get()) != static_cast<size_t>(bytes))
                ok = false;
        }
    });
    renderMusic(plan, [&](const int16_t* interleaved, int pairs) {
        std::unique_lock lock(mutex);
        // Holds the renderer back at 64 blocks, about six seconds of sound, so memory stays
        // bounded if encoding is slower.
        changed.wait(lock, [&] { return queue.size() < 64; });
        // A copy is needed, as renderMusic refills the same buffer for its next block.
        queue.emplace_back(interleaved, interleaved + 2 * pairs);
        changed.notify_all();
    });
    {
        std::lock_guard lock(mutex);
        // Set under the lock so that the encoder cannot miss it between testing its condition and
        // going to sleep.
        finished = true;
    }
    changed.notify_all();
    encoder.join();

    std::vector<unsigned char> tail(7200);
    const int bytes = lame_encode_flush(lame.get(), tail.data(), static_cast<int>(tail.size()));
    if (bytes < 0 || std::fwrite(tail.data(), 1, static_cast<size_t>(bytes), file.get()) != static_cast<size_t>(bytes))
        ok = false;
    // Fills in the first frame LAME kept free for the stream's length and encoder delay, so that
    // players can seek exactly and play without a gap.
    lame_mp3_tags_fid(lame.get(), file.get());
    // Releasing the pointer first prevents a second close by the deleter. The close comes before
    // the test of ok so that it happens after a failure too, and its own result counts because
    // buffered bytes may be written only then.
    return std::fclose(file.release()) == 0 && ok;
}

} // namespace showmaker
