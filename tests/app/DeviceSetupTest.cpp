/*
 * Checks how the back buffer and depth formats are chosen, and how the graphics are then created
 * through an adapter and a device that record what is asked of them. The choice is a plain
 * function tested over a table. The creation tests prepare the adapter's desktop mode or failure
 * switches first, call createGraphics, and then read the records and the resulting Graphics, which
 * the fixture releases.
 */
#include "app/DeviceSetup.h"

#include "platform/gfx/recording/RecordingDevice.h"

#include "TestNames.h"

#include <gtest/gtest.h>

using namespace gfx;

namespace {

// The first four values after the name are inputs; backBuffer and depth are the expected choices.
struct FormatCase {
    const char* name;
    bool windowed;
    int32_t bitDepth;
    Format desktop;
    bool depth24Available;
    Format backBuffer;
    Format depth;
};

// In full screen the bit depth decides: 32 gives X8R8G8B8, while 16 and 24 give R5G6B5. In a
// window the desktop's format wins, so a bit depth of 16 on an X8R8G8B8 desktop still gives
// X8R8G8B8. An R5G6B5 back buffer takes D16 even when 24-bit depth is available, but the equally
// 16-bit A1R5G5B5 takes D24S8.
const FormatCase formatCases[] = {
    {"full screen 32-bit", false, 32, Format::X8R8G8B8, true, Format::X8R8G8B8, Format::D24S8},
    {"full screen 16-bit", false, 16, Format::X8R8G8B8, true, Format::R5G6B5, Format::D16},
    {"full screen 24 asks for 16-bit", false, 24, Format::X8R8G8B8, true, Format::R5G6B5, Format::D16},
    {"window on a 565 desktop", true, 32, Format::R5G6B5, true, Format::R5G6B5, Format::D16},
    {"window on another 16-bit desktop", true, 32, Format::A1R5G5B5, true, Format::A1R5G5B5, Format::D24S8},
    {"window on a 32-bit desktop", true, 16, Format::X8R8G8B8, true, Format::X8R8G8B8, Format::D24S8},
    {"no 24-bit depth in full screen", false, 32, Format::X8R8G8B8, false, Format::X8R8G8B8, Format::D16},
    {"no 24-bit depth in a window", true, 32, Format::X8R8G8B8, false, Format::X8R8G8B8, Format::D16},
};

class PresentFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(PresentFormats, FollowTheBitDepthTheDesktopAndTheDepthCheck)
{
    const FormatCase& c = GetParam();
    Settings settings;
    settings.width = 800;
    settings.height = 600;
    settings.windowed = c.windowed;
    settings.bitDepth = c.bitDepth;
    const PresentParameters p = choosePresentParameters(settings, c.desktop, c.depth24Available);
    EXPECT_EQ(p.backBufferFormat, c.backBuffer);
    EXPECT_EQ(p.depthStencilFormat, c.depth);
    EXPECT_EQ(p.windowed, c.windowed);
    // A window's back buffer is its client area (0 x 0); full screen asks for the settings' size.
    EXPECT_EQ(p.backBufferWidth, c.windowed ? 0u : 800u);
    EXPECT_EQ(p.backBufferHeight, c.windowed ? 0u : 600u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresentFormats, testing::ValuesIn(formatCases), caseName<FormatCase>);

class DeviceSetup : public testing::Test {
protected:
    // This also runs after the tests whose creation fails, so releaseGraphics has to accept a
    // Graphics with a null device.
    void TearDown() override { releaseGraphics(graphics); }
    Graphics graphics;
    Settings settings;
};

TEST_F(DeviceSetup, AsksForTwentyFourBitDepthOnAnX8R8G8B8AdapterFormat)
{
    RecordingAdapter* adapter = RecordingAdapter::create();
    // The desktop differs from X8R8G8B8 on purpose: it shows that the depth check names a fixed
    // adapter format and not the desktop's. The depth still ends as D16, because the window's back
    // buffer follows the 565 desktop.
    adapter->desktopMode.format = Format::R5G6B5;
    settings.windowed = true;
    ASSERT_EQ(createGraphics(graphics, adapter, nullptr, settings, nullptr), Ok);
    // Stops the test here if there is no record, since the lines below index the first one.
    ASSERT_EQ(adapter->formatChecks.size(), 1u);
    EXPECT_EQ(adapter->formatChecks[0].adapterFormat, Format::X8R8G8B8);
    EXPECT_EQ(adapter->formatChecks[0].usage, static_cast<uint32_t>(UsageDepthStencil));
    EXPECT_EQ(adapter->formatChecks[0].format, Format::D24S8);
    EXPECT_EQ(graphics.depthFormat, Format::D16);
}

TEST_F(DeviceSetup, SetsTheDefaultStatesInOrderThenMakesBothBatches)
{
    RecordingAdapter* adapter = RecordingAdapter::create();
    ASSERT_EQ(createGraphics(graphics, adapter, nullptr, settings, nullptr), Ok);
    auto* device = static_cast<RecordingDevice*>(graphics.device);

    const std::vector<std::string> names = device->callNames();
    // Three render states, seven texture stage states, then the first vertex buffer. Only this
    // beginning is compared, so calls that follow it are free to change.
    const std::vector<std::string> expectedStart = {
        "setRenderState", "setRenderState", "setRenderState", "setTextureStageState",
        "setTextureStageState", "setTextureStageState", "setTextureStageState", "setTextureStageState",
        "setTextureStageState", "setTextureStageState", "createVertexBuffer"};
    // Without this the iterator range below could run past the end of a shorter list.
    ASSERT_GE(names.size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + expectedStart.size()), expectedStart);

    // The names above carry no arguments, so the values are checked separately. Colour is the
    // texture multiplied by the diffuse colour, while alpha comes from the diffuse colour alone,
    // so a texture's own alpha has no effect in this default state.
    EXPECT_EQ(device->renderState(RenderState::CullMode), static_cast<uint32_t>(CullNone));
    EXPECT_EQ(device->renderState(RenderState::Lighting), 0u);
    EXPECT_EQ(device->renderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(device->textureStageState(0, StageState::ColorOp), static_cast<uint32_t>(OpModulate));
    EXPECT_EQ(device->textureStageState(0, StageState::ColorArg1), static_cast<uint32_t>(ArgTexture));
    EXPECT_EQ(device->textureStageState(0, StageState::ColorArg2), static_cast<uint32_t>(ArgDiffuse));
    EXPECT_EQ(device->textureStageState(0, StageState::MinFilter), static_cast<uint32_t>(FilterLinear));
    EXPECT_EQ(device->textureStageState(0, StageState::MagFilter), static_cast<uint32_t>(FilterLinear));
    EXPECT_EQ(device->textureStageState(0, StageState::AlphaArg1), static_cast<uint32_t>(ArgDiffuse));
    EXPECT_EQ(device->textureStageState(0, StageState::AlphaOp), static_cast<uint32_t>(OpSelectArg1));

    EXPECT_EQ(device->countCalls("createVertexBuffer"), 2u);
    EXPECT_EQ(graphics.primaryBatch.capacity, 12000);
    EXPECT_EQ(graphics.lineBatch.capacity, 12000);
    // A write pointer that is already set means vertices can be stored as soon as creation
    // returns.
    EXPECT_NE(graphics.primaryBatch.writePointer, nullptr);
    EXPECT_NE(graphics.lineBatch.writePointer, nullptr);
}

TEST_F(DeviceSetup, FailsWithoutAnAdapter)
{
    std::string why;
    EXPECT_EQ(createGraphics(graphics, nullptr, nullptr, settings, &why), Fail);
    EXPECT_FALSE(why.empty());
}

TEST_F(DeviceSetup, FailsWhenTheDeviceCannotBeCreatedAndSaysWhy)
{
    RecordingAdapter* adapter = RecordingAdapter::create();
    adapter->failCreateDevice = true;
    std::string why;
    EXPECT_EQ(createGraphics(graphics, adapter, nullptr, settings, &why), Fail);
    EXPECT_EQ(graphics.device, nullptr);
    // Only the word "device" is required, which leaves the rest of the message free.
    EXPECT_NE(why.find("device"), std::string::npos);
}

TEST_F(DeviceSetup, FailsForANonPositiveFullScreenSize)
{
    // The settings are full screen by default, so a width of 0 is an error here, although a window
    // asks for a 0 x 0 back buffer. The size is refused before any device is requested.
    RecordingAdapter* adapter = RecordingAdapter::create();
    settings.width = 0;
    EXPECT_EQ(createGraphics(graphics, adapter, nullptr, settings, nullptr), Fail);
    EXPECT_FALSE(adapter->deviceRequested);
}

TEST_F(DeviceSetup, ABatchThatCannotBeMadeIsNotAFailure)
{
    RecordingAdapter* adapter = RecordingAdapter::create();
    // Creation still succeeds with a null vertex buffer in the batch, so Ok alone doesn't promise
    // that the batches can be used.
    adapter->deviceSettings.failCreateVertexBuffer = true;
    EXPECT_EQ(createGraphics(graphics, adapter, nullptr, settings, nullptr), Ok);
    EXPECT_EQ(graphics.primaryBatch.vertexBuffer, nullptr);
}

}  // namespace
