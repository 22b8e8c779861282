/*
 * Tests what a show does at a given time t. A script is run through the timeline pass to fill a
 * demo with events; planFrame() then works out what is visible at t, and playFrame() also carries
 * out music, key switches and drawing through a FrameDrawing object. A recording version of that
 * object turns the calls into lines of text, so that a test can compare both their values and
 * their order. Some events change the demo when they are applied, so the frames of one test build
 * on each other.
 */
#include "TimelineTestSupport.h"

#include "platform/gfx/recording/RecordingDevice.h"
#include "timeline/FrameDrawing.h"
#include "timeline/FramePlan.h"
#include "timeline/Sequencer.h"
#include "timeline/Timing.h"
#include "timeline/TimelinePass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The %g format drops trailing zeros and keeps six significant digits, so the expected logs can
// say 100 or 0.5.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Writes down what a frame asked for, one line per call.
class RecordingDrawing : public FrameDrawing {
public:
    bool hasMusic(Demo&) override { return music; }
    bool musicPlaying(Demo&) override { return playing; }
    // Playing is set even when the music does not work, so that the result and the state can be
    // told apart.
    bool startMusic(Demo&, int32_t ticks) override
    {
        log.push_back("music from " + std::to_string(ticks));
        playing = true;
        return musicWorks;
    }
    // Takes 10 off the time shift, a round number that lets a test see when the new shift begins
    // to count.
    bool switchMusic(Demo& demo, const char* file) override
    {
        log.push_back(std::string("switch to ") + file);
        demo.timeShift -= 10.0;
        return musicWorks;
    }
    void renderIntoPicture(Demo&, Scene& scene, Picture& picture, double frame) override
    {
        log.push_back(std::string("render ") + scene.name + " into " + picture.name + " at " + number(frame));
    }
    void switchKeys(Scene& target, Scene& source) override
    {
        log.push_back("keys of " + label(source) + " to " + label(target));
    }
    void turnTexture(Scene& scene, const RotTextureEvent& event, double elapsed) override
    {
        log.push_back(std::string("turn ") + scene.name + " " + event.surfaceName + " by " + number(elapsed));
    }
    // The frame is stored on the scene because a later key switch reads it from the scene that
    // lends its keys. drawCrossfade() below leaves it alone.
    void drawScene(Demo&, Scene& scene, double frame) override
    {
        log.push_back(std::string("scene ") + scene.name + " at " + number(frame));
        scene.currentFrame = frame;
    }
    void drawCrossfade(Demo&, Scene& outgoing, double outgoingFrame, Scene& incoming, double incomingFrame,
                       int32_t amount) override
    {
        log.push_back(std::string("crossfade ") + outgoing.name + " at " + number(outgoingFrame) + " to " +
                      incoming.name + " at " + number(incomingFrame) + " amount " + std::to_string(amount));
    }
    // The rotations belong to this layer and are counted from zero. Only their angles are logged,
    // in the order in which they apply.
    void drawLayer(Demo&, const LayerDraw& layer, const LayerRotation* rotations) override
    {
        const LayerValues& v = layer.values;
        std::string line = std::string(layer.additive ? "add " : "show ") + layer.picture->name + " " +
                           number(v.centreX) + " " + number(v.centreY) + " " + number(v.width) + " " +
                           number(v.height) + " " + number(v.opacity);
        for (int32_t i = 0; i < layer.rotationCount; ++i)
            line += " turned " + number(rotations[i].angle);
        log.push_back(line);
    }
    void drawText(Demo&, const TextDraw& text) override
    {
        log.push_back(std::string("text ") + text.event->text + " " + number(text.values.leftX) + " " +
                      number(text.values.opacity));
    }
    void drawFade(Demo&, uint32_t color, double opacity) override
    {
        char line[64];
        std::snprintf(line, sizeof line, "fade %06x %g", color, opacity);
        log.push_back(line);
    }

    // The keys scene takes over the name of the scene whose keys it holds, so it has to be told
    // apart by its address.
    std::string label(const Scene& scene) const { return &scene == keysScene ? "(keys)" : scene.name; }

    std::vector<std::string> log;
    const Scene* keysScene = nullptr;
    bool music = false;
    bool playing = false;
    bool musicWorks = true;
};

// Keymaps and texts as the lists hold them: items with a name.
struct NamedItem : ListItem {
    explicit NamedItem(const char* itemName) : text(itemName) {}
    const char* name() const override { return text; }
    const char* text;
};

class SequencerTest : public ::testing::Test {
protected:
    // The text is a member so that it lives as long as the events made from it.
    void timeline(std::string_view script)
    {
        text = crlf(script);
        runTimelinePass(test.demo, text);
    }
    // The log starts afresh for each frame while the demo and the music state carry over, so the
    // order of calls in a test matters.
    std::vector<std::string> frame(double t)
    {
        drawing.keysScene = &test.demo.keysScene;
        drawing.log.clear();
        playFrame(test.demo, t, drawing);
        return drawing.log;
    }
    // Returns the one plan of the fixture; the next call overwrites it.
    FramePlan& plan(double t)
    {
        planFrame(test.demo, t, framePlan);
        return framePlan;
    }

    TestDemo test;
    RecordingDrawing drawing;
    FramePlan framePlan;
    std::string text;
};

using Log = std::vector<std::string>;

TEST_F(SequencerTest, TheLatestStartedPlaysceneIsShownAndEqualStartsGoToTheFirstWritten)
{
    test.addScene("a");
    test.addScene("b");
    test.addScene("c");
    // A scene's frame is its first frame plus the ticks since its start times its speed. For a at
    // tick 120 that is 10 + 20 x 0.5 = 20.
    timeline("playscene a 100 0.5 10\n"
             "playscene b 100 1\n"
             "playscene c 50 1\n");
    const struct {
        double t;
        const char* scene;
        double frame;
    } cases[] = {
        {50, "c", 0},     // only c has started
        {99.5, "c", 49.5},
        {100, "a", 10},   // a and b start together: a is written first
        {120, "a", 20},   // c was written later but started earlier
    };
    for (const auto& c : cases) {
        const FramePlan& p = plan(c.t);
        ASSERT_EQ(p.sceneDraw, SceneDraw::Single) << c.t;
        EXPECT_STREQ(p.currentScene->name, c.scene) << c.t;
        EXPECT_DOUBLE_EQ(p.currentFrame, c.frame) << c.t;
    }
}

TEST_F(SequencerTest, BeforeTheFirstPlaysceneOnlyTheRenderPassesRun)
{
    test.addScene("orb");
    test.addScene("a");
    test.addPicture("view");
    test.addPicture("mask");
    // The picture's scene follows the same sum: 4 + 10 x 0.5 = 9 at tick 10 and 4 + 50 x 0.5 = 29
    // at tick 50.
    timeline("renderinpic orb view 0 100 0.5 4\n"
             "showpic mask 0 100 0.5 0.5 1 1 1\n"
             "fadefrom 000000 0 100\n"
             "playscene a 50 1\n");
    gfx::RecordingDevice* device = gfx::RecordingDevice::create();
    test.demo.device = device;
    // The layer and the fade are already running at tick 10, but without a current scene neither
    // is drawn.
    EXPECT_EQ(frame(10), (Log{"render orb into view at 9"}));
    // The frame is still opened and closed on the device, although nothing is drawn between the
    // two calls.
    EXPECT_EQ(device->callNames(), (std::vector<std::string>{"beginScene", "endScene"}));
    EXPECT_EQ(frame(50), (Log{"render orb into view at 29", "scene a at 0", "show mask 0.5 0.5 1 1 1", "fade 000000 0.5"}));
    // The demo lets go of the device before it is released, so that it does not keep a pointer to
    // it.
    test.demo.device = nullptr;
    device->release();
}

TEST_F(SequencerTest, EventsWhoseResourcesAreNotLoadedAreSkipped)
{
    test.addScene("a");
    test.addPicture("pic");
    // Each line but the first names something that was not added, and the second playscene would
    // win from tick 10 if a missing scene were not passed over.
    timeline("playscene a 0 1\n"
             "playscene missing 10 1\n"
             "crossfade missing 20 40 1\n"
             "renderinpic missing pic 0 100 1\n"
             "renderinpic a nopic 0 100 1\n"
             "showpic nopic 0 100 0.5 0.5 1 1 1\n"
             "showtext \"hi\" nofont 0 100 0 0 0.1 1\n"
             "switchkeys missing 5\n"
             "flaresize missing 0 2\n"
             "rottexture missing Rock 0 100 1 1 1\n");
    EXPECT_EQ(frame(30), (Log{"scene a at 30"}));
    // Marking the setting as applied keeps it from being tried again in later frames.
    EXPECT_TRUE(static_cast<SceneSettingEvent*>(test.demo.sceneSettings.head)->applied)
        << "a setting for a missing scene is done with";
}

TEST_F(SequencerTest, PictureLayersMoveLinearlyAndAreDrawnUpToTheirEnd)
{
    test.addScene("s");
    test.addPicture("pic");
    test.addPicture("flash");
    // The first group of five values holds at the start and the second at the end. At tick 150 the
    // layer is halfway through 100 to 200, so each value is 0.5.
    timeline("playscene s 0 1\n"
             "showpic pic 100 200 0 0 0 0 0 1 1 1 1 1\n"
             "addpic flash 300 300 0.5 0.5 1 1 1 0 0 0 0 0\n");
    const struct {
        // The end tick still belongs to a layer, so it is drawn at 200 and gone at 200.5.
        double t;
        Log layers;
    } cases[] = {
        {99, {}},
        {100, {"show pic 0 0 0 0 0"}},
        {150, {"show pic 0.5 0.5 0.5 0.5 0.5"}},
        {200, {"show pic 1 1 1 1 1"}},
        {200.5, {}},
        {300, {"add flash 0.5 0.5 1 1 1"}},    // end equals start: the first group, once
        {300.5, {}},
    };
    for (const auto& c : cases) {
        Log log = frame(c.t);
        // The scene is drawn before the layers, so its line comes first and is dropped for the
        // comparison.
        log.erase(log.begin());    // the scene
        EXPECT_EQ(log, c.layers) << c.t;
    }
}

TEST_F(SequencerTest, RotationsOfALayerApplyOneAfterTheOther)
{
    test.addScene("s");
    test.addPicture("pic");
    test.addPicture("other");
    // At tick 50 the first rotation is halfway to 90 and gives 45. The last one starts and ends on
    // that tick and gives its first angle, 30; at tick 100 it is over. The rotation of the other
    // picture does not touch this layer.
    timeline("playscene s 0 1\n"
             "showpic pic 0 100 0.5 0.5 0.5 0.5 1\n"
             "rotatepic pic 0 100 0.5 0.5 0 90\n"
             "rotatepic other 0 100 0.5 0.5 0 45\n"
             "rotatepic pic 50 50 0.5 0.5 30 60\n");
    EXPECT_EQ(frame(50).at(1), "show pic 0.5 0.5 0.5 0.5 1 turned 45 turned 30");
    EXPECT_EQ(frame(100).at(1), "show pic 0.5 0.5 0.5 0.5 1 turned 90");
}

TEST_F(SequencerTest, LayersOfOnePictureShareItsRotationsInScriptOrder)
{
    test.addScene("s");
    test.addPicture("pic");
    test.addPicture("other");
    // Rotations are matched by picture and not by their place between the layers, so the first
    // addpic also turns by the lines written after it. Halfway through, a size growing from 0 to
    // 0.2 is 0.1 and the other picture's 45 degrees are 22.5.
    timeline("playscene s 0 1\n"
             "rotatepic other 0 100 0.5 0.5 0 45\n"
             "addpic pic 0 100 0.5 0.5 0 0 0 0.5 0.5 0.2 0.2 1\n"
             "rotatepic pic 0 100 0.5 0.5 10 10\n"
             "addpic other 0 100 0.5 0.5 0 0 0 0.5 0.5 0.2 0.2 1\n"
             "rotatepic pic 0 100 0.5 0.5 20 20\n"
             "addpic pic 0 100 0.5 0.5 0 0 0 0.5 0.5 0.2 0.2 1\n"
             "rotatepic pic 0 100 0.5 0.5 30 30\n");
    const Log log = frame(50);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log.at(1), "add pic 0.5 0.5 0.1 0.1 0.5 turned 10 turned 20 turned 30");
    EXPECT_EQ(log.at(2), "add other 0.5 0.5 0.1 0.1 0.5 turned 22.5");
    EXPECT_EQ(log.at(3), "add pic 0.5 0.5 0.1 0.1 0.5 turned 10 turned 20 turned 30");
}

// A script that repeats an addpic and a rotatepic of one picture thousands of times: the plan
// holds each running rotation once, however many layers turn by it.
TEST_F(SequencerTest, ManyLayersAndRotationsOfOnePicturePlanEachRotationOnce)
{
    test.addScene("s");
    test.addPicture("pic");
    timeline("playscene s 0 1\n"
             "repeat 3000 0\n"
             "addpic pic 0 100 0.5 0.5 0 0 0 0.5 0.5 0.2 0.2 1\n"
             "rotatepic pic 0 100 0.5 0.5 0 90\n"
             "endrepeat\n");
    const FramePlan& planned = plan(50);
    const size_t count = planned.layers.size();
    // A copy of the rotations for each layer would come to 3000 x 3000, nine million entries. Each
    // pass through the block makes one layer and one rotation, so the two counts must agree.
    ASSERT_GE(count, 3000u);
    EXPECT_EQ(planned.rotations.size(), count);
    for (const LayerDraw& layer : planned.layers) {
        // The layers share one range of rotations that begins at index 0, instead of having a
        // range each.
        ASSERT_EQ(layer.firstRotation, 0);
        ASSERT_EQ(layer.rotationCount, static_cast<int32_t>(count));
    }
    EXPECT_DOUBLE_EQ(planned.rotations.back().angle, 45.0);
}

TEST_F(SequencerTest, TheLatestStartedFadeDecidesTheFrame)
{
    test.addScene("s");
    // The lines are out of time order on purpose. At tick 155 the fade from 150 is halfway through
    // its ten ticks, and it wins over the one started at 0, which would still hold its level of 1.
    timeline("playscene s 0 1\n"
             "fadeto ffffff 150 160\n"
             "fadeto ffffff 0 85\n"
             "fadefrom 000000 200 420\n"
             "fadeto 808080 500 500 0.5\n");
    const struct {
        double t;
        const char* fade;
    } cases[] = {
        {0, "fade ffffff 0"},
        {42.5, "fade ffffff 0.5"},
        {120, "fade ffffff 1"},         // a fadeto holds its level after its end
        {155, "fade ffffff 0.5"},       // the later start wins over the earlier line
        {200, "fade 000000 1"},
        {310, "fade 000000 0.5"},
        {420, nullptr},                 // a fadefrom is gone at its end
        {500, "fade 808080 0.5"},       // end equals start: at its level at once
    };
    for (const auto& c : cases) {
        const Log log = frame(c.t);
        if (c.fade) {
            EXPECT_EQ(log.back(), c.fade) << c.t;
        } else {
            // The single line is the scene, so no fade was drawn.
            EXPECT_EQ(log.size(), 1u) << c.t;
        }
    }
}

TEST_F(SequencerTest, ACrossfadeBlendsIntoItsSceneAndKeepsItAfterItsEnd)
{
    test.addScene("a");
    test.addScene("b");
    test.addScene("c");
    // The incoming frame is 3 plus half the ticks since 100, so 28 at tick 150 and 53 at 200. The
    // amount is the progress times 255 with the fraction dropped: half gives 127.
    timeline("playscene a 0 1\n"
             "crossfade b 100 200 0.5 3\n"
             "crossfade c 0 10 1\n"          // starts with the playscene: never shown
             "playscene c 400 1\n");
    const struct {
        // The amount is not capped after the end: tick 300 is twice the length of the fade and
        // gives 510. The crossfade goes on being drawn until the playscene at 400 takes over.
        double t;
        const char* scene;
    } cases[] = {
        {5, "scene a at 5"},
        {100, "crossfade a at 100 to b at 3 amount 0"},
        {150, "crossfade a at 150 to b at 28 amount 127"},
        {200, "crossfade a at 200 to b at 53 amount 255"},
        {300, "crossfade a at 300 to b at 103 amount 510"},
        {400, "scene c at 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame(c.t).at(0), c.scene) << c.t;
}

TEST_F(SequencerTest, ASecondCrossfadeFadesOutOfTheFirstOnesScene)
{
    test.addScene("a");
    test.addScene("b");
    test.addScene("c");
    timeline("playscene a 0 1\n"
             "crossfade b 100 200 1\n"
             "crossfade c 300 400 2\n");
    // The outgoing scene b runs on by its own crossfade, 350 - 100 = 250, while c is at (350 -
    // 300) x 2 = 100.
    EXPECT_EQ(frame(350).at(0), "crossfade b at 250 to c at 100 amount 127");
}

TEST_F(SequencerTest, ACrossfadeWhoseEndEqualsItsStartIsOverAtOnce)
{
    test.addScene("a");
    test.addScene("b");
    // A length of zero cannot be divided by, so the amount jumps: 0 on the start tick itself and
    // 255 on the next.
    timeline("playscene a 0 1\ncrossfade b 100 100 1\n");
    EXPECT_EQ(frame(100).at(0), "crossfade a at 100 to b at 0 amount 0");
    EXPECT_EQ(frame(101).at(0), "crossfade a at 101 to b at 1 amount 255");
}

TEST_F(SequencerTest, SceneSettingsApplyOnceInScriptOrder)
{
    Scene& s = test.addScene("s");
    timeline("playscene s 0 1\n"
             "flaresize s 10 2\n"
             "hidetranspinfog s 10 0\n"
             "flaresize s 10 3\n"
             "slowflares s 20 1\n");
    // Tick 5 comes before the settings, so the scene still has its starting values.
    frame(5);
    EXPECT_EQ(s.flareSize, 1.0);
    EXPECT_TRUE(s.hideTransparentInFog);
    frame(10);
    EXPECT_EQ(s.flareSize, 3.0) << "the later line of the same tick is applied last";
    EXPECT_FALSE(s.hideTransparentInFog);
    EXPECT_FALSE(s.slowFlares);
    // A value set by hand between two frames would be overwritten if the settings of tick 10 were
    // applied a second time.
    s.flareSize = 7.0;
    frame(30);
    EXPECT_EQ(s.flareSize, 7.0) << "a setting is applied only once";
    EXPECT_TRUE(s.slowFlares);
}

TEST_F(SequencerTest, TexturesTurnWhileTheirEventRunsButNotAtItsEnd)
{
    test.addScene("s");
    timeline("playscene s 0 1\nrottexture s Rock 100 200 0 0.5 0\n");
    EXPECT_EQ(frame(99).size(), 1u);
    EXPECT_EQ(frame(150).at(0), "turn s Rock by 50");
    // At its end tick the event no longer turns the texture, whereas a picture layer is still
    // drawn at its own.
    EXPECT_EQ(frame(200).size(), 1u);
}

TEST_F(SequencerTest, AKeySwitchIsAppliedOnceToTheCurrentScene)
{
    test.addScene("walk");
    test.addScene("run");
    timeline("playscene walk 0 1\nswitchkeys run 50\n");
    // The keys are handed over before the scene is drawn, so the new keys count in the same frame.
    // The switch is due at 50 and is caught up at 60, the first frame after it.
    EXPECT_EQ(frame(60), (Log{"keys of run to walk", "scene walk at 60"}));
    EXPECT_EQ(frame(61), (Log{"scene walk at 61"}));
}

TEST_F(SequencerTest, AKeySwitchDuringACrossfadeHandsTheKeysOver)
{
    Scene& a = test.addScene("a");
    test.addScene("b");
    Scene& run = test.addScene("run");
    // The fraction shows how the offset is formed: it is cut to 42, not rounded to 43.
    run.currentFrame = 42.7;
    timeline("playscene a 0 1\n"
             "crossfade b 100 200 0.5 10\n"
             "switchkeys run 100\n");
    // base = 10 - 100 x 0.5 = -40: the keys scene copies b's keys, run lends its own, and b goes
    // on from the frame run was at.
    EXPECT_EQ(frame(150), (Log{"keys of b to (keys)", "keys of run to b", "crossfade a at 150 to b at 67 amount 127"}));
    EXPECT_STREQ(test.demo.keysScene.name, "b");
    EXPECT_EQ(test.demo.keysScene.currentFrame, -40.0);
    // The lender is remembered apart from the keys scene, which holds the copy of b's own keys.
    EXPECT_EQ(test.demo.keysSource, &run);
    EXPECT_EQ(static_cast<CrossfadeEvent*>(test.demo.crossfades.head)->frameOffset, 42);
    // The outgoing scene takes no part in the switch, and the recorded crossfade stores no frame
    // either.
    EXPECT_EQ(a.currentFrame, 0.0);
}

TEST_F(SequencerTest, AKeySwitchNamingTheIncomingSceneGivesItsOwnKeysBack)
{
    test.addScene("a");
    test.addScene("b");
    timeline("playscene a 0 1\n"
             "crossfade b 100 200 1 5\n"
             "switchkeys b 100\n");
    // The name is copied in by hand so that the keys scene seems to hold b's keys already, without
    // an earlier switch that would have recorded a lender.
    std::strcpy(test.demo.keysScene.name, "b");
    EXPECT_EQ(frame(120).at(0), "keys of (keys) to b");
    EXPECT_EQ(static_cast<CrossfadeEvent*>(test.demo.crossfades.head)->frameOffset, 5)
        << "with no scene lent before, the offset stays";
}

TEST_F(SequencerTest, TextsDrawTheirWordsOrALoadedText)
{
    test.addScene("s");
    auto* font = new NamedItem("font");
    auto* credits = new NamedItem("credits");
    test.demo.keymaps.append(font);
    test.demo.texts.append(credits);
    // Quoted words are drawn as they are and need no record. The name credits is looked up among
    // the loaded texts, and the line naming a missing text is dropped, which leaves two.
    timeline("playscene s 0 1\n"
             "showtext \"two words\" font 0 100 0 0 0.1 0 1 0 0.1 1\n"
             "showtext credits font 0 100 0.2 0 0.1 1\n"
             "showtext missing font 0 100 0.2 0 0.1 1\n");
    const FramePlan& p = plan(50);
    ASSERT_EQ(p.texts.size(), 2u);
    EXPECT_EQ(p.texts[0].keymap, font);
    EXPECT_EQ(p.texts[0].textRecord, nullptr);
    // Halfway through its 100 ticks the first text has moved from 0 to 0.5 across, and its opacity
    // has risen by the same share.
    EXPECT_DOUBLE_EQ(p.texts[0].values.leftX, 0.5);
    EXPECT_DOUBLE_EQ(p.texts[0].values.opacity, 0.5);
    EXPECT_EQ(p.texts[1].textRecord, credits);
}

TEST_F(SequencerTest, TheMusicStartsOnceAtThePositionOfTheShow)
{
    test.addScene("s");
    timeline("playmusic 0\nplayscene s 0 1\n");
    drawing.music = true;
    // The position is the show time cut to whole ticks, 400.7 to 400, and the call comes before
    // the drawing.
    EXPECT_EQ(frame(400.7).at(0), "music from 400");
    EXPECT_EQ(frame(401).at(0), "scene s at 401");
}

TEST_F(SequencerTest, SwitchmusicWithoutMusicIsIgnored)
{
    test.addScene("s");
    timeline("playscene s 0 1\nswitchmusic 10 data\\b.mp3\n");
    // The recorder has no music by default, so the switch is passed over and the time shift stays
    // as it was.
    EXPECT_EQ(frame(20), (Log{"scene s at 20"}));
    EXPECT_EQ(test.demo.timeShift, 0.0);
}

TEST_F(SequencerTest, AMusicSwitchLowersTheTimeShiftAndIsDoneOnce)
{
    test.addScene("s");
    timeline("playscene s 0 1\nswitchmusic 10 data\\b.mp3\n");
    drawing.music = true;
    EXPECT_EQ(frame(20), (Log{"switch to data\\b.mp3", "scene s at 20"})) << "t is not recomputed in the frame";
    EXPECT_EQ(test.demo.timeShift, -10.0);
    // The same t now gives frame 30, because the shift is subtracted: 20 - (-10) = 30.
    EXPECT_EQ(frame(20), (Log{"scene s at 30"}));
}

TEST_F(SequencerTest, TheExitTickEndsTheShowWithoutDrawing)
{
    test.addScene("s");
    timeline("playscene s 0 1\nfadeto 000000 0 200\nexit 100\n");
    // Just before the exit tick the frame still draws its scene and its fade.
    EXPECT_EQ(frame(99.9).size(), 2u);
    // The statement runs in a child process, so the test itself goes on after the exit.
    EXPECT_EXIT(frame(100), testing::ExitedWithCode(1), "");
}

TEST_F(SequencerTest, MusicThatCannotBePlayedEndsTheShow)
{
    test.addScene("s");
    timeline("playmusic 0\nplayscene s 0 1\n");
    drawing.music = true;
    drawing.musicWorks = false;
    // The last argument is matched against what the child process wrote to its error output.
    EXPECT_EXIT(frame(1), testing::ExitedWithCode(1), "the music cannot be played");
}

TEST(TimingTest, FadeOpacity)
{
    // A fadeto rises to its level and holds it, while a fadefrom falls and stops at its end tick.
    // A fadefrom whose end is not after its start does not fade even on its first tick, which also
    // avoids a division by zero.
    const struct {
        FadeEventDirection direction;
        int32_t start, end;
        double level, t;
        bool fades;
        double opacity;
    } cases[] = {
        {FadeTo, 0, 85, 1.0, 0.0, true, 0.0},       {FadeTo, 0, 85, 1.0, 42.5, true, 0.5},
        {FadeTo, 0, 85, 1.0, 1000.0, true, 1.0},    {FadeTo, 0, 0, 0.5, 0.0, true, 0.5},
        {FadeFrom, 0, 220, 1.0, 0.0, true, 1.0},    {FadeFrom, 0, 220, 1.0, 110.0, true, 0.5},
        {FadeFrom, 0, 220, 1.0, 220.0, false, 0.0}, {FadeFrom, 5, 5, 1.0, 5.0, false, 0.0},
        {FadeFrom, 10, 0, 1.0, 10.0, false, 0.0},
    };
    for (const auto& c : cases) {
        FadeEvent event;
        event.direction = c.direction;
        event.start = c.start;
        event.end = c.end;
        event.level = c.level;
        // An opacity of -1 matches no expected value, so a call that reports a fade without
        // writing the opacity is noticed.
        double opacity = -1.0;
        EXPECT_EQ(fadeOpacity(event, c.t, &opacity), c.fades) << c.start << ".." << c.end << " at " << c.t;
        if (c.fades) {
            EXPECT_DOUBLE_EQ(opacity, c.opacity) << c.start << ".." << c.end << " at " << c.t;
        }
    }
}

TEST(TimingTest, TruncationHoldsTo32Bits)
{
    // The fraction is cut towards zero for both signs. Values outside the range stop at its ends
    // and a NaN gives 0, since a plain cast of such values to an integer is undefined in C++.
    EXPECT_EQ(truncateToInt32(2.9), 2);
    EXPECT_EQ(truncateToInt32(-2.9), -2);
    EXPECT_EQ(truncateToInt32(1e300), 2147483647);
    EXPECT_EQ(truncateToInt32(-1e300), -2147483647 - 1);
    EXPECT_EQ(truncateToInt32(std::nan("")), 0);
}

}  // namespace
