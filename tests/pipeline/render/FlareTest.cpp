// Lens flares: the visibility probe, the slow fades on the replaceable millisecond clock, and the
// additive draw, on the headless OpenGL device; probe placement and pixel widths on the recording
// device.

#include "layers/PictureLayer.h"
#include "pipeline/SceneRenderer.h"
#include "timeline/Demo.h"
#include "timeline/UnseenDraw.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/system/Clock.h"
#include "GlRenderFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using rendertest::colorNear;

class FlareTest : public rendertest::GlRenderTest {
protected:
    static constexpr int32_t CentreX = Width / 2 - 1;
    static constexpr int32_t CentreY = Height / 2 - 1;

    void SetUp() override
    {
        GlRenderTest::SetUp();
        sys::setMillisecondSource([this] { return now; });
    }
    void TearDown() override
    {
        sys::setMillisecondSource({});
        if (probe != nullptr)
            probe->release();
        if (white != nullptr)
            white->release();
        GlRenderTest::TearDown();
    }

    // A flare of the given size at (x, 0, z) in a scene with fog (so that it shows) unless fog is 0.
    LensFlare& addFlare(double size, double x, double z, double fog = 10000)
    {
        if (white == nullptr)
            white = solidTexture(0xFFFFFF);
        if (probe == nullptr)
            device->createImageSurface(1, 1, gfx::Format::X8R8G8B8, &probe);
        picture.texture = white;
        scene().probeSurface = probe;
        scene().fogDistance = fog;
        fixture->setAmbient(1, 1, 1);
        auto flare = std::make_unique<LensFlare>(size, &picture);
        flare->camera = &scene().camera;
        flare->device = device;
        flare->position[0] = x;
        flare->position[2] = z;
        return static_cast<LensFlare&>(*scene().appendObject(std::move(flare)));
    }

    uint32_t now = 1000;
    gfx::Texture* white = nullptr;
    gfx::Surface* probe = nullptr;
    Picture picture;
};

TEST_F(FlareTest, FlareInTheOpenIsDrawnAndOneBehindAnOpaqueObjectIsNot)
{
    struct Case {
        const char* name;
        double occluderX;
        bool drawn;
    };
    const Case cases[] = {{"in the open", 300, true}, {"behind an object", 0, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(makeDevice());
        probe = nullptr;
        white = nullptr;
        addFlare(100, 0, 200);
        fixture->addSquare(10, 100, 0x00FF00, true, false, false, 0.0, nullptr, {c.occluderX, 0, 0});
        drawFrame();
        // The flare spans 40 pixels around the centre; fog factor 250 at depth 200, added twice.
        const uint32_t beside = pixel(CentreX + 30, CentreY);
        if (c.drawn) {
            EXPECT_TRUE(colorNear(beside, 0xFFFFFF, 6)) << c.name;
        } else {
            EXPECT_EQ(beside, 0u) << c.name;
        }
        probe->release();
        white->release();
    }
    probe = nullptr;
    white = nullptr;
}

TEST_F(FlareTest, SlowFlareFadesOutWhenHiddenAndBackInWhenSeenAgain)
{
    LensFlare& flare = addFlare(100, 0, 200);
    scene().slowFlares = true;
    SceneObject& occluder = fixture->addSquare(10, 100, 0x00FF00, true, false, false, 0.0, nullptr, {300, 0, 0});
    struct Step {
        uint32_t time;
        bool hidden;
        double brightness;    // as the frame's transform sets it
        bool drawn;
    };
    const std::vector<Step> steps = {
        {1000, false, 1.0, true},
        {2000, true, 1.0, true},     // hidden from here: the fade starts now
        {2250, true, 0.5, true},
        {2500, true, 0.0, false},
        {3000, false, 0.0, false},   // seen again: the fade in starts now
        {3250, false, 0.5, true},
        {3500, false, 1.0, true},
        {4000, false, 1.0, true},
    };
    for (const Step& step : steps) {
        now = step.time;
        occluder.position[0] = step.hidden ? 0.0 : 300.0;
        drawFrame();
        EXPECT_NEAR(flare.brightness, step.brightness, 1e-9) << "at " << step.time;
        // 14 pixels right of the centre: inside the flare at brightness 0.5 (20 pixels), beside the
        // occluder (8 pixels).
        const uint32_t beside = pixel(CentreX + 14, CentreY);
        EXPECT_EQ(beside != 0, step.drawn) << "at " << step.time << std::hex << ": 0x" << beside;
    }
}

TEST_F(FlareTest, FlareSizeScalesTheSquareButNotTheFadeTime)
{
    LensFlare& flare = addFlare(50, 0, 200);
    scene().slowFlares = true;
    scene().flareSize = 2.0;
    SceneObject& occluder = fixture->addSquare(10, 100, 0x00FF00, true, false, false, 0.0, nullptr, {300, 0, 0});
    struct Step {
        uint32_t time;
        bool hidden;
        double brightness;
    };
    // The size reaches the flare with its first drawing, after that frame's transform; from then
    // on a whole fade between 0 and the size takes 500 ms.
    const std::vector<Step> steps = {
        {1000, false, 1.0}, {1250, true, 2.0}, {1500, true, 1.0}, {1750, true, 0.0},
    };
    for (const Step& step : steps) {
        now = step.time;
        occluder.position[0] = step.hidden ? 0.0 : 300.0;
        drawFrame();
        EXPECT_DOUBLE_EQ(flare.brightness, step.brightness) << "at " << step.time;
        if (step.time == 1250) {
            EXPECT_TRUE(colorNear(pixel(CentreX + 30, CentreY), 0xFFFFFF, 6)) << "twice the 20-pixel half size";
        }
    }
}

TEST_F(FlareTest, WithoutFogTheFlareAddsNothingAndTheProbeLeavesNoTrace)
{
    addFlare(100, 0, 200, 0.0);
    scene().fogColor = 0x404040;
    drawFrame();
    for (const int32_t dx : {0, 1, 30})
        EXPECT_EQ(pixel(CentreX + dx, CentreY), 0x404040u) << dx;
}

TEST_F(FlareTest, NearerFlareIsBrighterInFog)
{
    addFlare(120, -150, 600, 1000);   // 40 pixels left of the centre
    addFlare(160, 200, 800, 1000);    // 40 pixels right
    drawFrame();
    const uint32_t nearer = pixel(CentreX - 40, CentreY);
    const uint32_t farther = pixel(CentreX + 40, CentreY);
    // Fog factors 102 and 51; the front and back pairs of the square both add.
    EXPECT_TRUE(colorNear(nearer, 0xCCCCCC, 6));
    EXPECT_TRUE(colorNear(farther, 0x666666, 6));
}

// Where the device counts the probe's pixels itself, frames and fades are those of the read-back,
// also when the device hands drawing over to GL after every draw, between probe and flare.
TEST_F(FlareTest, CountedProbeGivesTheFramesAndFadesOfTheReadBack)
{
    struct Frame {
        std::vector<uint32_t> pixels;
        double brightness;
    };
    const auto play = [this](bool queries, bool slow, uint32_t handOverVertices = 0) {
        gfx::GlOptions options;
        options.occlusionQueries = queries;
        options.handOverVertices = handOverVertices;
        EXPECT_TRUE(makeDevice(options));
        probe = nullptr;
        white = nullptr;
        LensFlare& flare = addFlare(100, 0, 200);
        scene().slowFlares = slow;
        SceneObject& occluder = fixture->addSquare(10, 100, 0x00FF00, true, false, false, 0.0, nullptr, {300, 0, 0});
        std::vector<Frame> frames;
        const struct {
            uint32_t time;
            bool hidden;
        } steps[] = {{1000, false}, {2000, true}, {2250, true}, {2600, true}, {3000, false}, {3250, false}, {4000, false}};
        for (const auto& step : steps) {
            now = step.time;
            occluder.position[0] = step.hidden ? 0.0 : 300.0;
            drawFrame();
            Frame frame{{}, flare.brightness};
            for (int32_t y = 0; y < Height; y += 2)
                for (int32_t x = 0; x < Width; x += 2)
                    frame.pixels.push_back(pixel(x, y));
            frames.push_back(frame);
        }
        probe->release();
        white->release();
        probe = nullptr;
        white = nullptr;
        return frames;
    };
    for (const bool slow : {false, true}) {
        const std::vector<Frame> readBack = play(false, slow);
        for (const uint32_t handOver : {0u, 1u}) {
            const std::vector<Frame> counted = play(true, slow, handOver);
            ASSERT_EQ(readBack.size(), counted.size());
            for (size_t i = 0; i < readBack.size(); ++i) {
                const std::string what =
                    "frame " + std::to_string(i) + (slow ? " slow" : "") + (handOver ? " handed over" : "");
                EXPECT_EQ(readBack[i].brightness, counted[i].brightness) << what;
                EXPECT_TRUE(readBack[i].pixels == counted[i].pixels) << what;
            }
        }
    }
}

// Drawing the show unseen at the end of loading leaves the screen, every flare's fade and every
// picture's corners as it found them.
TEST_F(FlareTest, DrawingTheShowUnseenKeepsTheScreenTheFadesAndTheLayers)
{
    LensFlare& flare = addFlare(100, 0, 200);
    scene().slowFlares = true;
    fixture->addSquare(10, 100, 0x00FF00, true, false, false, 0.0, nullptr, {0, 0, 0});   // hides the flare
    device->clear(gfx::ClearTarget | gfx::ClearZBuffer, 0x123456, 1.0f, 0);
    flare.brightness = 0.75;
    Demo demo;
    demo.device = device;
    demo.depthFormat = gfx::Format::D24S8;
    appendScene(demo.scenes, &scene());
    Picture layer;
    layer.texture = white;
    layer.device = device;
    layer.batch = &fixture->primary;
    layer.screenWidth = Width;
    layer.screenHeight = Height;
    setLayerRectangle(layer, 0.25, 0.5, 0.5, 1.0);
    double corners[4][2];
    std::memcpy(corners, layer.corners, sizeof corners);
    appendPicture(demo.pictures, &layer);
    demo.fader.setup(Width, Height, &fixture->primary, device);
    gfx::Surface* screen = nullptr;
    device->renderTarget(&screen);

    drawShowUnseen(demo);

    for (const int32_t x : {0, Width / 4, CentreX, Width - 1})
        for (const int32_t y : {0, CentreY, Height - 1})
            EXPECT_EQ(pixel(x, y), 0x123456u) << x << ", " << y;
    EXPECT_EQ(std::memcmp(corners, layer.corners, sizeof corners), 0) << "the layer's corners are put back";
    EXPECT_EQ(flare.fadeOutStart, -1.0) << "the hidden flare started no fade";
    EXPECT_EQ(flare.fadeInStart, -1.0);
    EXPECT_EQ(flare.brightness, 0.75);
    EXPECT_FALSE(flare.visibilityPending);
    gfx::Surface* target = nullptr;
    device->renderTarget(&target);
    EXPECT_EQ(target, screen) << "the back buffer is the target again";
    target->release();
    screen->release();
    demo.scenes = SceneRegistry{};       // the fixture owns the scene
    demo.pictures = PictureRegistry{};   // and the test the picture
}

// The probe on the recording device: where it reads and how wide its pixel is.
struct ProbeCase {
    const char* name;
    gfx::Format format;
    double flareX;      // scene units at depth 200, focal length 640
    int32_t probeX;     // the column the probe reads
};

class FlareProbeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(FlareProbeTest, ProbeReadsTheCentreOrNearestEdgePixelAndRestoresIt)
{
    const ProbeCase c = GetParam();
    gfx::RecordingSettings settings;
    settings.displayFormat = c.format;
    gfx::RecordingDevice* device = gfx::RecordingDevice::create(640, 480, c.format, gfx::Format::D16, settings);
    gfx::Surface* probe = nullptr;
    ASSERT_FALSE(gfx::failed(device->createImageSurface(1, 1, c.format, &probe)));
    const int bytes = gfx::bytesPerPixel(c.format);
    const uint32_t background = 0x12345678u & (bytes == 2 ? 0xFFFFu : 0xFFFFFFFFu);
    const uint32_t pointColor = bytes == 2 ? 0xFFFFu : 0xFFFFFFFFu;

    // Fill the back buffer, and let drawn points write their pixel as a rasteriser would.
    const auto writePixel = [device, bytes](int32_t x, int32_t y, uint32_t value) {
        gfx::LockedRect locked;
        const gfx::Rect one{x, y, x + 1, y + 1};
        device->backBuffer()->lockRect(&locked, &one, 0);
        std::memcpy(locked.bits, &value, static_cast<size_t>(bytes));
        device->backBuffer()->unlockRect();
    };
    device->onDraw = [&](gfx::RecordingDevice&, const gfx::RecordedDraw& draw) {
        if (draw.type == gfx::PrimitiveType::PointList)
            writePixel(static_cast<int32_t>(draw.vertices[0].x), static_cast<int32_t>(draw.vertices[0].y), pointColor);
    };
    {
        rendertest::SceneFixture fixture(device, 640, 480);
        fixture.scene.probeSurface = probe;
        fixture.scene.fogDistance = 10000;
        Picture picture;
        auto flare = std::make_unique<LensFlare>(100, &picture);
        flare->camera = &fixture.scene.camera;
        flare->position[0] = c.flareX;
        flare->position[2] = 200;
        fixture.scene.appendObject(std::move(flare));

        device->beginScene();
        renderSceneFrame(fixture.scene, 0);
        // The clear wiped the buffer; probe a known pixel on the next frame.
        device->onDraw = nullptr;
        device->clearLog();
        device->onDraw = [&](gfx::RecordingDevice&, const gfx::RecordedDraw& draw) {
            if (draw.type == gfx::PrimitiveType::PointList)
                writePixel(static_cast<int32_t>(draw.vertices[0].x), static_cast<int32_t>(draw.vertices[0].y),
                           pointColor);
        };
        fixture.scene.fogColor = static_cast<int32_t>(background & 0xFFFFFF);
        renderSceneFrame(fixture.scene, 0);
        device->endScene();

        const auto copies = device->findCalls("copyRects");
        ASSERT_EQ(copies.size(), 3u) << c.name;
        EXPECT_EQ(copies[0]->args[3], c.probeX) << c.name;
        EXPECT_EQ(copies[0]->args[4], 239) << c.name;
        EXPECT_EQ(copies[0]->args[5], c.probeX + 1) << c.name;

        const auto draws = device->draws();
        size_t triangles = 0;
        for (const gfx::RecordedDraw& draw : draws)
            triangles += draw.type == gfx::PrimitiveType::TriangleList ? draw.primitiveCount : 0;
        EXPECT_GE(triangles, 4u) << c.name << ": visible, so the square is drawn";

        gfx::LockedRect locked;
        const gfx::Rect one{c.probeX, 239, c.probeX + 1, 240};
        device->backBuffer()->lockRect(&locked, &one, gfx::LockReadOnly);
        uint32_t restored = 0;
        std::memcpy(&restored, locked.bits, static_cast<size_t>(bytes));
        device->backBuffer()->unlockRect();
        EXPECT_NE(restored, pointColor) << c.name << ": the probe point is gone";
    }
    probe->release();
    device->release();
}

INSTANTIATE_TEST_SUITE_P(
    Probe, FlareProbeTest,
    ::testing::Values(ProbeCase{"centre, 32-bit", gfx::Format::X8R8G8B8, 0, 319},
                      ProbeCase{"centre, 16-bit", gfx::Format::R5G6B5, 0, 319},
                      ProbeCase{"off the right edge", gfx::Format::X8R8G8B8, 110, 639},
                      ProbeCase{"off the left edge", gfx::Format::X8R8G8B8, -110, 0}),
    [](const ::testing::TestParamInfo<ProbeCase>& param) { return std::to_string(param.index); });

}  // namespace
