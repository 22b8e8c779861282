// How far the music drifts from the show's clock. A stream plays on the output device (SDL's
// dummy driver when SDL_AUDIODRIVER=dummy) while a loop advances a clock the way the frame loop
// does, by the elapsed milliseconds x 0.02 ticks; every frame the music's position (8820 bytes a
// tick) is compared with it. Reported: the largest, the mean and the last difference in
// milliseconds (the largest is mostly how long the output's thread was kept waiting by a busy
// machine).
//
// The run lasts 60 seconds of real time; SARVELIN_MUSIC_SECONDS sets another length.

#include "music/MusicPlayer.h"
#include "platform/system/Clock.h"

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A quiet 44100 Hz stereo WAV of the given length.
std::string writeQuietStream(int seconds)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / "sarvelin-music-clock.wav").string();
    const uint32_t dataSize = static_cast<uint32_t>(seconds) * 44100 * 4;
    std::vector<unsigned char> header(44, 0);
    const auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    std::copy_n("RIFF", 4, header.begin());
    put(4, 36 + dataSize, 4);
    std::copy_n("WAVEfmt ", 8, header.begin() + 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 2, 2);
    put(24, 44100, 4);
    put(28, 44100 * 4, 4);
    put(32, 4, 2);
    put(34, 16, 2);
    std::copy_n("data", 4, header.begin() + 36);
    put(40, dataSize, 4);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return path;
    std::fwrite(header.data(), 1, header.size(), file);
    const std::vector<unsigned char> quiet(44100 * 4, 0);
    for (int second = 0; second < seconds; ++second)
        std::fwrite(quiet.data(), 1, quiet.size(), file);
    std::fclose(file);
    return path;
}

void musicAgainstTheClock(benchmark::State& state)
{
    const char* setting = std::getenv("SARVELIN_MUSIC_SECONDS");
    const int seconds = setting ? std::max(1, std::atoi(setting)) : 60;
    const std::string path = writeQuietStream(seconds + 5);

    for (auto _ : state) {
        music::MusicPlayer player(nullptr);
        if (!player.loadStream(path.c_str())) {
            state.SkipWithError(player.failure().c_str());
            break;
        }
        double clock = 0.0;
        uint32_t last = sys::milliseconds();
        player.play(0);
        double largest = 0.0;
        double difference = 0.0;
        double sum = 0.0;
        int frames = 0;
        while (clock < seconds * 20.0) {
            SDL_Delay(16);  // a frame
            const uint32_t now = sys::milliseconds();
            clock += sys::ticksBetween(last, now);
            last = now;
            const double musicTicks =
                static_cast<double>(audio::channelPosition(player.stream())) / music::BytesPerTick;
            difference = (musicTicks - clock) * 50.0;
            largest = std::max(largest, std::abs(difference));
            sum += std::abs(difference);
            ++frames;
        }
        player.free();
        state.counters["largest_difference_ms"] = largest;
        state.counters["mean_difference_ms"] = frames > 0 ? sum / frames : 0.0;
        state.counters["last_difference_ms"] = difference;
    }
    std::filesystem::remove(path);
}

BENCHMARK(musicAgainstTheClock)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
