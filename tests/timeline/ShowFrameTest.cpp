// Frames of the show drawn through its real drawing modules onto a recording device: the
// sequencer's decisions reach the scene renderer, the crossfader, render-in-picture, the picture
// layers and the fader.

#include "TimelineTestSupport.h"

#include "music/MusicPlayer.h"
#include "pipeline/VertexBatch.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "timeline/FrameDrawing.h"
#include "timeline/LoadCommands.h"
#include "timeline/TimelinePass.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t width = 640;
constexpr int32_t height = 480;

// Each test gets its own recording device, two shared vertex batches and a demo wired to them.
// Tests add scenes and pictures, run a script with timeline, then draw one frame and read back
// what the device recorded.
class ShowFrameTest : public ::testing::Test {
protected:
    ShowFrameTest() : device(gfx::RecordingDevice::create(width, height))
    {
        primary.capacity = VertexBatch::standardCapacity;
        lines.capacity = VertexBatch::standardCapacity;
        primary.create(device);
        lines.create(device);
        Demo& demo = test.demo;
        demo.device = device;
        demo.screenWidth = width;
        demo.screenHeight = height;
        demo.primaryBatch = &primary;
        demo.lineBatch = &lines;
        demo.depthFormat = gfx::Format::D24S8;
        // This comes last because setUpFader gets all it works from through the demo, so the
        // device, screen size and batches must already be in place.
        commands.setUpFader(demo);
    }

    ~ShowFrameTest() override
    {
        // The body runs before the members are destroyed, so the demo's lists can still be walked
        // here. Everything made from the device is released first and the device itself last.
        Demo& demo = test.demo;
        for (Picture* picture = demo.pictures.head; picture; picture = picture->next) {
            if (picture->texture)
                picture->texture->release();
        }
        // The casts give the braced list one element type, which the range loop needs. Tests that
        // never set up the crossfader or a created picture leave some of these null, hence the
        // check.
        for (gfx::Resource* resource : {static_cast<gfx::Resource*>(demo.crossfader.texture),
                                        static_cast<gfx::Resource*>(demo.crossfader.depthSurface),
                                        static_cast<gfx::Resource*>(demo.renderTargetDepth)}) {
            if (resource)
                resource->release();
        }
        // A picture made by createPic is also linked in demo.pictures, so it may be deleted only
        // after the walk above has read its texture and next pointers.
        delete createdPicture;
        delete demo.music;   // a music that failed to load stays the show's until the show goes
        primary.release();
        lines.release();
        device->release();
    }

    // Puts the fixture's device, batches and viewport into a scene added to the demo. The fog
    // colour is a recognisable value that a test can look for in the recorded clear call.
    Scene& addScene(const char* name)
    {
        Scene& scene = test.addScene(name);
        scene.device = device;
        scene.primaryBatch = &primary;
        scene.lineBatch = &lines;
        scene.viewportWidth = width;
        scene.viewportHeight = height;
        scene.fogColor = 0x102030;
        return scene;
    }

    // Scripts in the tests are written with bare newlines and converted here. The result is kept
    // in a member, so it outlives the call.
    void timeline(std::string_view script)
    {
        text = crlf(script);
        runTimelinePass(test.demo, text);
    }

    gfx::RecordingDevice* device;
    VertexBatch primary;
    VertexBatch lines;
    TestDemo test;
    ShowLoadCommands commands;
    Picture* createdPicture = nullptr;     // made by createpic, owned by nobody else here
    std::string text;
};

TEST_F(ShowFrameTest, ASceneWithALayerAndAFade)
{
    addScene("s");
    Picture& picture = test.addPicture("pic");
    picture.device = device;
    picture.batch = &primary;
    picture.screenWidth = width;
    picture.screenHeight = height;
    // The layer's draw is recognised by its texture's recording id, so the picture needs a real
    // texture on this device.
    ASSERT_FALSE(gfx::failed(device->createTexture(8, 8, 1, gfx::UsageNone, gfx::Format::A8R8G8B8,
                                                   gfx::Pool::Managed, &picture.texture)));
    timeline("playscene s 0 1\n"
             "showpic pic 0 100 0.5 0.5 1 1 1\n"
             "fadeto ff0000 0 100\n");
    // Calls recorded during set-up are dropped, so the first and last names and the counts below
    // belong to this frame alone.
    device->clearLog();
    playShowFrame(test.demo, 50.0);

    const auto names = device->callNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "beginScene");
    EXPECT_EQ(names.back(), "endScene");
    const auto clears = device->findCalls("clear");
    ASSERT_EQ(clears.size(), 1u) << "the scene clears the screen to its fog colour";
    EXPECT_EQ(clears[0]->args.at(1), 0x102030);

    const auto& draws = device->draws();
    ASSERT_EQ(draws.size(), 2u) << "the layer, then the fade";
    EXPECT_EQ(draws[0].textures[0], gfx::recordingId(picture.texture));
    EXPECT_EQ(draws[0].vertices.size(), 6u);
    // Texture id 0 means that nothing is bound in the first slot: the fade is drawn as plain
    // colour.
    EXPECT_EQ(draws[1].textures[0], 0u);
    ASSERT_FALSE(draws[1].vertices.empty());
    // Tick 50 of a fade over 0 to 100 gives half opacity: 255 * 0.5 is 127.5, expected as alpha
    // 0x80 above the red ff0000.
    EXPECT_EQ(draws[1].vertices[0].diffuse, 0x80FF0000u) << "half-way through a fade to red";
    EXPECT_TRUE(draws[1].insideScene);
}

TEST_F(ShowFrameTest, ACrossfadeDrawsTheOutgoingSceneIntoItsTexture)
{
    addScene("a");
    addScene("b");
    timeline("playscene a 0 1\ncrossfade b 100 200 1\n");
    std::string why;
    ASSERT_TRUE(commands.setUpCrossfader(test.demo, why)) << why;
    ASSERT_NE(test.demo.crossfader.texture, nullptr);
    device->clearLog();
    // Tick 150 is the middle of the crossfade from 100 to 200, so both the outgoing and the
    // incoming scene have to be drawn.
    playShowFrame(test.demo, 150.0);

    EXPECT_EQ(device->countCalls("clear"), 2u) << "both scenes are drawn";
    EXPECT_GE(device->countCalls("setRenderTarget"), 2u);
    ASSERT_FALSE(device->draws().empty());
    // The texture holding the outgoing scene is drawn last, over the incoming one.
    EXPECT_EQ(device->draws().back().textures[0], gfx::recordingId(test.demo.crossfader.texture));
}

TEST_F(ShowFrameTest, ARenderInPicturePassDrawsIntoACreatedPicture)
{
    Scene& scene = addScene("orb");
    std::string why;
    ASSERT_TRUE(commands.createPic(test.demo, "view", why)) << why;
    Picture* view = findPictureByName(test.demo.pictures, "view");
    ASSERT_NE(view, nullptr);
    // Handing the picture to the fixture makes the destructor delete it after releasing its
    // texture.
    createdPicture = view;
    ASSERT_NE(test.demo.renderTargetDepth, nullptr);
    // The same scene is used twice in one frame, first for the picture and then for the screen. A
    // viewport left at the picture's size would spoil the second drawing.
    timeline("renderinpic orb view 0 100 1\nplayscene orb 0 1\n");
    device->clearLog();
    playShowFrame(test.demo, 10.0);

    EXPECT_EQ(device->countCalls("clear"), 2u) << "the pass into the picture, then the screen";
    EXPECT_GE(device->countCalls("setRenderTarget"), 2u);
    EXPECT_EQ(scene.viewportWidth, width) << "the pass gives the scene its viewport back";
    EXPECT_EQ(scene.viewportHeight, height);
}

TEST_F(ShowFrameTest, CreatepicFallsBackToAPlainTextureWhenRenderTargetsCannotBeMade)
{
    // The failure is switched on after the constructor has run, so it affects createPic but not
    // the fixture's own set-up.
    device->settings().failRenderTargetTextures = true;
    std::string why;
    ASSERT_TRUE(commands.createPic(test.demo, "view", why)) << why;
    createdPicture = findPictureByName(test.demo.pictures, "view");
    ASSERT_NE(createdPicture, nullptr);
    EXPECT_NE(createdPicture->texture, nullptr);
    // The command still succeeds without a render target; copyFallback is how the demo remembers
    // that the picture has a plain texture.
    EXPECT_TRUE(test.demo.copyFallback);
}

TEST_F(ShowFrameTest, CreatepicWithoutItsDepthSurfaceFails)
{
    device->settings().failDepthStencilSurfaces = true;
    std::string why;
    EXPECT_FALSE(commands.createPic(test.demo, "view", why));
    EXPECT_EQ(why, "cannot make the depth surface for picture \"view\"");
}

TEST_F(ShowFrameTest, MusicThatCannotBeFoundFailsNamingTheFile)
{
    std::string why;
    EXPECT_FALSE(commands.loadStream(test.demo, "no\\such\\music.mp3", why));
    EXPECT_EQ(why, "no\\such\\music.mp3: no such file");
    // The same string is passed again, so the second message must replace the first and not be
    // added to it.
    EXPECT_FALSE(commands.loadMod(test.demo, "no\\such\\music.xm", why));
    EXPECT_EQ(why, "no\\such\\music.xm: no such file");
}

}  // namespace
