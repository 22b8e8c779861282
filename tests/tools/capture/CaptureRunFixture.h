#pragma once
// Whole captures of a short script written by the test: a black scene, a picture shown over it,
// a fade to white, and a music switch between two WAV streams. A recording sink keeps every
// frame and all the sound the capture hands out.

#include "lightwave/LwsWriter.h"
#include "media/FramePng.h"
#include "media/FrameTiming.h"
#include "tools/CaptureRecording.h"
#include "tools/ToolTestSupport.h"
#include "tools/capture/Capture.h"
#include "tools/capture/CaptureOutputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace capturetest {

using tooltest::InFolder;
using tooltest::RecordingSink;
using tooltest::TempFolder;

constexpr int Width = 160;
constexpr int Height = 120;
constexpr int Fps = 10;                 // two ticks a frame
constexpr int SwitchTick = 20;          // the frame 10

inline int16_t firstStream(int, int channel) { return channel == 0 ? 1000 : -1000; }
inline int16_t secondStream(int i, int channel) { return static_cast<int16_t>((channel == 0 ? 1 : -1) * ((i % 3000) * 7 - 10000)); }

// A 32-bit little-endian field of a file's bytes (a WAV header's lengths).
inline uint32_t le32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

class CaptureRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        std::filesystem::create_directories(folder.path() / "data");

        lightwave::Scene black;
        black.lastFrame = 100;
        lightwave::LightItem light;
        light.motion = {lightwave::Key{}};
        black.lights.push_back(light);
        lightwave::Key camera;
        camera.position = {0.0, 0.0, -10.0};
        black.camera = {camera};
        tooltest::writeFile(folder.file("data/black.lws"), lightwave::writeLws(black));

        FrameImage red;
        red.resize(16, 16);
        for (size_t i = 0; i < red.rgb.size(); i += 3)
            red.rgb[i] = 255;
        std::string error;
        ASSERT_TRUE(writePng(folder.file("data/red.png"), red, &error)) << error;

        tooltest::writeFile(folder.file("data/first.wav"), tooltest::wavFile(3 * 44100, firstStream));
        tooltest::writeFile(folder.file("data/second.wav"), tooltest::wavFile(3 * 44100, secondStream));

        tooltest::writeFile(folder.file("show.txt"),
                            "loadscene black data\\black.lws\r\n"
                            "loadpic red data\\red.png\r\n"
                            "loadstream data\\first.wav\r\n"
                            "playmusic 0\r\n"
                            "playscene black 0 0.1\r\n"
                            "showpic red 10 30 0.5 0.5 0.5 0.5 1\r\n"
                            "fadeto ffffff 30 40\r\n"
                            "switchmusic 20 data\\second.wav\r\n"
                            "exit 50\r\n");
        options.width = Width;
        options.height = Height;
        options.fps = Fps;
        options.scriptFile = "show.txt";
        options.progress = false;
    }

    int capture(RecordingSink& sink)
    {
        InFolder inside(folder.path());
        return runCapture(options, {&sink});
    }

    // The frame drawn at a tick of a capture from tick 0.
    static size_t frameAt(int tick) { return static_cast<size_t>(tick * Fps / 20); }

    TempFolder folder;
    CaptureOptions options;
};

}  // namespace capturetest
