#pragma once
// What the layer tests share: the show's default device states, a recording device with a vertex
// batch and a picture set up the way the loading pass sets them, and image files on disk.

#include "layers/Picture.h"
#include "pipeline/VertexBatch.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/image/FixtureImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace layertest {

// The states every drawing step starts from and restores.
inline void applyShowDefaults(gfx::Device* device)
{
    using gfx::RenderState;
    using gfx::StageState;
    device->setRenderState(RenderState::CullMode, gfx::CullNone);
    device->setRenderState(RenderState::Lighting, 0);
    device->setRenderState(RenderState::ZEnable, 1);
    device->setRenderState(RenderState::ZWriteEnable, 1);
    device->setTextureStageState(0, StageState::ColorOp, gfx::OpModulate);
    device->setTextureStageState(0, StageState::ColorArg1, gfx::ArgTexture);
    device->setTextureStageState(0, StageState::ColorArg2, gfx::ArgDiffuse);
    device->setTextureStageState(0, StageState::MinFilter, gfx::FilterLinear);
    device->setTextureStageState(0, StageState::MagFilter, gfx::FilterLinear);
    device->setTextureStageState(0, StageState::AlphaArg1, gfx::ArgDiffuse);
    device->setTextureStageState(0, StageState::AlphaOp, gfx::OpSelectArg1);
    device->setTextureStageState(0, StageState::AddressU, gfx::AddressWrap);
    device->setTextureStageState(0, StageState::AddressV, gfx::AddressWrap);
}

// A 640 x 480 recording device with the default states, a batch and a scratch directory.
class RecordingScreen : public ::testing::Test {
protected:
    static constexpr int32_t Width = 640;
    static constexpr int32_t Height = 480;

    void SetUp() override
    {
        gfx::RecordingSettings settings;
        settings.extraPitch = 8;
        device = gfx::RecordingDevice::create(Width, Height, gfx::Format::X8R8G8B8, gfx::Format::D24S8, settings);
        applyShowDefaults(device);
        batch.capacity = VertexBatch::standardCapacity;
        ASSERT_TRUE(batch.create(device));
        directory = fixtures::scratchDirectory("layers");
        device->clearLog();
    }

    void TearDown() override
    {
        batch.release();
        // Pictures the commands made belong to the registry; the test's own are in `owned`.
        for (Picture* p = registry.head; p;) {
            Picture* next = p->next;
            if (std::find(owned.begin(), owned.end(), p) == owned.end())
                owned.push_back(p);
            p = next;
        }
        for (Picture* p : owned) {
            if (p->texture)
                p->texture->release();
            delete p;
        }
        device->release();
        std::filesystem::remove_all(directory);
    }

    // A picture of the screen's size with the device and batch, owned by the test.
    Picture* makePicture(const char* name = "")
    {
        auto* p = new Picture;
        owned.push_back(p);
        std::snprintf(p->name, sizeof(p->name), "%s", name);
        p->device = device;
        p->batch = &batch;
        p->screenWidth = Width;
        p->screenHeight = Height;
        return p;
    }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = directory + "/" + name;
        EXPECT_TRUE(fixtures::writeBytes(path, bytes));
        return path;
    }

    gfx::RecordingDevice* device = nullptr;
    VertexBatch batch;
    PictureRegistry registry;
    std::string directory;
    std::vector<Picture*> owned;
};

}  // namespace layertest
