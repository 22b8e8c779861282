/*
 * Turns scene descriptions into LightWave scene text, loads that text with the program's own
 * reader and compares what arrives with what was described. SceneFiles puts the object files on
 * disk, twoObjectsThreeLights describes a scene that names them, and each test writes its text
 * into the same data folder. The objects must exist and InFolder must be in place before readScene
 * runs, because the scene and its objects are named by relative paths with backslashes.
 */
#include "lightwave/LwsWriter.h"

#include "lightwave/LwobWriter.h"
#include "scene/SceneReader.h"
#include "tools/ToolTestSupport.h"
#include "tools/showmaker/Shapes.h"

#include <gtest/gtest.h>

namespace {

using namespace showmaker;
using namespace tooltest;

// Gives each axis a different value, so swapped axes or a lost sign show up: x = 2 becomes the
// position (2, 4, -2). Pitch is half the heading, which keeps the two apart whenever the heading
// is not zero.
lightwave::Key keyAt(int frame, double x, double heading = 0.0)
{
    lightwave::Key key;
    key.frame = frame;
    key.position = {x, 2.0 * x, -x};
    key.heading = heading;
    key.pitch = heading / 2;
    return key;
}

// A folder with a plain and a transparent outlined object in data/.
struct SceneFiles {
    TempFolder folder;
    SceneFiles()
    {
        std::filesystem::create_directory(folder.path() / "data");
        lightwave::Surface plain;
        plain.name = "Plain";
        lightwave::Surface glow = plain;
        glow.name = "Glow";
        // Outline and transparency together are what brings this object into
        // transparentOutlinedGroup; the plain surface has neither and lands in plainGroup.
        glow.outline = true;
        glow.transparency = 100;
        writeFile(folder.file("data/plain.lwo"), lightwave::writeLwob(meshObject(box({1.0, 1.0, 1.0}), plain)));
        writeFile(folder.file("data/glow.lwo"), lightwave::writeLwob(meshObject(sphere(1.0, 6, 4), glow)));
    }
};

lightwave::Scene twoObjectsThreeLights()
{
    lightwave::Scene d;
    d.lastFrame = 900;
    // One file is listed twice, so the reader has to make an object for each entry, not for each
    // file. The differing key counts, 3 and 1, tell the two plain objects apart after loading.
    d.objects = {{"data\\plain.lwo", {keyAt(0, 1.0), keyAt(300, 2.0), keyAt(900, 3.0)}},
                 {"data\\glow.lwo", {keyAt(0, 0.0)}},
                 {"data\\plain.lwo", {keyAt(10, -1.0)}}};
    d.ambient = {255, 0, 51};
    d.ambientIntensity = 0.5;
    // Keeps the defaults for everything but its motion, which shows what the reader makes of a
    // light without range or flare.
    lightwave::LightItem plainLight;
    plainLight.motion = {keyAt(0, 5.0)};
    lightwave::LightItem ranged;
    ranged.motion = {keyAt(0, 1.0), keyAt(100, 9.0)};
    ranged.color = {255, 128, 0};
    ranged.intensity = 2.0;
    ranged.range = 12.5;
    ranged.flare = 0.5;
    lightwave::LightItem flaring;
    flaring.motion = {keyAt(0, -3.0, 90.0)};
    flaring.flare = 1.0;
    d.lights = {plainLight, ranged, flaring};
    d.camera = {keyAt(0, 0.0, 10.0), keyAt(450, 4.0, 20.0), keyAt(900, 8.0, 30.0)};
    d.zoomFactor = 2.5;
    d.fogDistance = 60.0;
    d.fogColor = {1, 2, 3};
    return d;
}

TEST(LwsWriter, OurReaderLoadsObjectsLightsFlaresCameraAndFog)
{
    SceneFiles files;
    writeFile(files.folder.file("data/scene.lws"), lightwave::writeLws(twoObjectsThreeLights()));
    // Declared after files and therefore destroyed before it, so the folder is no longer in use
    // here when files goes away.
    InFolder inside(files.folder.path());

    Scene scene;
    std::string failure;
    ASSERT_TRUE(readScene(scene, "data\\scene.lws", &failure)) << failure;
    EXPECT_EQ(scene.lastFrame, 900);
    // The lights with flare 0.5 and 1.0 add one flare object each; the light that leaves flare at
    // its default adds none.
    EXPECT_EQ(scene.plainGroup.count(), 2 + 2) << "two plain objects, then two flares";
    EXPECT_EQ(scene.transparentOutlinedGroup.count(), 1);
    EXPECT_EQ(scene.smoothGroup.count(), 0);
    EXPECT_EQ(scene.lights.count(), 3);

    const SceneObject* first = scene.plainGroup.head;
    ASSERT_EQ(first->keyCount, 3);
    EXPECT_DOUBLE_EQ(first->keys[1].frame, 300.0);
    EXPECT_DOUBLE_EQ(first->keys[1].x, 2.0);
    EXPECT_DOUBLE_EQ(first->keys[1].y, 4.0);
    EXPECT_DOUBLE_EQ(first->keys[1].z, -2.0);
    EXPECT_EQ(first->next->keyCount, 1);
    EXPECT_EQ(first->next->next->kind(), 1) << "the flares follow the plain objects";

    // Each ambient channel is scaled to 0..1 and multiplied by the intensity: 255 / 255 * 0.5 =
    // 0.5 and 51 / 255 * 0.5 = 0.1.
    EXPECT_NEAR(scene.ambientColor[0], 0.5, 1e-9);
    EXPECT_NEAR(scene.ambientColor[2], 0.1, 1e-9);
    const SceneLight* plainLight = scene.lights.head;
    const SceneLight* ranged = plainLight->next;
    EXPECT_EQ(plainLight->range, 0.0) << "no falloff";
    // Light range and fog distance come back a hundred times larger, 12.5 as 1250 and 60 as 6000,
    // while the key positions above keep their values.
    EXPECT_DOUBLE_EQ(ranged->range, 1250.0);
    EXPECT_EQ(ranged->keyCount, 2);
    // The intensity is multiplied into the colour, so a channel may exceed 1: 255 / 255 * 2.0 =
    // 2.0.
    EXPECT_NEAR(ranged->color[0], 2.0, 1e-9);
    EXPECT_NEAR(ranged->color[1], 2.0 * 128 / 255, 1e-9);

    EXPECT_EQ(scene.camera.keyCount, 3);
    EXPECT_DOUBLE_EQ(scene.camera.keys[2].heading, 30.0);
    EXPECT_DOUBLE_EQ(scene.zoomFactor, 2.5);
    EXPECT_DOUBLE_EQ(scene.fogDistance, 6000.0);
    EXPECT_EQ(scene.fogColor, 0x010203);
}

TEST(LwsWriter, ASceneWithoutFogObjectsOrFlaresStillHoldsEveryKeywordTheWalkNeeds)
{
    SceneFiles files;
    lightwave::Scene d;
    d.lastFrame = 100;
    d.lights = {lightwave::LightItem{}};
    d.lights[0].motion = {keyAt(0, 0.0)};
    d.camera = {keyAt(0, 0.0)};
    writeFile(files.folder.file("data/black.lws"), lightwave::writeLws(d));
    InFolder inside(files.folder.path());

    Scene scene;
    std::string failure;
    ASSERT_TRUE(readScene(scene, "data\\black.lws", &failure)) << failure;
    // Flares count as objects in these groups too, so the single light must not bring one along.
    for (ObjectGroup* group : scene.groups())
        EXPECT_EQ(group->count(), 0);
    EXPECT_EQ(scene.lights.count(), 1);
    EXPECT_EQ(scene.fogDistance, 0.0);
    EXPECT_EQ(scene.camera.keyCount, 1);
}

TEST(LwsWriter, BothNumberStylesReadBackAsTheSameScene)
{
    struct Case {
        const char* name;
        lightwave::NumberStyle numbers;
        // Visible in the second number of a key's second line: "300 1" with linear keys, "300 0"
        // without.
        bool linearKeys;
        std::vector<std::string> lines;     // lines the text must hold
    };
    const Case cases[] = {
        {"six decimals", lightwave::NumberStyle::SixDecimals, false,
         {"  2.000000 4.000000 -2.000000 0.000000 0.000000 0.000000 1.000000 1.000000 1.000000",
          "  300 0 0.000000 0.000000 0.000000", "AmbientColor 255 0 51", "FogMaxDist 60.000000"}},
        {"shortest, linear keys", lightwave::NumberStyle::Shortest, true,
         {"  2 4 -2 0 0 0 1 1 1", "  300 1 0 0 0", "AmbientColor 255 0 51", "FogMaxDist 60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFiles files;
        lightwave::Scene description = twoObjectsThreeLights();
        description.numbers = c.numbers;
        description.linearKeys = c.linearKeys;
        const std::string text = lightwave::writeLws(description);
        // The newlines on both sides demand a whole line. Without them "FogMaxDist 60" would also
        // be found inside "FogMaxDist 60.000000", and the two styles could not be told apart.
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line;

        writeFile(files.folder.file("data/scene.lws"), text);
        InFolder inside(files.folder.path());
        Scene scene;
        std::string failure;
        ASSERT_TRUE(readScene(scene, "data\\scene.lws", &failure)) << failure;
        const SceneObject* first = scene.plainGroup.head;
        ASSERT_EQ(first->keyCount, 3);
        EXPECT_DOUBLE_EQ(first->keys[1].frame, 300.0);
        EXPECT_DOUBLE_EQ(first->keys[1].y, 4.0);
        EXPECT_DOUBLE_EQ(scene.lights.head->next->range, 1250.0);
        EXPECT_DOUBLE_EQ(scene.fogDistance, 6000.0);
    }
}

} // namespace
