/*
 * Checks the scene readers from text file to finished scene. Most tests fill a scene description,
 * turn it into text, write it beside small object files and read it back, either in full or for
 * the keys alone; some edit the text first to reach forms that the description cannot express. The
 * results are then checked as group counts, converted units, keys and, for refusals, the wording
 * of the reason. Several tests change the process's working directory, because relative object
 * paths depend on it.
 */
#include "scene/SceneReader.h"

#include "LightWaveFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using namespace lwtest;

// A folder with a plain, a smooth and a transparent object file.
struct SceneFolder {
    TempFolder folder;
    std::string plain, smooth, transparent;

    // One description serves for all three files and is changed between writes. The flags go back
    // to 0 before the transparency is set, so the last object is transparent without being smooth.
    // The points are uneven on purpose: their greatest distances 2, 3 and 0.25 give a different
    // extent on each axis.
    SceneFolder()
    {
        SimpleObject description;
        description.points = {{-1, 0.5f, 0}, {2, 0, 0}, {0, -3, 0.25f}};
        plain = folder.write("Objects/Plain.lwo", simpleObject(description));
        description.flags = 4;
        smooth = folder.write("Objects/Smooth.lwo", simpleObject(description));
        description.flags = 0;
        description.transparency = 128;
        transparent = folder.write("Objects/Glass.lwo", simpleObject(description));
    }

    // Scenes written this way share one name, so a second write replaces the first. A test that
    // needs two scenes side by side writes them through the folder under names of its own.
    std::string write(const SceneDescription& description) const
    {
        return folder.write("scene.lws", sceneText(description));
    }
    std::string writeText(const std::string& text) const { return folder.write("scene.lws", text); }
};

// The outcome of one read: the reader's answer, its reason and the scene, which is there after a
// refusal too and may be partly filled.
struct Read {
    bool ok = false;
    std::string failure;
    // Objects and lights point at the camera inside their scene. Holding the scene by pointer
    // keeps that address the same when a Read is returned or moved.
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
};

// Reads into a new scene with the chosen reader. A refusal is handed back and not reported here,
// since some tests expect it.
Read readFile(const std::string& path, bool keysOnly = false)
{
    Read read;
    read.ok = keysOnly ? readKeysScene(*read.scene, path.c_str(), &read.failure)
                       : readScene(*read.scene, path.c_str(), &read.failure);
    return read;
}

// Makes a key whose channels can be told apart: y is twice x and pitch is heading plus 1. So
// keyAt(10, 4, 90, 8) has y 8 and pitch 91, and a reader that swapped two channels would be
// noticed.
Key keyAt(double frame, double x, double heading = 0, double scale = 1)
{
    Key key;
    key.frame = frame;
    key.x = x;
    key.y = x * 2;
    key.heading = heading;
    key.pitch = heading + 1;
    key.scaleX = key.scaleY = key.scaleZ = scale;
    return key;
}

TEST(SceneReader, ReadsTheWholeWalk)
{
    SceneFolder files;
    SceneDescription d;
    d.lastFrame = "120";
    // The smooth object has two keys and the objects fall into different groups, so a motion or
    // surface given to the wrong object changes a count below.
    d.objects = {{files.smooth, {keyAt(0, 1), keyAt(60, 2)}}, {files.plain}, {files.transparent}};
    // Colour parts are divided by 255 and multiplied by the intensity: 255 gives 1 x 0.5 = 0.5,
    // and 127.5 gives 0.5 x 0.5 = 0.25.
    d.ambient[0] = 255;
    d.ambient[1] = 127.5;
    d.ambient[2] = 0;
    d.ambientIntensity = "0.5";
    LightEntry ranged;
    // With intensity 2 this part becomes 51 / 255 x 2 = 0.4, while the untouched first part
    // becomes 2.0, so light colours are not cut off at 1.
    ranged.color[1] = 51;
    ranged.intensity = "2";
    ranged.falloff = 1;
    ranged.range = 10;
    LightEntry flaring;
    // Scales of 7 and 8 are unusual for a light and are there to show that the flare does not take
    // them over.
    flaring.keys = {keyAt(0, 3, 45, 7), keyAt(10, 4, 90, 8)};
    flaring.lensFlare = 1;
    flaring.flareIntensity = "0.5";
    d.lights = {ranged, flaring};
    d.cameraKeys = {keyAt(0, 5), keyAt(5, 6), keyAt(9, 7)};
    d.zoomFactor = "3.5";
    d.fogDistance = 12.5;
    d.fogColor[0] = 1;
    d.fogColor[1] = 2;
    d.fogColor[2] = 3;
    Read read = readFile(files.write(d));
    ASSERT_TRUE(read.ok) << read.failure;
    Scene& scene = *read.scene;

    EXPECT_EQ(scene.lastFrame, 120);
    ASSERT_EQ(scene.smoothGroup.count(), 1);
    ASSERT_EQ(scene.plainGroup.count(), 2) << "the plain object, then the flare";
    ASSERT_EQ(scene.transparentGroup.count(), 1);
    const SceneObject& smooth = *scene.smoothGroup.head;
    ASSERT_EQ(smooth.keyCount, 2);
    EXPECT_EQ(smooth.keys[1].frame, 60);
    EXPECT_EQ(smooth.keys[1].x, 2);
    EXPECT_EQ(smooth.keys[1].y, 4);
    EXPECT_EQ(smooth.camera, &scene.camera);
    // Scene units are a hundred times those of the file, and the extent is twice the greatest
    // distance from the origin: x reaches 2 and gives 400, y reaches -3 and gives 600, z reaches
    // 0.25 and gives 50.
    EXPECT_DOUBLE_EQ(smooth.extent[0], 400) << "extents are computed";
    EXPECT_DOUBLE_EQ(smooth.extent[1], 600);
    EXPECT_DOUBLE_EQ(smooth.extent[2], 50);
    EXPECT_EQ(scene.plainGroup.head->kind(), 0);

    EXPECT_DOUBLE_EQ(scene.ambientColor[0], 0.5);
    EXPECT_DOUBLE_EQ(scene.ambientColor[1], 0.25);
    EXPECT_DOUBLE_EQ(scene.ambientColor[2], 0.0);

    ASSERT_EQ(scene.lights.count(), 2);
    const SceneLight& first = *scene.lights.head;
    EXPECT_DOUBLE_EQ(first.color[0], 2.0);
    EXPECT_DOUBLE_EQ(first.color[1], 0.4);
    // The range grows by the same factor of a hundred as the points, from 10 to 1000. Without it
    // light and fog distances would not match the geometry.
    EXPECT_DOUBLE_EQ(first.range, 1000);
    EXPECT_EQ(first.camera, &scene.camera);
    const SceneLight& second = *first.next;
    EXPECT_EQ(second.range, 0.0);
    ASSERT_EQ(second.keyCount, 2);

    // Flares go behind the objects that were read, so the tail of the plain group is the flare.
    const SceneObject& flare = *scene.plainGroup.tail;
    EXPECT_EQ(flare.kind(), 1);
    EXPECT_DOUBLE_EQ(flare.extent[0], 300) << "size = intensity x 600";
    EXPECT_EQ(flare.camera, &scene.camera);
    ASSERT_EQ(flare.keyCount, 2);
    // The flare follows its light: position, angles and frame come from the light's keys, but its
    // scale is set to 1. The light's own keys must still hold 8, which shows that the flare has
    // keys of its own.
    EXPECT_EQ(flare.keys[1].x, 4);
    EXPECT_EQ(flare.keys[1].heading, 90);
    EXPECT_EQ(flare.keys[1].pitch, 91);
    EXPECT_EQ(flare.keys[1].frame, 10);
    EXPECT_EQ(flare.keys[1].scaleX, 1) << "flares keep scale 1";
    EXPECT_EQ(second.keys[1].scaleX, 8) << "the light's own keys are untouched";
    EXPECT_NE(flare.texture, nullptr);

    ASSERT_EQ(scene.camera.keyCount, 3);
    EXPECT_EQ(scene.camera.keys[2].x, 7);
    EXPECT_DOUBLE_EQ(scene.zoomFactor, 3.5);
    EXPECT_DOUBLE_EQ(scene.fogDistance, 1250);
    // The fog colour is packed with the first part in the highest byte, so 1, 2, 3 becomes
    // 0x010203.
    EXPECT_EQ(scene.fogColor, 0x010203);
}

TEST(SceneReader, LightsFalloffAndFlares)
{
    struct Case {
        const char* shows;
        // An empty optional means that the entry has no such setting, which the cases keep apart
        // from a setting of 0.
        std::optional<double> falloff;
        double range;
        std::optional<double> lensFlare;
        bool listed;
        double expectedRange;
        bool flare;
    };
    // A light is left out in one case here: falloff 1 with range 0. The flare does not depend on
    // that, as the fourth row shows: no light is listed, yet its flare is in the plain group.
    const Case cases[] = {
        {"no falloff keeps range 0", std::nullopt, 0, std::nullopt, true, 0, false},
        {"falloff other than 1 keeps range 0", 2, 10, std::nullopt, true, 0, false},
        {"falloff 1 with range 0 leaves the light out", 1, 0, std::nullopt, false, 0, false},
        {"a left-out light keeps its flare", 1, 0, 1, false, 0, true},
        {"LensFlare 0 makes no flare", std::nullopt, 0, 0, true, 0, false},
        {"LensFlare 1 makes a flare", 1, 2, 1, true, 200, true},
    };
    for (const Case& c : cases) {
        SceneFolder files;
        SceneDescription d;
        LightEntry light;
        light.falloff = c.falloff;
        light.range = c.range;
        light.lensFlare = c.lensFlare;
        d.lights = {light};
        Read read = readFile(files.write(d));
        ASSERT_TRUE(read.ok) << c.shows << ": " << read.failure;
        EXPECT_EQ(read.scene->lights.count(), c.listed ? 1 : 0) << c.shows;
        // With no light listed there is no head to look at, so the range is checked just for
        // listed ones.
        if (c.listed) {
            EXPECT_DOUBLE_EQ(read.scene->lights.head->range, c.expectedRange) << c.shows;
        }
        EXPECT_EQ(read.scene->plainGroup.count(), c.flare ? 1 : 0) << c.shows;
    }
}

TEST(SceneReader, AShadowTypeBeforeTheLensFlareEndsTheFlareSearch)
{
    SceneFolder files;
    std::string text = sceneText(SceneDescription{});
    // The twelve characters of "ShadowType 1" are replaced by the same words followed by the
    // flare's lines. The flare settings then stand behind the point where the reader stops looking
    // for them and must have no effect.
    text.replace(text.find("ShadowType 1"), 12, "ShadowType 1\nLensFlare 1\nFlareIntensity 1");
    Read read = readFile(files.writeText(text));
    ASSERT_TRUE(read.ok) << read.failure;
    EXPECT_EQ(read.scene->plainGroup.count(), 0);
}

TEST(SceneReader, FlaresShareOnePictureBehindThePlainObjects)
{
    SceneFolder files;
    SceneDescription d;
    LightEntry flaring;
    flaring.lensFlare = 1;
    d.lights = {flaring, flaring};
    d.objects = {{files.plain}, {files.plain}};
    // Declared before the scene that points to it, so it is still there when the scene goes.
    PictureRegistry registry;
    Read read;
    // The registry has to be in place before reading starts. That is why this test calls the
    // reader itself: readFile makes its own scene and reads at once.
    read.scene->pictureRegistry = &registry;
    read.ok = readScene(*read.scene, files.write(d).c_str(), &read.failure);
    ASSERT_TRUE(read.ok) << read.failure;
    std::vector<int> kinds;
    for (SceneObject* object = read.scene->plainGroup.head; object; object = object->next)
        kinds.push_back(object->kind());
    // The value 0 marks an ordinary object and 1 a flare. Both flares stand behind both objects.
    EXPECT_EQ(kinds, (std::vector<int>{0, 0, 1, 1}));
    const SceneObject& lastFlare = *read.scene->plainGroup.tail;
    EXPECT_NE(lastFlare.texture, nullptr);
    // The third object in the list is the first flare. Equal pointers show that the second flare
    // reused its picture instead of getting another.
    EXPECT_EQ(lastFlare.texture, read.scene->plainGroup.head->next->next->texture);
    // A missing picture file does not stop the scene: the flare still gets a picture entry, just
    // one with nothing loaded in it.
    EXPECT_EQ(lastFlare.texture->texture, nullptr) << "data\\lens.jpg is not there";
}

TEST(SceneReader, FieldsWrittenAsEnvelopesOrWordsStillRead)
{
    SceneFolder files;
    SceneDescription d;
    LightEntry light;
    // An envelope stands where a plain number is expected. Of its two values, 0.8 and 0.2, the
    // first one is used, and the reader must still find the fields behind it.
    light.intensity = "(envelope)\n  1\n  2\n  0.8\n  0 0 0.0 0.0 0.0\n  0.2\n  60 0 0.0 0.0 0.0\n";
    light.lensFlare = 1;
    light.flareIntensity = "(envelope)\n 1\n 1\n 0.25\n 0 0 0 0 0\n";
    d.lights = {light};
    d.ambientIntensity = "unknown";
    Read read = readFile(files.write(d));
    ASSERT_TRUE(read.ok) << read.failure;
    EXPECT_DOUBLE_EQ(read.scene->lights.head->color[0], 0.8) << "the first key's value";
    // The envelope's value 0.25 times 600 gives a flare of size 150.
    EXPECT_DOUBLE_EQ(read.scene->plainGroup.head->extent[0], 150);
    EXPECT_EQ(read.scene->ambientColor[0], 0.0) << "a word that is no number reads as 0";
}

TEST(SceneReader, WhatStandsBetweenTheKeywordsIsSkipped)
{
    SceneFolder files;
    // A null object, a parent link, a plug-in line, a keyword in the wrong case and a LoadObject
    // behind the ambient colour.
    const std::string text =
        "LWSC\n1\nLastFrame 30\n"
        "AddNullObject Null\nShowObject 6 7\nObjectMotion (unnamed)\n  9\n  1\n"
        "  0 0 0 0 0 0 1 1 1\n  0 0 0.0 0.0 0.0\nEndBehavior 1\n"
        "loadobject " + files.plain + "\n"
        "LoadObject " + files.smooth + "\nShowObject 6 7\nObjectMotion (unnamed)\n  9\n  1\n"
        "  1 2 3 0 0 0 1 1 1\n  0 0 0.0 0.0 0.0\nEndBehavior 1\nParentObject 1\n"
        "Plugin DisplacementHandler 1 Ripple\nEndPlugin\n"
        "AmbientColor 255 255 255\nAmbIntensity 1\n"
        "LoadObject " + files.plain + "\n"
        "AddLight\nLightMotion (unnamed)\n 9\n 1\n 0 0 0 0 0 0 1 1 1\n 0 0 0 0 0\n"
        "LightColor 255 0 0\nLgtIntensity 1\nShadowType 1\n"
        "ShowCamera 1 2\nCameraMotion (unnamed)\n 9\n 0\nEndBehavior 1\nZoomFactor 2\n"
        "FogType 0\nFogColor 9 9 9\n";
    Read read = readFile(files.writeText(text));
    ASSERT_TRUE(read.ok) << read.failure;
    EXPECT_EQ(read.scene->lastFrame, 30);
    // Nothing may land here: the null object is no file, "loadobject" does not match in lower
    // case, and the last LoadObject comes after AmbientColor, where objects are no longer read.
    EXPECT_EQ(read.scene->plainGroup.count(), 0);
    ASSERT_EQ(read.scene->smoothGroup.count(), 1);
    // The z of 3 comes from this object's own motion. Had the null object's motion been taken
    // instead, it would be 0.
    EXPECT_EQ(read.scene->smoothGroup.head->keys[0].z, 3);
    // A camera motion with a key count of 0 is accepted and leaves the camera without keys.
    EXPECT_EQ(read.scene->camera.keyCount, 0);
    EXPECT_EQ(read.scene->fogDistance, 0.0);
    EXPECT_EQ(read.scene->fogColor, 0) << "FogColor is not read without fog";
}

TEST(SceneReader, ObjectPathsAreResolvedWholeToTheirLineEnd)
{
    SceneFolder files;
    SimpleObject description;
    files.folder.write("My Objects/Big Box.LWO", simpleObject(description));
    // A leading blank, two trailing blanks, backslashes and another letter case come together
    // here. The outer blanks must go, but those within the names must stay, so the path cannot end
    // at the first blank.
    std::string written = " " + files.folder.path() + "\\MY OBJECTS\\big box.lwo  ";
    SceneDescription d;
    d.objects = {{written}};
    std::string text = sceneText(d);
    // Turns the line end in front of ShowObject into a carriage return and line feed. The carriage
    // return must not become part of the path.
    text.replace(text.find("\nShowObject"), 1, "\r\n");
    Read read = readFile(files.writeText(text));
    ASSERT_TRUE(read.ok) << read.failure;
    EXPECT_EQ(read.scene->plainGroup.count(), 1);
}

// The same scene as a LightWave version before 5 writes it: no ShowObject line in an object's
// block, and ShowCamera at the end of the file instead of in front of the camera's motion.
std::string beforeLightWave5(std::string text)
{
    // Each round removes one line of 15 characters, line end included, and searches again until
    // none is left. ShowCamera has to be present in the text, since erasing at a position that was
    // not found throws.
    for (size_t at = text.find("ShowObject 6 7\n"); at != std::string::npos;
         at = text.find("ShowObject 6 7\n"))
        text.erase(at, 15);
    text.erase(text.find("ShowCamera 1 2\n"), 15);
    return text + "ShowCamera 1 2\n";
}

// Writes the ten channels of each key. The count comes separately and is the only bound; with 0
// the keys are not touched, so they may be null.
void describeKeys(std::ostringstream& out, int32_t count, const MotionKeys& keys)
{
    out << " keys " << count << ":";
    for (int32_t k = 0; k < count; ++k)
        for (int channel = 0; channel < 10; ++channel)
            out << " " << keys[k].channel(channel);
    out << "\n";
}

// Everything the readers put into a scene, as text that shows where two scenes differ.
std::string describe(const Scene& scene)
{
    // Numbers are written with the stream's usual six significant digits, so two scenes whose
    // values agree that far give the same text.
    std::ostringstream out;
    out << "last frame " << scene.lastFrame << ", zoom " << scene.zoomFactor << ", fog "
        << scene.fogDistance << " " << scene.fogColor << ", ambient " << scene.ambientColor[0]
        << "\n";
    // The groups are walked in a fixed order with a heading each, so an object that moved to
    // another group changes the text even if its own values are the same.
    for (const ObjectGroup* group : {&scene.plainGroup, &scene.smoothGroup, &scene.outlinedGroup,
                                     &scene.transparentGroup, &scene.transparentOutlinedGroup}) {
        out << "group\n";
        for (const SceneObject* object = group->head; object; object = object->next) {
            out << "  object " << object->kind() << " points " << object->pointCount;
            describeKeys(out, object->keyCount, object->keys);
        }
    }
    for (const SceneLight* light = scene.lights.head; light; light = light->next) {
        out << "light " << light->color[0] << " range " << light->range;
        describeKeys(out, light->keyCount, light->keys);
    }
    out << "camera";
    describeKeys(out, scene.camera.keyCount, scene.camera.keys);
    return out.str();
}

TEST(SceneReader, ScenesFromBeforeLightWave5ReadAsLightWave5Scenes)
{
    SceneFolder files;
    SceneDescription d;
    // The motions differ in length and values: two, one and three keys here and three for the
    // camera. If the missing marker lines led the reader to give a motion to the wrong owner, the
    // descriptions would differ.
    d.objects = {{files.plain, {keyAt(0, 1), keyAt(30, 2, 45)}},
                 {files.smooth, {keyAt(0, 3, 10, 2)}},
                 {files.transparent, {keyAt(0, 4), keyAt(10, 5), keyAt(20, 6)}}};
    LightEntry ranged;
    ranged.keys = {keyAt(0, 7), keyAt(60, 8)};
    ranged.falloff = 1;
    ranged.range = 4;
    LightEntry flaring;
    flaring.keys = {keyAt(5, 9, 30)};
    flaring.lensFlare = 1;
    d.lights = {ranged, flaring};
    d.cameraKeys = {keyAt(0, 10), keyAt(15, 11), keyAt(45, 12, 90)};
    d.zoomFactor = "2.5";
    d.fogDistance = 7;
    const std::string lightWave5 = sceneText(d);
    const std::string older = beforeLightWave5(lightWave5);
    // Makes sure that the text really lost its ShowObject lines; otherwise the test would compare
    // a scene with itself.
    ASSERT_EQ(older.find("ShowObject"), std::string::npos);

    for (const bool keysOnly : {false, true}) {
        Read current = readFile(files.folder.write("current.lws", lightWave5), keysOnly);
        Read old = readFile(files.folder.write("old.lws", older), keysOnly);
        ASSERT_TRUE(current.ok) << current.failure;
        ASSERT_TRUE(old.ok) << old.failure;
        // The comparison shows that the two scenes are equal, but two empty scenes would be equal
        // too. The checks after it therefore look for real keys in the old form.
        EXPECT_EQ(describe(*old.scene), describe(*current.scene)) << "keys only: " << keysOnly;
        ASSERT_EQ(old.scene->camera.keyCount, 3);
        EXPECT_EQ(old.scene->camera.keys[2].heading, 90);
        ASSERT_EQ(old.scene->transparentGroup.count(), 1);
        EXPECT_EQ(old.scene->transparentGroup.head->keyCount, 3);
        EXPECT_EQ(old.scene->transparentGroup.head->keys[2].x, 6);
    }
}

// Runs in a folder and goes back to the one before when it ends.
class WorkingFolder {
public:
    // The old folder is stored while the members are set up, before the body changes it. Reading
    // it any later would store the new one.
    explicit WorkingFolder(const std::string& folder) : before_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    // Running this in the destructor brings the old folder back even when a failed ASSERT leaves
    // the test early.
    ~WorkingFolder() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

TEST(SceneReader, ObjectPathsWithAVolumeOrDriveAreFoundWithoutIt)
{
    SceneFolder files;
    SimpleObject description;
    files.folder.write("Objects/Ship.lwo", simpleObject(description));
    // Ship is plain and Boat is smooth, and the second Boat, in a folder really named
    // "Hull:Objects", is plain again. The group that an object lands in thus tells which file was
    // read.
    description.flags = 4;
    files.folder.write("Objects/Boat.lwo", simpleObject(description));
    files.folder.write("Hull:Objects/Boat.lwo", simpleObject(SimpleObject{}));
    // Declared after the files and therefore destroyed before them, so the process has left the
    // folder by the time the files' own cleanup runs.
    const WorkingFolder inside(files.folder.path());

    struct Case {
        const char* written;
        bool smooth;
    };
    // The prefix is dropped when the path as written finds nothing: "Work:Objects/Boat.lwo" leads
    // to the smooth Boat, while "Hull:Objects\Boat.lwo" exists once its backslash is converted and
    // is taken with its colon.
    const Case cases[] = {
        {"HD1:Objects\\Ship.lwo", false},
        {"D:\\objects\\SHIP.LWO", false},
        {"Work:Objects/Boat.lwo", true},
        {"Hull:Objects\\Boat.lwo", false},  // a file of that very name is there: it is read
    };
    for (const Case& c : cases) {
        SceneDescription d;
        d.objects = {{c.written}};
        for (const bool keysOnly : {false, true}) {
            Read read = readFile(files.write(d), keysOnly);
            ASSERT_TRUE(read.ok) << c.written << ": " << read.failure;
            EXPECT_EQ(read.scene->smoothGroup.count(), c.smooth ? 1 : 0) << c.written;
            EXPECT_EQ(read.scene->plainGroup.count(), c.smooth ? 0 : 1) << c.written;
        }
    }

    SceneDescription missing;
    missing.objects = {{"HD1:Objects\\Gone.lwo"}};
    Read read = readFile(files.write(missing));
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.failure, "HD1:Objects\\Gone.lwo: cannot open the object file")
        << "the reason names the path as written";
}

TEST(SceneReader, RefusesFilesThatEndEarlyOrLie)
{
    SceneFolder files;
    SceneDescription full;
    // An object, a falloff with range, a flare and fog are all set, so that the keywords which the
    // cases cut at or replace occur in the text.
    full.objects = {{files.plain}};
    LightEntry light;
    light.falloff = 1;
    light.range = 3;
    light.lensFlare = 1;
    full.lights = {light};
    full.fogDistance = 4;
    const std::string text = sceneText(full);

    struct Case {
        const char* shows;
        std::string text;
        const char* reason;
    };
    // Cuts at the first place where the keyword occurs. A keyword that is absent would leave the
    // text whole, as substr then takes everything.
    auto cutBefore = [&text](const char* keyword) { return text.substr(0, text.find(keyword)); };
    // Changes the first occurrence only, so a replaced key count belongs to the first motion in
    // the file, the object's. Text that does not occur makes replace throw.
    auto replaced = [&text](const char* from, const std::string& to) {
        std::string changed = text;
        changed.replace(changed.find(from), std::string(from).size(), to);
        return changed;
    };
    // Reasons name the keyword that the reader was looking for, not always the one cut away:
    // without ShadowType it goes on to ShowCamera and reports that. "Keys cut off" ends twelve
    // characters before EndBehavior, in the middle of the key data. A count of 100000 is refused
    // because the file is too short to hold so many keys, and 300 letters exceed the path limit of
    // 255.
    const Case cases[] = {
        {"empty", "", "the file is empty: not a LightWave scene"},
        {"blanks only", " \r\n\t\n", "the file is empty: not a LightWave scene"},
        {"no AmbientColor", cutBefore("AmbientColor"), "ends before AmbientColor"},
        {"no AddLight", cutBefore("AddLight"), "ends before AddLight"},
        {"no LightMotion", cutBefore("LightMotion"), "ends before LightMotion"},
        {"no LightColor", cutBefore("LightColor"), "ends before LightColor"},
        {"no LightRange", cutBefore("LightRange"), "ends before LightRange"},
        {"no FlareIntensity", cutBefore("FlareIntensity"), "ends before FlareIntensity"},
        {"no ShadowType", cutBefore("ShadowType"), "ends before ShowCamera"},
        {"no ShowCamera", cutBefore("ShowCamera"), "ends before ShowCamera"},
        {"no CameraMotion", cutBefore("CameraMotion"), "ends before CameraMotion"},
        {"no ObjectMotion", cutBefore("ObjectMotion"), "ends before ObjectMotion"},
        {"an object block without ObjectMotion", replaced("ObjectMotion", "AddNullObject"),
         "has no ObjectMotion"},
        {"no ZoomFactor", cutBefore("ZoomFactor"), "ends before ZoomFactor"},
        {"no FogType", cutBefore("FogType"), "ends before FogType"},
        {"no FogColor", cutBefore("FogColor"), "ends before FogColor"},
        {"keys cut off", cutBefore("EndBehavior").substr(0, cutBefore("EndBehavior").size() - 12),
         "ends inside"},
        {"negative key count", replaced("  9\n  1\n", "  9\n  -1\n"), "negative key count"},
        {"key count beyond the file", replaced("  9\n  1\n", "  9\n  100000\n"), "larger than the file"},
        {"LoadObject without a path", replaced(files.plain.c_str(), ""), "names no file"},
        {"object path too long", replaced(files.plain.c_str(), std::string(300, 'p')),
         "longer than 255"},
        {"missing object file", replaced(files.plain.c_str(), files.folder.path() + "/none.lwo"),
         "none.lwo: cannot open the object file"},
    };
    for (const Case& c : cases) {
        Read read = readFile(files.writeText(c.text));
        EXPECT_FALSE(read.ok) << c.shows;
        // The case holds part of the reason, so it is searched for within the full text, which
        // also carries the path and other details.
        EXPECT_NE(read.failure.find(c.reason), std::string::npos)
            << c.shows << ": the reason was \"" << read.failure << "\"";
    }

    std::string failure;
    Scene untouched;
    EXPECT_FALSE(readScene(untouched, "nowhere.lws", &failure));
    EXPECT_EQ(failure, "nowhere.lws: cannot open the scene file");
}

// Scenes of later LightWave versions name their objects and write their motion otherwise; read as
// words they would make an empty scene. Both readers refuse them by their header, and a scene that
// names an object of a version the player does not read is refused with the object's reason.
TEST(SceneReader, ScenesAndObjectsOfLaterVersionsAreRefusedAsWhatTheyAre)
{
    SceneFolder files;
    const std::string newer = "LWSC\n3\n\nFirstFrame 1\nLastFrame 60\n\n"
                              "LoadObjectLayer 1 " + files.plain + "\nObjectMotion\nNumChannels 9\n";
    // The shortest file that shows its version: a FORM whose length of 4 covers just the type
    // LWO3. The refusal has to come from this header, as there is nothing behind it.
    const std::string lwo3 = files.folder.write("Objects/New.lwo", "FORM" + be32(4) + "LWO3");
    SceneDescription naming;
    naming.objects = {{lwo3}};
    // An empty failure marks the row where the object and not the scene is refused. The headers
    // differ in layout, with line feeds, carriage returns or a single blank between the words, so
    // the version must be read as a word and not as a line.
    const struct {
        const char* shows;
        std::string text;
        std::string failure;
    } cases[] = {
        {"LWSC 3", newer, "LWSC 3: this player reads LWSC 1 scenes; convert it with sarvelin-convert"},
        {"LWSC 5", "LWSC\r\n5\r\n", "LWSC 5: this player reads LWSC 1 scenes; convert it with sarvelin-convert"},
        {"LWSC 2", "LWSC 2 LastFrame 60", "LWSC 2: this player reads LWSC 1 scenes; convert it with sarvelin-convert"},
        {"an LWSC 1 scene naming an LWO3 object", sceneText(naming), ""},
    };
    for (const auto& c : cases) {
        const std::string path = files.writeText(c.text);
        // The reason starts with the path of the file that is refused: the object's in the last
        // row, the scene's in the others.
        const std::string expected =
            c.failure.empty() ? lwo3 + ": an LWO3 object (LightWave 2015 and later): this player reads LWOB and "
                                       "LWO2 objects; convert it with sarvelin-convert"
                              : path + ": " + c.failure;
        for (bool keysOnly : {false, true}) {
            Read read = readFile(path, keysOnly);
            EXPECT_FALSE(read.ok) << c.shows;
            EXPECT_EQ(read.failure, expected) << c.shows << (keysOnly ? " (keys only)" : "");
        }
    }
}

TEST(SceneReader, ObjectsReadBeforeAFailureStayInTheirGroups)
{
    SceneFolder files;
    SceneDescription d;
    // The first object can be read and the second does not exist. A refused scene is not emptied,
    // so callers have to go by the returned value and not by whether the scene holds something.
    d.objects = {{files.plain}, {files.folder.path() + "/none.lwo"}};
    Read read = readFile(files.write(d));
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.scene->plainGroup.count(), 1);
}

TEST(SceneReader, LastFrameOfZeroOrLessIsKept)
{
    SceneFolder files;
    // Zero and negative values pass through as they are. The value 1e30 does not fit the frame
    // number and ends at 2147483647, the largest 32-bit signed value.
    for (const char* last : {"0", "-20", "1e30"}) {
        SceneDescription d;
        d.lastFrame = last;
        Read read = readFile(files.write(d));
        ASSERT_TRUE(read.ok) << read.failure;
        // The comparison is made in double, so the expected value for 1e30 can be formed and
        // limited without overflowing.
        EXPECT_EQ(read.scene->lastFrame, std::min(std::stod(last), 2147483647.0)) << last;
    }
}

}  // namespace

namespace {

// A scene names its objects from the show's folder; one saved or converted elsewhere may name them
// from its own folder or the one above it, and is read so, played from the show's folder. An object
// that the show's folder holds under the name is the one read, as it always was.
TEST(SceneReader, ObjectsAreFoundFromTheScenesOwnFoldersToo)
{
    TempFolder show;
    SimpleObject description;
    // The surface name serves as a mark: it differs from file to file, so looking it up in the
    // scene afterwards tells which file was read.
    description.surfaceName = "Beside";
    show.write("data/moving-1.lwo", simpleObject(description));
    description.surfaceName = "Above";
    show.write("Objects/ship.lwo", simpleObject(description));
    description.surfaceName = "Shown";
    show.write("Objects/show.lwo", simpleObject(description));
    description.surfaceName = "Hidden";
    // A second show.lwo lies in Objects under Scenes. For a scene in Scenes/Deeper that is the
    // folder above its own, so this file would be found if the show's folder were not searched
    // first.
    show.write("Scenes/Objects/show.lwo", simpleObject(description));
    const struct {
        const char* shows;
        std::string scene;      // in the show's folder
        std::string object;     // as the scene names it
        std::string surface;    // of the object read; empty: none is found
    } cases[] = {
        {"beside the scene", "data/flight.lws", "moving-1.lwo", "Beside"},
        {"above the scene's folder", "Scenes/flight.lws", "Objects\\ship.lwo", "Above"},
        {"from the show's folder first", "Scenes/Deeper/flight.lws", "Objects\\show.lwo", "Shown"},
        {"nowhere", "data/flight.lws", "Objects\\none.lwo", ""},
    };
    const std::filesystem::path before = std::filesystem::current_path();
    // The show's folder becomes the working directory, and the scenes are named relative to it, as
    // they are when played from there.
    std::filesystem::current_path(show.path());
    for (const auto& c : cases) {
        SceneDescription scene;
        scene.objects = {{c.object}};
        show.write(c.scene, sceneText(scene));
        Scene read;
        std::string failure;
        const bool ok = readScene(read, c.scene.c_str(), &failure);
        // An empty surface marks the row that must fail. Its reason names the object as written,
        // backslash included, and not one of the places searched.
        if (c.surface.empty()) {
            EXPECT_FALSE(ok) << c.shows;
            EXPECT_EQ(failure, c.object + ": cannot open the object file") << c.shows;
            continue;
        }
        ASSERT_TRUE(ok) << c.shows << ": " << failure;
        // A scene that loads could still have taken the wrong file, such as the one marked
        // "Hidden"; the lookup by the expected mark rules that out.
        EXPECT_NE(read.findObjectBySurfaceName(c.surface.c_str()), nullptr) << c.shows;
    }
    // Goes back before the show's folder is destroyed at the end of the test.
    std::filesystem::current_path(before);
}

}  // namespace
