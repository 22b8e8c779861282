#pragma once
// The audio library without an output device: tests render what would have been played.

#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

class RenderedAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        audio::setManualOutput(true);
        ASSERT_TRUE(audio::init(audio::DefaultOutputDevice, audio::OutputRate, 0, nullptr));
    }
    void TearDown() override
    {
        audio::freeLibrary();
        audio::setManualOutput(false);
    }
};
