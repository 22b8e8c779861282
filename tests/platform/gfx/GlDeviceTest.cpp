// The adapter and the device as a whole: creation and its failures, queries, state blocks,
// reference counting and presenting to a window.

#include "GlDeviceFixture.h"

#include "platform/gfx/gl/GlContext.h"
#include "platform/gfx/gl/GlDevice.h"
#include "platform/window/Window.h"

namespace gfx::test {
namespace {

using Devices = GlDeviceTest;

TEST_F(Devices, QueriesReportTheBackBufferTheOptionsAndTheLimits)
{
    // The fixture has already made a device with default options; this one replaces it. The memory
    // figure is 3 MiB, or 3145728 bytes, and must come back unchanged.
    GlOptions options;
    options.availableTextureMem = 3u << 20;
    ASSERT_TRUE(makeDevice(options));
    DisplayMode mode;
    ASSERT_EQ(device_->displayMode(&mode), Ok);
    EXPECT_EQ(mode.width, Width);
    EXPECT_EQ(mode.height, Height);
    EXPECT_EQ(mode.format, Format::X8R8G8B8);
    EXPECT_EQ(device_->availableTextureMem(), 3u << 20);
    Caps caps;
    ASSERT_EQ(device_->deviceCaps(&caps), Ok);
    EXPECT_GE(caps.maxTextureWidth, 1024u);
    // The reported limit stays at or below 4096 even where the GL driver allows larger textures.
    EXPECT_LE(caps.maxTextureWidth, 4096u);

    Surface* backBuffer = nullptr;
    ASSERT_EQ(device_->renderTarget(&backBuffer), Ok);
    const SurfaceDesc desc = backBuffer->desc();
    EXPECT_EQ(desc.width, Width);
    EXPECT_EQ(desc.height, Height);
    EXPECT_EQ(desc.format, Format::X8R8G8B8);
    // Asking for the surface took a reference, and it must be back before the teardown drops the
    // device.
    backBuffer->release();
    Surface* depth = nullptr;
    ASSERT_EQ(device_->depthStencilSurface(&depth), Ok);
    EXPECT_EQ(depth->desc().format, Format::D24S8);
    depth->release();
}

TEST_F(Devices, AFullScreenSixteenBitDeviceReportsItsOwnFormat)
{
    // The default format would be X8R8G8B8, so an answer of R5G6B5 can come from the parameters
    // alone.
    ASSERT_TRUE(makeDevice({}, Format::R5G6B5, Format::D16));
    DisplayMode mode;
    device_->displayMode(&mode);
    EXPECT_EQ(mode.format, Format::R5G6B5);
}

TEST_F(Devices, CheckDeviceFormatAnswersForDepthAndColour)
{
    // A second adapter beside the fixture's, made without D24S8, shows that the answer depends on
    // the adapter's options.
    GlOptions noStencil;
    noStencil.depth24Stencil8 = false;
    Adapter* weak = createGlAdapter(noStencil);
    ASSERT_NE(weak, nullptr);
    // D24S8 is refused in two ways: by the adapter that lacks it, and by the full adapter when the
    // usage does not name depth-stencil. D16 stays available on both.
    struct Case {
        const Adapter* adapter;
        uint32_t usage;
        Format format;
        bool ok;
    } cases[] = {
        {adapter_, UsageDepthStencil, Format::D24S8, true},
        {adapter_, UsageDepthStencil, Format::D16, true},
        {weak, UsageDepthStencil, Format::D24S8, false},
        {weak, UsageDepthStencil, Format::D16, true},
        {adapter_, UsageNone, Format::D24S8, false},
        {adapter_, UsageRenderTarget, Format::X8R8G8B8, true},
        {adapter_, UsageNone, Format::Unknown, false},
    };
    // The case is named by its numbers in the failure text because the table holds no names.
    for (const Case& c : cases)
        EXPECT_EQ(!failed(c.adapter->checkDeviceFormat(Format::X8R8G8B8, c.usage, c.format)), c.ok)
            << "format " << int(c.format) << " usage " << c.usage;
    DisplayMode mode;
    ASSERT_EQ(weak->adapterDisplayMode(&mode), Ok);
    EXPECT_EQ(mode.format, Format::X8R8G8B8);
    weak->release();
}

TEST_F(Devices, CreationFailsCleanlyOnBadParameters)
{
    GlOptions noStencil;
    noStencil.depth24Stencil8 = false;
    Adapter* weak = createGlAdapter(noStencil);
    // Each row asks for something the adapter must turn down. The zero size is an error here
    // because no window is passed from which a size could be taken.
    struct Case {
        const char* name;
        Adapter* adapter;
        uint32_t width, height;
        Format backBuffer, depth;
    } cases[] = {
        {"no size without a window", adapter_, 0, 0, Format::X8R8G8B8, Format::D16},
        {"depth format as back buffer", adapter_, 64, 48, Format::D16, Format::D16},
        {"colour format as depth", adapter_, 64, 48, Format::X8R8G8B8, Format::X8R8G8B8},
        {"D24S8 where the adapter has none", weak, 64, 48, Format::X8R8G8B8, Format::D24S8},
        {"larger than any texture", adapter_, 1u << 20, 48, Format::X8R8G8B8, Format::D16},
    };
    // Counted after both adapters exist, so that a difference at the end can come from the failed
    // creations alone.
    const int objectsBefore = GlContext::liveObjects();
    for (const Case& c : cases) {
        PresentParameters parameters;
        parameters.backBufferWidth = c.width;
        parameters.backBufferHeight = c.height;
        parameters.backBufferFormat = c.backBuffer;
        parameters.depthStencilFormat = c.depth;
        // A non-null marker that is never followed: it shows that a failed creation writes null to
        // the result instead of leaving it untouched.
        Device* device = reinterpret_cast<Device*>(1);
        EXPECT_EQ(c.adapter->createDevice(nullptr, parameters, &device), Fail) << c.name;
        EXPECT_EQ(device, nullptr) << c.name;
    }
    EXPECT_EQ(GlContext::liveObjects(), objectsBefore) << "a failed creation leaves no GL object behind";
    weak->release();
}

TEST_F(Devices, ScenesNestOnlyOnce)
{
    // The refused second begin leaves the first scene open, so one end still succeeds and the next
    // one has nothing to close.
    EXPECT_EQ(device_->beginScene(), Ok);
    EXPECT_EQ(device_->beginScene(), InvalidCall);
    EXPECT_EQ(device_->endScene(), Ok);
    EXPECT_EQ(device_->endScene(), InvalidCall);
    EXPECT_EQ(device_->present(), Ok);
}

TEST_F(Devices, StateBlocksRecordCaptureAndApply)
{
    // A single texel fills all four, so the sampled colour is the same whichever filter is in
    // force.
    Texture* first = makeTexture(2, 2, Format::X8R8G8B8, {0xFF0000});
    Texture* second = makeTexture(2, 2, Format::X8R8G8B8, {0x00FF00});
    // Known starting values that differ from the ones recorded below, so a recorded call that also
    // took effect would show.
    device_->setRenderState(RenderState::AlphaBlendEnable, 0);
    device_->setTextureStageState(0, StageState::MinFilter, FilterLinear);

    // Recorded, not carried out.
    ASSERT_EQ(device_->beginStateBlock(), Ok);
    // The refused call does not end the recording that is under way; the three settings after it
    // still go into the block.
    EXPECT_EQ(device_->beginStateBlock(), InvalidCall);
    device_->setRenderState(RenderState::AlphaBlendEnable, 1);
    device_->setTextureStageState(0, StageState::MinFilter, FilterPoint);
    device_->setTexture(0, first);
    StateBlock block = 0;
    ASSERT_EQ(device_->endStateBlock(&block), Ok);
    // Zero is not a valid block number, which is also why capturing block 0 fails further down.
    EXPECT_NE(block, 0u);
    EXPECT_EQ(device_->renderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(device_->textureStageState(0, StageState::MinFilter), uint32_t(FilterLinear));
    // Black, so the white expected next has to come from the quad's diffuse colour with no texture
    // on it.
    device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
    draw(PrimitiveType::TriangleList, texturedQuad(0, 0, 8, 8));
    EXPECT_EQ(pixel(4, 4), 0xFFFFFFu) << "the recorded texture is not bound";

    // Applied: the recorded values.
    ASSERT_EQ(device_->applyStateBlock(block), Ok);
    EXPECT_EQ(device_->renderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(device_->textureStageState(0, StageState::MinFilter), uint32_t(FilterPoint));
    // The block has just turned blending on. It is turned off again so that the pixel shows the
    // plain texture colour.
    device_->setRenderState(RenderState::AlphaBlendEnable, 0);
    draw(PrimitiveType::TriangleList, texturedQuad(0, 0, 8, 8));
    EXPECT_EQ(pixel(4, 4), 0xFF0000u);

    // Captured: the block takes the current values of what it holds, and nothing else.
    device_->setTexture(0, second);
    device_->setRenderState(RenderState::AlphaBlendEnable, 0);
    // Fog was not recorded in the block. It is on during the capture and off before the block is
    // applied, so finding it on afterwards would mean the capture took a state it does not hold.
    device_->setRenderState(RenderState::FogEnable, 1);
    ASSERT_EQ(device_->captureStateBlock(block), Ok);
    // All that the block holds is changed first, so that applying it has something to bring back.
    device_->setTexture(0, nullptr);
    device_->setRenderState(RenderState::AlphaBlendEnable, 1);
    device_->setRenderState(RenderState::FogEnable, 0);
    ASSERT_EQ(device_->applyStateBlock(block), Ok);
    EXPECT_EQ(device_->renderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(device_->renderState(RenderState::FogEnable), 0u);
    draw(PrimitiveType::TriangleList, texturedQuad(0, 0, 8, 8));
    EXPECT_EQ(pixel(4, 4), 0x00FF00u);

    // One block has been made, so the next number belongs to nothing and must be refused.
    EXPECT_EQ(device_->applyStateBlock(block + 1), InvalidCall);
    EXPECT_EQ(device_->captureStateBlock(0), InvalidCall);
    StateBlock none = 0;
    EXPECT_EQ(device_->endStateBlock(&none), InvalidCall);
    // The capture let the first texture go; the block and the device both hold the second.
    EXPECT_EQ(first->release(), 0u);
    // Three holders were left: the test, the block and the device. Dropping ours leaves two, and
    // those are given up when the device goes.
    EXPECT_EQ(second->release(), 2u);
}

TEST_F(Devices, DeletedStateBlockLetsItsTextureGoAndItsNumberIsReused)
{
    Texture* texture = makeTexture(2, 2, Format::X8R8G8B8, {0xFF0000});
    ASSERT_EQ(device_->beginStateBlock(), Ok);
    // Set while recording, so the block takes a reference and the device does not bind the
    // texture. That leaves two holders: the test and the block.
    device_->setTexture(0, texture);
    StateBlock block = 0;
    ASSERT_EQ(device_->endStateBlock(&block), Ok);

    ASSERT_EQ(device_->deleteStateBlock(block), Ok);
    EXPECT_EQ(device_->applyStateBlock(block), InvalidCall) << "a deleted block is gone";
    // Deleting twice is refused, so a stale number cannot free a block again.
    EXPECT_EQ(device_->deleteStateBlock(block), InvalidCall);
    // A zero here means no holder is left; had the block kept its reference, the result would be
    // 1.
    EXPECT_EQ(texture->release(), 0u) << "the block's reference went with it";

    ASSERT_EQ(device_->beginStateBlock(), Ok);
    device_->setRenderState(RenderState::FogEnable, 1);
    StateBlock next = 0;
    ASSERT_EQ(device_->endStateBlock(&next), Ok);
    EXPECT_EQ(next, block) << "the deleted block's number is handed out again";
    // The reused number stands for the new block in full: it can be applied, although applying the
    // same number failed a moment ago.
    EXPECT_EQ(device_->applyStateBlock(next), Ok);
}

TEST_F(Devices, ReferencesGoBackAndNoGlObjectOutlivesTheLast)
{
    // The fixture's device must be gone before counting, or its own GL objects would be part of
    // the starting figure.
    dropDevice();
    const int before = GlContext::liveObjects();
    ASSERT_TRUE(makeDevice());
    Texture* texture = makeTexture(8, 8, Format::A8R8G8B8, {0}, 0);
    Texture* target = nullptr;
    ASSERT_EQ(device_->createTexture(8, 8, 1, UsageRenderTarget, Format::X8R8G8B8, Pool::Default, &target), Ok);
    Surface* level = nullptr;
    target->surfaceLevel(0, &level);
    Surface* again = nullptr;
    target->surfaceLevel(0, &again);
    EXPECT_EQ(again, level) << "one surface object per level";
    // Asking twice gave two references to one object, so giving one back leaves one.
    EXPECT_EQ(again->release(), 1u);
    // Our reference to the texture is gone, yet the texture lives on through its surface. From
    // here on it must be reached through level alone.
    EXPECT_EQ(target->release(), 1u) << "the surface holds the texture";
    Surface* depth = nullptr;
    device_->createDepthStencilSurface(8, 8, Format::D16, &depth);
    // The device takes references to both surfaces, which keeps them alive after the test lets go
    // of its own.
    device_->setRenderTarget(level, depth);
    device_->setTexture(0, texture);
    Surface* current = nullptr;
    device_->renderTarget(&current);
    // Three references exist at this point: level, the device's and current. Releasing current
    // leaves two, and releasing level then leaves the device's alone.
    EXPECT_EQ(current->release(), 2u) << "ours, and the device's";
    EXPECT_EQ(level->release(), 1u);
    EXPECT_EQ(depth->release(), 1u);

    // The device goes first, a texture outlives it, and the last reference frees everything.
    device_->release();
    // Set to null so that the teardown does not release the device again; the buffer below is
    // treated the same way.
    device_ = nullptr;
    // The texture and the vertex buffer are still held, so some GL objects must remain.
    EXPECT_GT(GlContext::liveObjects(), before);
    buffer_->release();
    buffer_ = nullptr;
    // The device gave up its binding when it was released, so ours is the last reference.
    EXPECT_EQ(texture->release(), 0u);
    // The adapter is still held here, and the starting count was taken without one, so it must not
    // account for any GL object itself.
    EXPECT_EQ(GlContext::liveObjects(), before);
}

TEST_F(Devices, TwoDevicesDrawIntoTheirOwnBackBuffers)
{
    PresentParameters parameters;
    parameters.backBufferWidth = 16;
    parameters.backBufferHeight = 16;
    parameters.backBufferFormat = Format::X8R8G8B8;
    parameters.depthStencilFormat = Format::D16;
    Device* other = nullptr;
    ASSERT_EQ(adapter_->createDevice(nullptr, parameters, &other), Ok);
    // The other device is cleared first and read last. If both drew into the same buffer, the red
    // clear in between would have replaced the green.
    other->clear(ClearTarget, 0xFF00FF00, 1.0f, 0);
    device_->clear(ClearTarget, 0xFFFF0000, 1.0f, 0);
    Surface* otherTarget = nullptr;
    other->renderTarget(&otherTarget);
    LockedRect locked;
    ASSERT_EQ(otherTarget->lockRect(&locked, nullptr, LockReadOnly), Ok);
    // Looks at the first pixel alone and masks off the spare top byte.
    EXPECT_EQ(*static_cast<uint32_t*>(locked.bits) & 0xFFFFFF, 0x00FF00u);
    otherTarget->unlockRect();
    otherTarget->release();
    EXPECT_EQ(pixel(0, 0), 0xFF0000u);
    // The fixture does not know this device, so the test has to release it.
    other->release();
}

TEST_F(Devices, AWindowedDeviceTakesTheClientSizeAndPresents)
{
    win::WindowSettings settings;
    settings.title = "device test";
    settings.width = 80;
    settings.height = 60;
    settings.hidden = true;
    std::string error;
    std::unique_ptr<win::Window> window = win::Window::create(settings, &error);
    ASSERT_NE(window, nullptr) << error;
    PresentParameters parameters;
    // No back buffer size is set, which leaves the device to take it from the window.
    parameters.windowed = true;
    parameters.backBufferFormat = Format::X8R8G8B8;
    parameters.depthStencilFormat = Format::D24S8;
    Device* device = nullptr;
    ASSERT_EQ(adapter_->createDevice(window.get(), parameters, &device), Ok);
    DisplayMode mode;
    device->displayMode(&mode);
    int width = 0;
    int height = 0;
    window->drawableSize(&width, &height);
    // Compared with the drawable size rather than with 80 by 60, since on a scaled display a
    // window can have more pixels than its nominal size.
    EXPECT_EQ(mode.width, uint32_t(width));
    EXPECT_EQ(mode.height, uint32_t(height));
    device->clear(ClearTarget, 0xFF336699, 1.0f, 0);
    EXPECT_EQ(device->present(), Ok);
    // The device was made for this window and goes first; the window is destroyed afterwards, when
    // the test returns.
    device->release();
}

// A plain TEST without the fixture: the calculation needs neither a device nor a window.
TEST(PresentArea, ThePictureFillsWhatFitsWithItsAspectKept)
{
    // The smaller of the two scale factors wins and the rest is split evenly. For 1024 by 768 on
    // 1920 by 1080 the factors are 1.875 and 1.40625, so the picture is 1440 by 1080 and the bars
    // are (1920 - 1440) / 2 = 240 wide, giving 240 to 1680. For 1280 by 720 on 1024 by 768 the
    // factor is 0.8, the height 576 and the bars 96.
    struct Case {
        const char* name;
        int width, height, drawableWidth, drawableHeight;
        Rect expected;
    } cases[] = {
        {"the same size shows 1:1", 640, 480, 640, 480, {0, 0, 640, 480}},
        {"same aspect fills the area", 640, 480, 1280, 960, {0, 0, 1280, 960}},
        {"4:3 on 16:9 gets bars left and right", 1024, 768, 1920, 1080, {240, 0, 1680, 1080}},
        {"wide on 4:3 gets bars above and below", 1280, 720, 1024, 768, {0, 96, 1024, 672}},
        {"a smaller area shrinks", 1024, 768, 512, 384, {0, 0, 512, 384}},
        {"a window made tall gets bars above and below", 160, 120, 160, 400, {0, 140, 160, 260}},
    };
    for (const Case& c : cases) {
        // The result is given as edges, not as a size: right and bottom are the offset plus the
        // scaled width and height.
        const Rect got = presentArea(c.width, c.height, c.drawableWidth, c.drawableHeight);
        EXPECT_EQ(got.left, c.expected.left) << c.name;
        EXPECT_EQ(got.top, c.expected.top) << c.name;
        EXPECT_EQ(got.right, c.expected.right) << c.name;
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.name;
    }
}

TEST_F(Devices, AFullScreenDevicePresentsScaled)
{
    win::WindowSettings settings;
    settings.title = "full screen test";
    settings.width = 64;
    settings.height = 48;
    settings.windowed = false;
    settings.hidden = true;
    std::unique_ptr<win::Window> window = win::Window::create(settings, nullptr);
    ASSERT_NE(window, nullptr);
    PresentParameters parameters;
    // A full-screen device keeps the back buffer size it is given, whatever size the window really
    // gets; presenting makes up the difference.
    parameters.backBufferWidth = 64;
    parameters.backBufferHeight = 48;
    parameters.backBufferFormat = Format::R5G6B5;
    parameters.depthStencilFormat = Format::D16;
    Device* device = nullptr;
    ASSERT_EQ(adapter_->createDevice(window.get(), parameters, &device), Ok);
    DisplayMode mode;
    device->displayMode(&mode);
    // The mode describes the back buffer, not the desktop, so both the size and the 16-bit format
    // come from the parameters.
    EXPECT_EQ(mode.width, 64u);
    EXPECT_EQ(mode.format, Format::R5G6B5);
    device->clear(ClearTarget, 0xFF336699, 1.0f, 0);
    EXPECT_EQ(device->present(), Ok);
    device->release();
}

}  // namespace
}  // namespace gfx::test
