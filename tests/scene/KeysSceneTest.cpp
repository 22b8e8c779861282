/*
 * Writes small scenes to disk, reads them with the full reader and the keys reader, and checks
 * that both put the same items in the same groups. It then checks that switchKeys gives each item
 * of one scene the keys of the item at the same place in another. The x of a key identifies its
 * item: describedScene numbers the keys from base + 1 to base + 7, and firstKeyX lists those
 * numbers for a group in list order. After a switch both scenes point at the same key arrays.
 */
#include "scene/KeySwitch.h"
#include "scene/SceneReader.h"

#include "LightWaveFiles.h"

#include <gtest/gtest.h>

namespace {

using namespace lwtest;

Key keyAtX(double frame, double x)
{
    Key key;
    key.frame = frame;
    key.x = x;
    // Not the default of 1, so the flare's item, which must have scale 1, shows that it didn't
    // take the scale from the light's keys.
    key.scaleX = 5;
    return key;
}

// A scene with two plain objects, a smooth one, a light left out by its falloff and a light with a
// flare; each object's keys carry its own x, offset by base, so that pairings can be told apart.
SceneDescription describedScene(const TempFolder& folder, double base)
{
    SimpleObject description;
    const std::string plain = folder.write("plain.lwo", simpleObject(description));
    // Changed only after the plain file is written, since both files come from the same
    // description. This flag is what moves the second object into the smooth group.
    description.flags = 4;
    const std::string smooth = folder.write("smooth.lwo", simpleObject(description));

    SceneDescription d;
    // The plain file is used twice with different keys, so items can't be matched by file name.
    // The third object has two keys to show that the key count travels along with the keys.
    d.objects = {{plain, {keyAtX(0, base + 1)}},
                 {smooth, {keyAtX(0, base + 2)}},
                 {plain, {keyAtX(0, base + 3), keyAtX(10, base + 4)}}};
    LightEntry leftOut;
    leftOut.falloff = 1;
    // With a falloff and a range of 0 the full reader drops this light, while the keys reader
    // keeps it.
    leftOut.range = 0;
    leftOut.keys = {keyAtX(0, base + 5)};
    LightEntry flaring;
    // A flare adds an item to the plain group behind the objects, which is why that group reads 1,
    // 3, 6.
    flaring.lensFlare = 1;
    flaring.keys = {keyAtX(0, base + 6)};
    d.lights = {leftOut, flaring};
    d.cameraKeys = {keyAtX(0, base + 7)};
    d.zoomFactor = "4";
    return d;
}

std::vector<double> firstKeyX(const ObjectGroup& group)
{
    std::vector<double> xs;
    // An item without keys gives -1 instead of being skipped, so the places of the items behind it
    // don't shift.
    for (const SceneObject* object = group.head; object; object = object->next)
        xs.push_back(object->keyCount > 0 ? object->keys[0].x : -1);
    return xs;
}

TEST(KeysScene, HasTheSameItemsInTheSameGroupsAsTheFullScene)
{
    TempFolder folder;
    const std::string path = folder.write("scene.lws", sceneText(describedScene(folder, 0)));
    Scene full, keys;
    std::string failure;
    ASSERT_TRUE(readScene(full, path.c_str(), &failure)) << failure;
    ASSERT_TRUE(readKeysScene(keys, path.c_str(), &failure)) << failure;

    EXPECT_EQ(firstKeyX(keys.plainGroup), (std::vector<double>{1, 3, 6}))
        << "the flare's place holds a plain object with the light's keys";
    EXPECT_EQ(firstKeyX(keys.smoothGroup), (std::vector<double>{2}));
    EXPECT_EQ(firstKeyX(full.plainGroup), firstKeyX(keys.plainGroup));
    EXPECT_EQ(keys.plainGroup.tail->kind(), 0);
    // The light's keys were written with a scaleX of 5.
    EXPECT_EQ(keys.plainGroup.tail->keys[0].scaleX, 1);
    EXPECT_EQ(keys.plainGroup.head->pointCount, 0) << "no geometry";
    // Items point at the camera inside their own Scene, so that Scene must stay where it is while
    // they are in use.
    EXPECT_EQ(keys.plainGroup.head->camera, &keys.camera);
    EXPECT_EQ(keys.lights.count(), 2) << "the keys reader knows no ranges and keeps every light";
    EXPECT_EQ(full.lights.count(), 1);
    EXPECT_EQ(keys.camera.keys[0].x, 7);
    EXPECT_EQ(keys.zoomFactor, 4);
    EXPECT_EQ(keys.lastFrame, 60);
}

TEST(KeysScene, RefusesMissingObjectFilesAndEarlyEnds)
{
    TempFolder folder;
    SceneDescription d = describedScene(folder, 0);
    // Only the second object's path is bad. Although it keeps no geometry, the keys reader still
    // refuses a scene whose object file it can't open.
    d.objects[1].path = folder.path() + "/missing.lwo";
    std::string failure;
    Scene keys;
    EXPECT_FALSE(readKeysScene(keys, folder.write("a.lws", sceneText(d)).c_str(), &failure));
    EXPECT_NE(failure.find("missing.lwo: cannot open the object file"), std::string::npos) << failure;

    const std::string text = sceneText(describedScene(folder, 0));
    Scene cut;
    // The text stops right before the ZoomFactor line, so everything up to the camera's keys is
    // complete and the missing line is what the reader has to report.
    EXPECT_FALSE(readKeysScene(cut, folder.write("b.lws", text.substr(0, text.find("ZoomFactor"))).c_str(),
                               &failure));
    EXPECT_NE(failure.find("ends before ZoomFactor"), std::string::npos) << failure;
}

TEST(SwitchKeys, ItemsTakeTheKeysOfTheItemAtTheSamePlace)
{
    TempFolder folder;
    const std::string played = folder.write("played.lws", sceneText(describedScene(folder, 0)));
    // A base of 100 makes every key of this scene differ from the played one: 101 stands where 1
    // stood.
    const std::string other = folder.write("other.lws", sceneText(describedScene(folder, 100)));
    Scene scene, keys;
    std::string failure;
    ASSERT_TRUE(readScene(scene, played.c_str(), &failure)) << failure;
    ASSERT_TRUE(readKeysScene(keys, other.c_str(), &failure)) << failure;
    const double zoom = scene.zoomFactor;

    switchKeys(scene, keys);
    EXPECT_EQ(firstKeyX(scene.plainGroup), (std::vector<double>{101, 103, 106}));
    EXPECT_EQ(firstKeyX(scene.smoothGroup), (std::vector<double>{102})) << "never across groups";
    EXPECT_EQ(scene.plainGroup.head->keys, keys.plainGroup.head->keys) << "shared, not copied";
    EXPECT_EQ(scene.plainGroup.head->next->keyCount, 2);
    EXPECT_EQ(scene.camera.keys[0].x, 107);
    // The played scene left its first light out; the keys scene did not, so the lights pair up
    // one place off.
    EXPECT_EQ(scene.lights.head->keys[0].x, 105);
    EXPECT_EQ(scene.zoomFactor, zoom);

    // Follows from the sharing: whoever edits keys after a switch edits them for both scenes.
    keys.plainGroup.head->keys[0].x = 55;
    EXPECT_EQ(scene.plainGroup.head->keys[0].x, 55) << "a change in the source shows in the target";
}

TEST(SwitchKeys, AnEmptySceneGetsPlaceholdersThatKeepTheKeys)
{
    TempFolder folder;
    const std::string path = folder.write("played.lws", sceneText(describedScene(folder, 0)));
    // Held by pointer so that it can be destroyed while backup is still in use.
    auto scene = std::make_unique<Scene>();
    std::string failure;
    ASSERT_TRUE(readScene(*scene, path.c_str(), &failure)) << failure;

    Scene backup;
    // With nothing to pair up, backup receives one placeholder per item in each group, so it can
    // hold the keys for a later switch.
    switchKeys(backup, *scene);
    EXPECT_EQ(backup.plainGroup.count(), 3);
    EXPECT_EQ(backup.smoothGroup.count(), 1);
    EXPECT_EQ(backup.outlinedGroup.count(), 0);
    // One light, not two, because the source came from the full reader, which had dropped the
    // first.
    EXPECT_EQ(backup.lights.count(), 1);
    EXPECT_EQ(firstKeyX(backup.plainGroup), (std::vector<double>{1, 3, 6}));
    // The placeholders must point at backup's own camera; the source's camera is gone once that
    // scene is reset below.
    EXPECT_EQ(backup.plainGroup.head->camera, &backup.camera);
    EXPECT_EQ(backup.camera.keys[0].x, 7);

    // The keys outlive the scene that read them.
    scene.reset();
    EXPECT_EQ(backup.plainGroup.tail->keys[0].x, 6);
}

}  // namespace
