/*
 * Exercises the in-memory gfx device by making resources, locking, clearing, copying, drawing and
 * changing states, and then comparing what it kept with what was asked. Results are read in three
 * ways: as pixels through surface locks, as entries in the call log and the recorded draws, and as
 * reference and live-object counts. The fixture tests share one pattern: change settings() first,
 * make the call, check the result, then release what the call handed out. The device itself is
 * released last, in TearDown, so a test must have given back its own references by then.
 */
#include "platform/gfx/recording/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using gfx::Format;
using Names = std::vector<std::string>;

// Works for four-byte formats only, because the column offset is x * 4. It uses EXPECT_EQ since
// ASSERT_EQ can only stand in a function that returns void.
uint32_t readPixel32(gfx::Surface* surface, int x, int y)
{
    gfx::LockedRect locked;
    EXPECT_EQ(surface->lockRect(&locked, nullptr, gfx::LockReadOnly), gfx::Ok);
    uint32_t value = 0;
    // Rows are stepped by the pitch and not by width * 4, because a row may carry padding. Pixel
    // (10, 5) is at byte 5 * pitch + 40.
    std::memcpy(&value, static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, 4);
    surface->unlockRect();
    return value;
}

// The counterpart of readPixel32, with the same four-byte limit. A failing ASSERT_EQ leaves this
// helper only; the calling test goes on.
void writePixel32(gfx::Surface* surface, int x, int y, uint32_t value)
{
    gfx::LockedRect locked;
    ASSERT_EQ(surface->lockRect(&locked, nullptr, gfx::LockNone), gfx::Ok);
    std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &value, 4);
    surface->unlockRect();
}

// GoogleTest builds a new fixture object for each test, so settings, log and object counts start
// fresh.
class RecordingDeviceTest : public ::testing::Test {
protected:
    void TearDown() override { device->release(); }
    // The last pixel of the 64x32 back buffer is (63, 31), which the copy tests use as the far
    // corner.
    gfx::RecordingDevice* device = gfx::RecordingDevice::create(64, 32);
};

TEST_F(RecordingDeviceTest, TexturesAreRealMemoryWithTheirFormatsPitchAndMipChain)
{
    // Eight padding bytes make the pitch differ from the packed row size, so row 1 starts at byte
    // 20 and not at byte 12.
    device->settings().extraPitch = 8;
    gfx::Texture* texture = nullptr;
    // A level count of 0 asks for the full chain. Sizes are halved, rounded down, until 1x1: 6x4
    // gives 3x2, and 3x2 gives 1x1.
    ASSERT_EQ(device->createTexture(6, 4, 0, gfx::UsageNone, Format::R5G6B5, gfx::Pool::Managed, &texture), gfx::Ok);
    EXPECT_EQ(texture->levelCount(), 3u);    // 6x4, 3x2, 1x1
    gfx::SurfaceDesc desc;
    ASSERT_EQ(texture->levelDesc(1, &desc), gfx::Ok);
    EXPECT_EQ(desc.width, 3u);
    EXPECT_EQ(desc.height, 2u);

    gfx::LockedRect locked;
    ASSERT_EQ(texture->lockRect(0, &locked, nullptr, 0), gfx::Ok);
    EXPECT_EQ(locked.pitch, 6 * 2 + 8);
    static_cast<uint16_t*>(locked.bits)[0] = 0xF800;
    // The refused lock leaves the first one standing, so a single unlock ends it.
    EXPECT_EQ(texture->lockRect(0, &locked, nullptr, 0), gfx::InvalidCall) << "a locked level cannot be locked twice";
    ASSERT_EQ(texture->unlockRect(0), gfx::Ok);

    // The same memory is seen through the level's surface, and a rectangle lock starts at its corner.
    gfx::Surface* level = nullptr;
    ASSERT_EQ(texture->surfaceLevel(0, &level), gfx::Ok);
    const gfx::Rect rect{2, 1, 4, 3};
    // The rectangle is left, top, right, bottom, so bits points at pixel (2, 1), which is byte 1 *
    // 20 + 2 * 2 = 24 of the level.
    ASSERT_EQ(level->lockRect(&locked, &rect, 0), gfx::Ok);
    static_cast<uint16_t*>(locked.bits)[0] = 0x1234;
    level->unlockRect();
    ASSERT_EQ(level->lockRect(&locked, nullptr, 0), gfx::Ok);
    // Reaches the same pixel from the full lock: row 1 at byte 20, then two 16-bit pixels further,
    // again byte 24.
    const auto* row1 = reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(locked.bits) + locked.pitch);
    EXPECT_EQ(static_cast<uint16_t*>(locked.bits)[0], 0xF800);
    EXPECT_EQ(row1[2], 0x1234);
    level->unlockRect();

    // surfaceLevel gave the caller a reference of its own, to be returned in addition to the
    // texture's.
    level->release();
    texture->release();
}

TEST_F(RecordingDeviceTest, CreationRejectsBadArgumentsAndFailsWhereTheSettingsSay)
{
    gfx::Texture* texture = nullptr;
    gfx::Surface* surface = nullptr;
    EXPECT_EQ(device->createTexture(0, 4, 1, 0, Format::A8R8G8B8, gfx::Pool::Managed, &texture), gfx::InvalidCall);
    EXPECT_EQ(device->createTexture(4096, 4, 1, 0, Format::A8R8G8B8, gfx::Pool::Managed, &texture), gfx::InvalidCall);
    EXPECT_EQ(device->createTexture(4, 4, 1, gfx::UsageRenderTarget, Format::A8R8G8B8, gfx::Pool::Managed, &texture),
              gfx::InvalidCall) << "render targets live in the default pool";
    // From here on the flag, and not the arguments, causes the failure. The next call is valid and
    // differs from the refused one above by its default pool.
    device->settings().failRenderTargetTextures = true;
    EXPECT_TRUE(gfx::failed(
        device->createTexture(4, 4, 1, gfx::UsageRenderTarget, Format::A8R8G8B8, gfx::Pool::Default, &texture)));
    // The pointer began as null, so no failed creation has left an object in it.
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(device->createTexture(4, 4, 1, 0, Format::A8R8G8B8, gfx::Pool::Managed, &texture), gfx::Ok)
        << "only render-target textures are made to fail";
    texture->release();
    device->settings().failDepthStencilSurfaces = true;
    EXPECT_TRUE(gfx::failed(device->createDepthStencilSurface(4, 4, Format::D16, &surface)));
    EXPECT_EQ(surface, nullptr);
    const auto created = device->findCalls("createTexture");
    // Failed calls are logged as well: three refused, one failed by the setting and one that
    // succeeded. Index 3 is the one failed by the setting.
    ASSERT_EQ(created.size(), 5u);
    EXPECT_EQ(created[3]->result, gfx::OutOfVideoMemory);
}

TEST_F(RecordingDeviceTest, ARenderTargetTexturesTopLevelBecomesTheTargetThatClearFills)
{
    gfx::Texture* picture = nullptr;
    ASSERT_EQ(device->createTexture(16, 16, 1, gfx::UsageRenderTarget, Format::X8R8G8B8, gfx::Pool::Default, &picture),
              gfx::Ok);
    gfx::Surface* pictureSurface = nullptr;
    gfx::Surface* depth = nullptr;
    gfx::Surface* screen = nullptr;
    ASSERT_EQ(picture->surfaceLevel(0, &pictureSurface), gfx::Ok);
    ASSERT_EQ(device->createDepthStencilSurface(16, 16, Format::D24S8, &depth), gfx::Ok);
    // Returns the current target with a reference that the caller must release, unlike
    // backBuffer(), whose result is not released in these tests.
    ASSERT_EQ(device->renderTarget(&screen), gfx::Ok);
    EXPECT_EQ(screen, device->backBuffer());

    ASSERT_EQ(device->setRenderTarget(pictureSurface, depth), gfx::Ok);
    device->clear(gfx::ClearTarget | gfx::ClearZBuffer, 0x00FF8000, 1.0f, 0);
    // The far corner shows that the fill covers the whole 16x16 level, and it is read through the
    // texture's own surface.
    EXPECT_EQ(readPixel32(pictureSurface, 15, 15), 0x00FF8000u);
    EXPECT_EQ(readPixel32(device->backBuffer(), 0, 0), 0u) << "the screen is untouched";

    gfx::Surface* plain = nullptr;
    ASSERT_EQ(device->createImageSurface(16, 16, Format::X8R8G8B8, &plain), gfx::Ok);
    EXPECT_EQ(device->setRenderTarget(plain, nullptr), gfx::InvalidCall) << "an image surface is no render target";
    // The target is 64x32 and the depth surface 16x16. A depth surface has to cover the target it
    // is bound with.
    EXPECT_EQ(device->setRenderTarget(screen, depth), gfx::InvalidCall) << "the depth surface is smaller than the screen";

    gfx::Surface* screenDepth = nullptr;
    gfx::Surface* current = nullptr;
    ASSERT_EQ(device->createDepthStencilSurface(64, 32, Format::D24S8, &screenDepth), gfx::Ok);
    // Puts the screen back with a depth surface of its own size, so the picture is no longer the
    // target when it is released below.
    ASSERT_EQ(device->setRenderTarget(screen, screenDepth), gfx::Ok);
    ASSERT_EQ(device->renderTarget(&current), gfx::Ok);
    EXPECT_EQ(current, screen);
    // current and screen point to the same surface but hold one reference each, so both are in the
    // list. The element type is spelled out because the pointers are of different classes and
    // could not be deduced.
    for (gfx::Resource* object : std::initializer_list<gfx::Resource*>{current, screenDepth, plain, screen, depth,
                                                                       pictureSurface, picture})
        object->release();
}

// Uses no fixture, since each case needs a device with its own formats.
TEST(RecordingDeviceClear, FillsTargetAndDepthInTheirFormats)
{
    struct Case {
        const char* what;
        Format target;
        Format depth;
        uint32_t color;
        uint32_t targetPixel;
        uint32_t depthPixel;
    };
    // Depth 1.0 becomes 0xFFFFFF in the upper 24 bits with stencil 5 in the low byte. For R5G6B5,
    // 0xFF8040 is cut to red 31, green 32 and blue 8, so 0xF800 + 0x0400 + 0x0008 = 0xFC08.
    // D32-wide stencil bits do not exist in D16, yet the stencil flag is still accepted there.
    const Case cases[] = {
        {"32-bit colour, 24-bit depth with stencil", Format::X8R8G8B8, Format::D24S8, 0x80FF8040, 0x80FF8040,
         0xFFFFFF05},
        {"16-bit colour, 16-bit depth", Format::R5G6B5, Format::D16, 0x00FF8040, 0xFC08, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::RecordingDevice* device = gfx::RecordingDevice::create(3, 2, c.target, c.depth);
        ASSERT_EQ(device->clear(gfx::ClearTarget | gfx::ClearZBuffer | gfx::ClearStencil, c.color, 1.0f, 5), gfx::Ok);
        gfx::Surface* depth = nullptr;
        ASSERT_EQ(device->depthStencilSurface(&depth), gfx::Ok);
        for (gfx::Surface* surface : {device->backBuffer(), depth}) {
            gfx::LockedRect locked;
            ASSERT_EQ(surface->lockRect(&locked, nullptr, gfx::LockReadOnly), gfx::Ok);
            const int size = gfx::bytesPerPixel(surface->desc().format);
            // Must start at zero, because a 16-bit format fills only two of the four bytes.
            uint32_t last = 0;
            // Row 1, column 2 is the last pixel of the 3x2 surface, so a fill that stops early
            // would show here.
            std::memcpy(&last, static_cast<uint8_t*>(locked.bits) + locked.pitch + 2 * size, static_cast<size_t>(size));
            surface->unlockRect();
            EXPECT_EQ(last, surface == depth ? c.depthPixel : c.targetPixel);
        }
        depth->release();
        device->release();
    }
}

TEST_F(RecordingDeviceTest, CopyRectsCopiesPixelsBetweenSurfacesOfOneFormat)
{
    gfx::Surface* probe = nullptr;
    ASSERT_EQ(device->createImageSurface(1, 1, Format::X8R8G8B8, &probe), gfx::Ok);
    writePixel32(device->backBuffer(), 10, 5, 0x00ABCDEF);

    // One pixel of the screen to (0, 0) of the probe, and back to another place.
    const gfx::Rect pixel{10, 5, 11, 6};
    const gfx::Point origin{0, 0};
    // Right and bottom are exclusive: {10, 5, 11, 6} is 11 - 10 = 1 pixel wide and 1 high, which
    // just fits the 1x1 probe.
    ASSERT_EQ(device->copyRects(device->backBuffer(), &pixel, 1, probe, &origin), gfx::Ok);
    EXPECT_EQ(readPixel32(probe, 0, 0), 0x00ABCDEFu);
    const gfx::Rect whole{0, 0, 1, 1};
    const gfx::Point target{63, 31};
    ASSERT_EQ(device->copyRects(probe, &whole, 1, device->backBuffer(), &target), gfx::Ok);
    EXPECT_EQ(readPixel32(device->backBuffer(), 63, 31), 0x00ABCDEFu);

    // No rectangles: the whole source to (0, 0), clipped to the destination.
    gfx::Texture* picture = nullptr;
    gfx::Surface* pictureSurface = nullptr;
    ASSERT_EQ(device->createTexture(32, 32, 1, gfx::UsageRenderTarget, Format::X8R8G8B8, gfx::Pool::Default, &picture),
              gfx::Ok);
    picture->surfaceLevel(0, &pictureSurface);
    // The source is 64x32 and the destination 32x32, so only the left 32 columns arrive. Pixel
    // (10, 5) keeps its place, while (63, 31) is cut off.
    ASSERT_EQ(device->copyRects(device->backBuffer(), nullptr, 0, pictureSurface, nullptr), gfx::Ok);
    EXPECT_EQ(readPixel32(pictureSurface, 10, 5), 0x00ABCDEFu);

    gfx::Surface* other = nullptr;
    ASSERT_EQ(device->createImageSurface(1, 1, Format::R5G6B5, &other), gfx::Ok);
    // The rectangle and the point are the ones that worked above; only the format differs. Pixels
    // are not converted, so the call is refused.
    EXPECT_EQ(device->copyRects(device->backBuffer(), &pixel, 1, other, &origin), gfx::InvalidCall);
    for (gfx::Resource* object : std::initializer_list<gfx::Resource*>{other, pictureSurface, picture, probe})
        object->release();
}

TEST_F(RecordingDeviceTest, RenderTargetDataCopiesTheWholeTargetIntoAnImageSurfaceOfItsKind)
{
    gfx::Surface* image = nullptr;
    gfx::Surface* small = nullptr;
    ASSERT_EQ(device->createImageSurface(64, 32, Format::X8R8G8B8, &image), gfx::Ok);
    ASSERT_EQ(device->createImageSurface(32, 32, Format::X8R8G8B8, &small), gfx::Ok);
    writePixel32(device->backBuffer(), 63, 31, 0x00ABCDEF);
    // Drops the setup calls from the log before the calls under test.
    device->clearLog();

    ASSERT_EQ(device->renderTargetData(device->backBuffer(), image), gfx::Ok);
    EXPECT_EQ(readPixel32(image, 63, 31), 0x00ABCDEFu);
    // The heights match but the width is 32 instead of 64; the copy is refused and not clipped,
    // unlike copyRects.
    EXPECT_EQ(device->renderTargetData(device->backBuffer(), small), gfx::InvalidCall);
    // The arguments in reverse order: the image surface is not a render target and cannot be the
    // source.
    EXPECT_EQ(device->renderTargetData(image, device->backBuffer()), gfx::InvalidCall);
    const auto calls = device->findCalls("renderTargetData");
    ASSERT_EQ(calls.size(), 3u);
    // The log keeps arguments as doubles, and objects appear in it by their recording id.
    EXPECT_EQ(calls[0]->args, (std::vector<double>{double(gfx::recordingId(device->backBuffer())),
                                                   double(gfx::recordingId(image))}));
    small->release();
    image->release();
}

TEST_F(RecordingDeviceTest, EachDrawKeepsItsVerticesStatesAndTexture)
{
    gfx::VertexBuffer* buffer = nullptr;
    // One font vertex takes 28 bytes: 16 for the position, 4 for the diffuse colour and 8 for the
    // texture coordinates. Three of them make 84 bytes.
    ASSERT_EQ(device->createVertexBuffer(3 * 28, 0, gfx::FvfFontVertex, gfx::Pool::Default, &buffer), gfx::Ok);
    void* data = nullptr;
    ASSERT_EQ(buffer->lock(0, 0, &data, 0), gfx::Ok);
    const float position[4] = {1.5f, 2.5f, 0.25f, 1.0f};
    const uint32_t diffuse = 0x80FF0000;
    const float uv[2] = {0.5f, 0.75f};
    // Fills only the second vertex, at byte 28; the draw that succeeds below reads just this one.
    std::memcpy(static_cast<uint8_t*>(data) + 28, position, 16);
    std::memcpy(static_cast<uint8_t*>(data) + 28 + 16, &diffuse, 4);
    std::memcpy(static_cast<uint8_t*>(data) + 28 + 20, uv, 8);

    gfx::Texture* texture = nullptr;
    device->createTexture(4, 4, 1, 0, Format::A8R8G8B8, gfx::Pool::Managed, &texture);
    device->setVertexShader(gfx::FvfFontVertex);
    device->setStreamSource(0, buffer, 28);
    // The count would fit the buffer, so the lock still held is what makes this draw fail.
    EXPECT_EQ(device->drawPrimitive(gfx::PrimitiveType::PointList, 0, 3), gfx::InvalidCall)
        << "a locked buffer cannot be drawn";
    buffer->unlock();
    device->setTexture(0, texture);
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    // Four vertices need 4 * 28 = 112 bytes, but the buffer holds 84.
    EXPECT_EQ(device->drawPrimitive(gfx::PrimitiveType::PointList, 0, 4), gfx::InvalidCall)
        << "vertices past the end of the buffer";
    // Starts at vertex 1 and takes one point, so vertices[0] of the recorded draw is the buffer's
    // second vertex.
    ASSERT_EQ(device->drawPrimitive(gfx::PrimitiveType::PointList, 1, 1), gfx::Ok);
    // Changed after the draw on purpose of the check below: the recorded draw must still show 1,
    // the value at the time of drawing.
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);

    // The two refused draws leave no recorded draw, although the call log counts all three.
    ASSERT_EQ(device->draws().size(), 1u);
    const gfx::RecordedDraw& draw = device->draws()[0];
    ASSERT_EQ(draw.vertices.size(), 1u);
    EXPECT_EQ(draw.vertices[0].x, 1.5f);
    EXPECT_EQ(draw.vertices[0].diffuse, diffuse);
    EXPECT_EQ(draw.vertices[0].specular, 0u) << "the font format has no specular colour";
    EXPECT_EQ(draw.vertices[0].v, 0.75f);
    EXPECT_EQ(draw.renderState(gfx::RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(draw.textures[0], gfx::recordingId(texture));
    EXPECT_EQ(draw.fvf, gfx::FvfFontVertex);
    EXPECT_EQ(device->countCalls("drawPrimitive"), 3u);

    device->clearLog();
    EXPECT_TRUE(device->calls().empty());
    EXPECT_TRUE(device->draws().empty());
    // The device holds references to what is bound, so both are unbound before the caller gives up
    // its own.
    device->setStreamSource(0, nullptr, 28);
    device->setTexture(0, nullptr);
    texture->release();
    buffer->release();
}

TEST_F(RecordingDeviceTest, StateBlocksRecordInsteadOfApplyingAndCaptureAgain)
{
    device->setRenderState(gfx::RenderState::FogEnable, 0);
    ASSERT_EQ(device->beginStateBlock(), gfx::Ok);
    // Between begin and end, state calls go into the block and the current states stay as they
    // were.
    device->setRenderState(gfx::RenderState::FogEnable, 1);
    device->setTextureStageState(0, gfx::StageState::ColorOp, gfx::OpSelectArg1);
    gfx::StateBlock block = 0;
    ASSERT_EQ(device->endStateBlock(&block), gfx::Ok);
    EXPECT_EQ(device->renderState(gfx::RenderState::FogEnable), 0u) << "recorded, not carried out";

    ASSERT_EQ(device->applyStateBlock(block), gfx::Ok);
    EXPECT_EQ(device->renderState(gfx::RenderState::FogEnable), 1u);
    EXPECT_EQ(device->textureStageState(0, gfx::StageState::ColorOp), uint32_t{gfx::OpSelectArg1});

    device->setRenderState(gfx::RenderState::FogEnable, 0);
    device->setTextureStageState(0, gfx::StageState::ColorOp, gfx::OpModulate);
    ASSERT_EQ(device->captureStateBlock(block), gfx::Ok);    // refreshes the block from the current states
    device->setRenderState(gfx::RenderState::FogEnable, 1);
    // The block now holds the captured values, fog 0 and OpModulate, and no longer the recorded
    // fog 1 and OpSelectArg1.
    device->applyStateBlock(block);
    EXPECT_EQ(device->renderState(gfx::RenderState::FogEnable), 0u);
    EXPECT_EQ(device->textureStageState(0, gfx::StageState::ColorOp), uint32_t{gfx::OpModulate});
    EXPECT_EQ(device->applyStateBlock(block + 1), gfx::InvalidCall);
}

TEST_F(RecordingDeviceTest, TheNthVertexBufferLockFailsWhenAsked)
{
    // Counts lock calls from one: the first works, the second fails, and the third works again.
    device->settings().failVertexBufferLock = 2;
    gfx::VertexBuffer* buffer = nullptr;
    ASSERT_EQ(device->createVertexBuffer(64, 0, gfx::FvfBatchVertex, gfx::Pool::Default, &buffer), gfx::Ok);
    void* data = nullptr;
    EXPECT_EQ(buffer->lock(0, 0, &data, 0), gfx::Ok);
    buffer->unlock();
    EXPECT_TRUE(gfx::failed(buffer->lock(0, 0, &data, 0)));
    // The first lock used the same variable, so the failing lock has to reset it to null.
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(buffer->lock(0, 0, &data, 0), gfx::Ok);
    // The failed lock is logged like the others. The third lock is still open here, hence only one
    // unlock.
    EXPECT_EQ(device->callNames(), (Names{"createVertexBuffer", "lock", "unlock", "lock", "lock"}));
    buffer->unlock();
    buffer->release();
}

TEST_F(RecordingDeviceTest, CountsReferencesAndLiveObjectsSoThatLeaksShow)
{
    // Later counts are compared with this baseline, so they cover only what the test itself makes.
    const uint32_t atStart = device->liveObjects();
    EXPECT_EQ(atStart, 2u) << "the back buffer and the depth surface";
    gfx::Texture* texture = nullptr;
    ASSERT_EQ(device->createTexture(8, 8, 2, 0, Format::A8R8G8B8, gfx::Pool::Managed, &texture), gfx::Ok);
    EXPECT_EQ(device->liveObjects(), atStart + 3) << "the texture and its two levels";
    device->setTexture(0, texture);
    EXPECT_EQ(gfx::referenceCount(texture), 2u) << "the device keeps its own reference";

    gfx::Surface* target = nullptr;
    device->renderTarget(&target);
    EXPECT_EQ(gfx::referenceCount(target), 3u) << "the back buffer, the current target and the caller";
    target->release();

    // Gives up the caller's reference. The device's own one keeps the texture and its levels alive
    // until the stage is cleared.
    texture->release();
    EXPECT_EQ(device->liveObjects(), atStart + 3) << "still bound";
    device->setTexture(0, nullptr);
    EXPECT_EQ(device->liveObjects(), atStart);
}

TEST_F(RecordingDeviceTest, QueriesAnswerFromTheSettings)
{
    device->settings().availableTextureMem = 0x300000;
    device->settings().displayFormat = Format::R5G6B5;
    device->settings().maxTextureWidth = 256;
    // The mode mixes two sources: its format comes from the settings, its width from the size the
    // device was created with.
    gfx::DisplayMode mode;
    gfx::Caps caps;
    ASSERT_EQ(device->displayMode(&mode), gfx::Ok);
    ASSERT_EQ(device->deviceCaps(&caps), gfx::Ok);
    EXPECT_EQ(mode.format, Format::R5G6B5);
    EXPECT_EQ(mode.width, 64u);
    EXPECT_EQ(caps.maxTextureWidth, 256u);
    EXPECT_EQ(device->availableTextureMem(), 0x300000u);
}

TEST(RecordingAdapter, KeepsWhatItWasAskedAndMakesTheDeviceItDescribes)
{
    gfx::RecordingAdapter* adapter = gfx::RecordingAdapter::create();
    adapter->desktopMode.format = Format::R5G6B5;
    adapter->acceptD24S8 = false;
    adapter->clientWidth = 320;
    adapter->clientHeight = 200;
    // The refused question is remembered too, as the single entry in formatChecks shows.
    EXPECT_TRUE(gfx::failed(adapter->checkDeviceFormat(Format::X8R8G8B8, gfx::UsageDepthStencil, Format::D24S8)));
    ASSERT_EQ(adapter->formatChecks.size(), 1u);
    EXPECT_EQ(adapter->formatChecks[0].format, Format::D24S8);

    gfx::PresentParameters parameters;
    // No back buffer size is set here, so the device takes 320 from the adapter's client width.
    parameters.windowed = true;
    parameters.backBufferFormat = Format::R5G6B5;
    parameters.depthStencilFormat = Format::D16;
    gfx::Device* device = nullptr;
    ASSERT_EQ(adapter->createDevice(nullptr, parameters, &device), gfx::Ok);
    EXPECT_TRUE(adapter->deviceRequested);
    EXPECT_EQ(adapter->presentParameters.depthStencilFormat, Format::D16);
    gfx::Surface* depth = nullptr;
    ASSERT_EQ(device->depthStencilSurface(&depth), gfx::Ok);
    EXPECT_EQ(depth->desc().format, Format::D16);
    EXPECT_EQ(depth->desc().width, 320u) << "a windowed device gets the client area";
    depth->release();
    device->release();

    adapter->failCreateDevice = true;
    // device still holds the address of the device released above, so the failing call must
    // overwrite it with null.
    EXPECT_TRUE(gfx::failed(adapter->createDevice(nullptr, parameters, &device)));
    EXPECT_EQ(device, nullptr);
    adapter->release();
}

}  // namespace
