// Damaged files: random byte changes and truncations of real and generated files must end in a
// clean load or a clean refusal, never in a crash or a hang.

#include "scene/ObjectReader.h"
#include "scene/ReaderSupport.h"
#include "scene/SceneReader.h"

#include "LightWaveFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

namespace {

using namespace lwtest;

// Gives the undamaged byte strings that the object test starts from: two generated objects, then
// four real files if a fixture folder is known. Without that folder the test still runs on the
// generated ones.
std::vector<std::string> objectSamples()
{
    std::vector<std::string> samples;
    SimpleObject description;
    description.transparency = 40;
    // Triangles stand beside a polygon of two points, so the damage also falls on differing
    // polygon lengths.
    description.polygons = {{{0, 1, 2}}, {{0, 1}}, {{2, 1, 0}, -1, 1}, {{0, 2, 1}}};
    samples.push_back(simpleObject(description));
    samples.push_back(lwob({pnts({{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}), srfs({"S"}),
                            pols({{{0, 1, 2}}}),
                            surf("S", {colr(1, 2, 3), flag(6), ctex("Spherical Image Map"),
                                       tflg(8), tsiz(1, 1, 1), timg("none.jpg")})}));
    const std::string folder = fixtureFolder();
    if (!folder.empty()) {
        for (const char* name : {"ConcavePolygon.lwo", "bluewithcylindrictexz.lwo",
                                 "sphere_with_mat_gloss_10pc.lwo", "format_detection.lwo"}) {
            // A file that does not open gives an empty string here, not an error, so users of the
            // samples must cope with length 0.
            std::ifstream file(folder + "/" + name, std::ios::binary);
            samples.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }
    return samples;
}

// Overwrites one to eight bytes at random places and keeps the length. Places may repeat and a new
// byte may equal the old one, so a copy can come out unchanged.
std::string damaged(const std::string& bytes, std::mt19937& random)
{
    std::string copy = bytes;
    // An empty string has no place to change, and random() % 0 would be undefined.
    if (copy.empty())
        return copy;
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < changes; ++i)
        copy[random() % copy.size()] = static_cast<char>(random() % 256);
    return copy;
}

TEST(Robustness, DamagedObjectFilesLoadOrAreRefused)
{
    TempFolder folder;
    // The fixed seed gives the same damage on each run with the same samples, so a failure can be
    // repeated.
    std::mt19937 random(1234);
    PictureRegistry registry;
    int loaded = 0, refused = 0;
    for (const std::string& sample : objectSamples()) {
        std::vector<std::string> variants;
        // The step grows with the sample, which keeps the cuts to 97 at most. A sample of 970
        // bytes is cut at 0, 11, 22 and so on up to 968, which makes 89 variants; one below 97
        // bytes is cut at every length.
        for (size_t length = 0; length < sample.size(); length += 1 + sample.size() / 97)
            variants.push_back(sample.substr(0, length));
        for (int i = 0; i < 200; ++i)
            variants.push_back(damaged(sample, random));
        for (const std::string& variant : variants) {
            const std::string path = folder.write("damaged.lwo", variant);
            // The object is new for each variant, so nothing of a half-read file carries over,
            // while the picture registry is shared by the whole run.
            SceneObject object;
            object.pictureRegistry = &registry;
            std::string failure;
            if (readObject(object, path.c_str(), &failure)) {
                ++loaded;
                // Points are stored flat, three coordinates each, so the array must be three times
                // as long as the point count. A count that disagrees with its array would send
                // later loops past the end.
                ASSERT_EQ(object.points.size(), static_cast<size_t>(object.pointCount) * 3);
                ASSERT_EQ(object.polygons.size(), static_cast<size_t>(object.polygonCount));
                for (const ScenePolygon& polygon : object.polygons) {
                    // A load counts as good only if its point numbers can be used as indexes. For
                    // point2 the value -1 is allowed as well; the other two must name a real
                    // point.
                    ASSERT_TRUE(polygon.point0 >= 0 && polygon.point0 < object.pointCount);
                    ASSERT_TRUE(polygon.point1 >= 0 && polygon.point1 < object.pointCount);
                    ASSERT_TRUE(polygon.point2 >= -1 && polygon.point2 < object.pointCount);
                }
            } else {
                ++refused;
                ASSERT_FALSE(failure.empty());
            }
        }
    }
    // Both outcomes must have occurred. Otherwise a reader that refused everything would pass
    // without one of the checks on loaded objects having run.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

TEST(Robustness, DamagedSceneFilesLoadOrAreRefused)
{
    TempFolder folder;
    SimpleObject description;
    SceneDescription d;
    // The object file itself stays whole; the damage goes into the scene's text, which may also
    // hit the path that names the object.
    d.objects = {{folder.write("o.lwo", simpleObject(description)), {Key{}, Key{}}}};
    LightEntry light;
    // Falloff, range, flare and an envelope are set so that the cuts and changes can also strike
    // these less common fields.
    light.falloff = 1;
    light.range = 2;
    light.lensFlare = 1;
    light.intensity = "(envelope)\n 1\n 1\n 0.5\n 0 0 0 0 0\n";
    d.lights = {light, LightEntry{}};
    d.fogDistance = 3;
    const std::string text = sceneText(d);

    std::mt19937 random(99);
    // Replacements come from digits, signs, blanks, line ends and a few letters, so the text stays
    // close to a scene and the damage reaches the number parsing. The size less one leaves out the
    // closing zero byte.
    const char alphabet[] = "0123456789 -.\n\r\tAaLZ(envelope)";
    int loaded = 0, refused = 0;
    std::vector<std::string> variants;
    for (size_t length = 0; length < text.size(); length += 7)
        variants.push_back(text.substr(0, length));
    for (int i = 0; i < 400; ++i) {
        std::string copy = text;
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < changes; ++k)
            copy[random() % copy.size()] = alphabet[random() % (sizeof(alphabet) - 1)];
        variants.push_back(copy);
    }
    for (const std::string& variant : variants) {
        const std::string path = folder.write("damaged.lws", variant);
        // Both readers get the same damaged file, each with a new scene, so that neither sees what
        // the other left behind.
        for (bool keysOnly : {false, true}) {
            Scene scene;
            std::string failure;
            const bool ok = keysOnly ? readKeysScene(scene, path.c_str(), &failure)
                                     : readScene(scene, path.c_str(), &failure);
            if (ok) {
                ++loaded;
                // A key count above zero must come with keys, or a loop over them would read
                // through a null pointer.
                for (ObjectGroup* group : scene.groups())
                    for (SceneObject* object = group->head; object; object = object->next)
                        ASSERT_TRUE(object->keyCount == 0 || object->keys) << variant;
            } else {
                ++refused;
                ASSERT_FALSE(failure.empty());
            }
        }
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace

// Files that are no files to read: a device that never ends, a pipe that nobody writes to (opening
// it would wait for ever), a folder, and a file beyond the size limit. Each is refused at once
// with its line, whether named as the scene or by a scene's LoadObject.
TEST(Robustness, DevicesPipesFoldersAndHugeFilesAreRefused)
{
    // These paths are tried in turn as an object, as a scene for both readers, and as the second
    // object of a valid scene.
    TempFolder folder;
    const std::string pipe = folder.path() + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge = folder.write("huge.lwo", "FORM");
    // Four bytes are written and the file is then stretched to one byte more than the limit, so
    // the test needs no real data of that size.
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(maxLightWaveFileSize) + 1), 0);
    const std::string plainObject = folder.write("plain.lwo", simpleObject(SimpleObject{}));

    struct Case {
        const char* shows;
        std::string path;
    };
    const Case cases[] = {
        {"an endless device", "/dev/zero"},
        {"a pipe", pipe},
        {"a folder", folder.path()},
        {"a file over the size limit", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        SceneObject object;
        std::string failure;
        EXPECT_FALSE(readObject(object, c.path.c_str(), &failure));
        // The whole text is compared, and one string takes the reasons of all four calls, so a
        // reader that appended to it instead of replacing it would fail here.
        EXPECT_EQ(failure, c.path + ": cannot open the object file");

        Scene scene;
        EXPECT_FALSE(readScene(scene, c.path.c_str(), &failure));
        EXPECT_EQ(failure, c.path + ": cannot open the scene file");
        Scene keys;
        EXPECT_FALSE(readKeysScene(keys, c.path.c_str(), &failure));
        EXPECT_EQ(failure, c.path + ": cannot open the scene file");

        SceneDescription naming;
        // The readable object comes first. The count of 1 at the end of the round shows that the
        // reader got past it and that the refusal came from the second name.
        naming.objects = {{plainObject}, {c.path}};
        const std::string scenePath = folder.write("naming.lws", sceneText(naming));
        Scene named;
        EXPECT_FALSE(readScene(named, scenePath.c_str(), &failure));
        EXPECT_EQ(failure, c.path + ": cannot open the object file");
        EXPECT_EQ(named.plainGroup.count(), 1);
    }
}
