// LightWave scenes converted: every item placed by LightWave's own rules (its parent's motion,
// its pivot, its keys' spline) and written as keys in world space that the player follows. The
// same scene written as LWSC 1 and as LWSC 3 gives the same places; envelopes become one value
// and a warning.

#include "ConvertTestSupport.h"
#include "scene/LightWaveFiles.h"
#include "scene/Motion.h"
#include "scene/SceneReader.h"
#include "tools/ToolTestSupport.h"
#include "tools/convert/LightWaveScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using converttest::convert;
using tooltest::InFolder;

// A null at (0, 0, 5) turning its heading from 0 to 90 degrees in a straight line over frames 0
// to 10, pivoted at (0, 0, 1); a child object one unit along the null's x axis; and a light whose
// intensity is an envelope rising from 0.5.
const std::string lightWave5Scene =
    "LWSC\n1\n\nFirstFrame 0\nLastFrame 10\nFrameStep 1\n\n"
    "AddNullObject Spinner\nShowObject 6 7\nObjectMotion (unnamed)\n  9\n  2\n"
    "  0 0 5 0 0 0 1 1 1\n  0 0 0 0 0\n  0 0 5 90 0 0 1 1 1\n  10 1 0 0 0\nEndBehavior 1\n"
    "PivotPoint 0 0 1\n\n"
    "LoadObject data\\square.lwo\nShowObject 6 7\nObjectMotion (unnamed)\n  9\n  1\n"
    "  1 0 0 0 0 0 1 1 1\n  0 0 0 0 0\nEndBehavior 1\nParentObject 1\n\n"
    "AmbientColor 255 255 255\nAmbIntensity 0.25\n\n"
    "AddLight\nLightName Lamp\nShowLight 0 7\nLightMotion (unnamed)\n  9\n  1\n"
    "  0 2 0 0 0 0 1 1 1\n  0 0 0 0 0\nEndBehavior 1\nLightColor 255 255 255\n"
    "LgtIntensity (envelope)\n  1\n  2\n  0.5\n  0 0 0 0 0\n  1\n  10 0 0 0 0\nEndBehavior 1\n"
    "LightType 1\nShadowType 1\n\n"
    "ShowCamera 1 7\nCameraMotion (unnamed)\n  9\n  1\n  0 0 -5 0 0 0 1 1 1\n  0 0 0 0 0\nEndBehavior 1\n"
    "ZoomFactor 3.2\n\nFogType 0\n";

// The same scene as LightWave 6 writes it: channels of envelopes keyed in seconds (30 frames
// each), the parent named by its item number.
std::string channels(const std::vector<std::string>& keys)
{
    std::string text = "NumChannels 9\n";
    const char* rest[9] = {"0", "0", "0", "0", "0", "0", "1", "1", "1"};
    for (int c = 0; c < 9; ++c) {
        text += "Channel " + std::to_string(c) + "\n{ Envelope\n";
        const bool keyed = c < static_cast<int>(keys.size()) && !keys[static_cast<size_t>(c)].empty();
        text += keyed ? keys[static_cast<size_t>(c)] : std::string("  1\n  Key ") + rest[c] + " 0 0 0 0 0 0 0 0\n";
        text += "  Behaviors 1 1\n}\n";
    }
    return text;
}

const std::string lightWave6Scene =
    "LWSC\n3\n\nFirstFrame 0\nLastFrame 10\nFrameStep 1\nFramesPerSecond 30\n\n"
    "AddNullObject Spinner\nShowObject 6 7\nObjectMotion\n" +
    channels({"", "", "  1\n  Key 5 0 0 0 0 0 0 0 0\n",
              "  2\n  Key 0 0 0 0 0 0 0 0 0\n  Key 1.5707963 0.33333333 3 0 0 0 0 0 0\n"}) +
    "PivotPosition 0 0 1\n\n"
    "LoadObjectLayer 1 data\\square.lwo\nShowObject 6 7\nObjectMotion\n" +
    channels({"  1\n  Key 1 0 0 0 0 0 0 0 0\n"}) + "ParentItem 10000000\n\n"
    "AmbientColor 1 1 1\nAmbientIntensity 0.25\n\n"
    "AddLight\nLightName Lamp\nShowLight 0 7\nLightMotion\n" + channels({"", "  1\n  Key 2 0 0 0 0 0 0 0 0\n"}) +
    "LightColor 1 1 1\nLightIntensity (envelope)\n{ Envelope\n  2\n  Key 0.5 0 0 0 0 0 0 0 0\n"
    "  Key 1 0.33333333 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\nLightType 1\n\n"
    "AddCamera\nCameraName Camera\nShowCamera 1 7\nCameraMotion\n" + channels({"", "", "  1\n  Key -5 0 0 0 0 0 0 0 0\n"}) +
    "ZoomFactor 3.2\n";

TEST(LightWaveScene, ParentsPivotsAndSplinesAreBakedIntoWorldKeys)
{
    for (const auto& [version, text] : {std::pair{"LWSC 1", lightWave5Scene}, std::pair{"LWSC 3", lightWave6Scene}}) {
        tooltest::TempFolder folder;
        std::filesystem::create_directories(folder.path() / "data");
        tooltest::writeFile(folder.file("data/square.lwo"), lwtest::simpleObject({}));
        tooltest::writeFile(folder.file("old.lws"), text);
        InFolder inside(folder.path());
        const converttest::Conversion result = convert("old.lws", "data/new.lws");
        ASSERT_EQ(result.status, 0) << version << ": " << ::testing::PrintToString(result.lines);
        EXPECT_EQ(result.lines, std::vector<std::string>{"sarvelin-convert: warning: light Lamp: LgtIntensity is an "
                                                         "envelope: the player holds one value, its value at frame "
                                                         "0, 0.500000"})
            << version;

        Scene scene;
        std::string failure;
        ASSERT_TRUE(readScene(scene, "data\\new.lws", &failure)) << version << ": " << failure;
        ASSERT_NE(scene.plainGroup.head, nullptr) << version;
        SceneObject& child = *scene.plainGroup.head;
        EXPECT_EQ(scene.plainGroup.head->next, nullptr) << version << ": the null is drawn";
        for (int frame : {0, 5, 10}) {
            evaluateMotion(child, frame);
            // The null turns about its pivot, one unit in front of its origin: the pivot stays at
            // (0, 0, 5) and the child sits one unit along the null's turning x axis from it.
            const double heading = 9.0 * frame * M_PI / 180.0;
            const double expected[3] = {std::cos(heading), 0.0, 5.0 - std::sin(heading)};
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(child.position[axis], 100.0 * expected[axis], 0.01)
                    << version << ", frame " << frame << ", axis " << axis;
            EXPECT_NEAR(child.rotation[1], 9.0 * frame, 1e-4) << version << ", frame " << frame << ": heading";
        }
        ASSERT_NE(scene.lights.head, nullptr) << version;
        EXPECT_NEAR(scene.lights.head->color[0], 0.5, 1e-9) << version;
        evaluateMotion(*scene.lights.head, 0);
        EXPECT_NEAR(scene.lights.head->position[1], 200.0, 1e-9) << version;
        evaluateMotion(scene.camera, 0);
        EXPECT_NEAR(scene.camera.position[2], -500.0, 1e-9) << version;
    }
}

// Between keys LightWave follows a Kochanek-Bartels spline; a frame between the keys of a plain
// TCB motion lands on it, not on the player's own curve through the keys.
TEST(LightWaveScene, MotionBetweenKeysFollowsLightWavesSpline)
{
    tooltest::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "data");
    tooltest::writeFile(folder.file("data/square.lwo"), lwtest::simpleObject({}));
    // x: 0 at frame 0, 10 at frame 10, 0 at frame 20, tension 0.5 at the middle key.
    tooltest::writeFile(folder.file("old.lws"),
                        "LWSC\n1\n\nLastFrame 20\n\nLoadObject data\\square.lwo\nObjectMotion (unnamed)\n  9\n  3\n"
                        "  0 0 0 0 0 0 1 1 1\n  0 0 0 0 0\n  10 0 0 0 0 0 1 1 1\n  10 0 0.5 0 0\n"
                        "  0 0 0 0 0 0 1 1 1\n  20 0 0 0 0\nEndBehavior 1\n\nAmbientColor 255 255 255\n"
                        "AmbIntensity 0.25\n\nAddLight\nLightMotion (unnamed)\n  9\n  1\n  0 0 0 0 0 0 1 1 1\n"
                        "  0 0 0 0 0\nLightColor 255 255 255\nLgtIntensity 1\nShadowType 1\n\nShowCamera 1 7\n"
                        "CameraMotion (unnamed)\n  9\n  1\n  0 0 -5 0 0 0 1 1 1\n  0 0 0 0 0\nZoomFactor 3.2\n"
                        "FogType 0\n");
    InFolder inside(folder.path());
    ASSERT_EQ(convert("old.lws", "data/new.lws").status, 0);
    Scene scene;
    std::string failure;
    ASSERT_TRUE(readScene(scene, "data\\new.lws", &failure)) << failure;
    SceneObject& object = *scene.plainGroup.head;
    // Frame 5: t = 0.5 in the first segment. The first key's outgoing tangent is 10 (no key
    // before it); the middle key's incoming one is (1 - 0.5) x ((0 - 10) x 10 / 20 + 10 x 10 / 20) = 0.
    // Hermite at 0.5: 0.5 x 0 + 0.5 x 10 + 0.125 x 10 - 0.125 x 0 = 6.25.
    evaluateMotion(object, 5);
    EXPECT_NEAR(object.position[0], 625.0, 1e-6);
    evaluateMotion(object, 10);
    EXPECT_NEAR(object.position[0], 1000.0, 1e-9);
}

// Numbers far beyond any count, shape or index the reader takes (found by fuzzing: the count was
// converted to an int out of range) are refused with the count they hold, or ignored.
TEST(LightWaveScene, WildNumbersAreRefusedOrIgnoredNeverConvertedOutOfRange)
{
    const std::string motion = "AddNullObject N\nObjectMotion (unnamed)\n";
    const std::string still = "  9\n  1\n  0 0 0 0 0 0 1 1 1\n  0 0 0 0 0\n";
    const struct {
        std::string scene;
        std::string reason;     // empty: the scene bakes
    } cases[] = {
        {"LWSC\n1\n" + motion + "  9\n  5.5e77\n", "a motion has 9 channels and 2147483647 keys"},
        {"LWSC\n1\n" + motion + "  -1e300\n  1\n", "a motion has -2147483648 channels and 1 keys"},
        {"LWSC\n1e300\nLastFrame 1e300\n" + motion + still, ""},
        {"LWSC\n1\nLastFrame -1e300\n" + motion + still + "ParentObject -1e300\n", ""},
        {"LWSC\n1\n" + motion + still + "ParentObject 1e300\n", ""},
        {"LWSC\n1\nAddLight\nLightMotion (unnamed)\n" + still + "LightType 1e40\n", ""},
        {"LWSC\n2\n" + motion + "  1\n  1\n  1 0 1e300 0 0 0\n", ""},
    };
    for (const auto& c : cases) {
        lightwave::Scene scene = newBakedScene();
        Warnings warnings(nullptr, true);
        std::string reason;
        const bool baked = bakeLightWaveScene(c.scene, "in.lws", "out.lws", ObjectFormat::Lwo2, scene, warnings, reason);
        EXPECT_EQ(baked, c.reason.empty()) << c.scene << reason;
        EXPECT_EQ(reason, c.reason) << c.scene;
    }
}

}  // namespace
