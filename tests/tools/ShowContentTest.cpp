/*
 * Makes the show's content in temporary folders and checks it as the program will use it. The
 * fixture generates one folder for its whole suite; its tests follow the names from script to
 * scenes to objects to images, load the scenes with the program's own reader, examine the camera's
 * flight and compare a second run byte for byte. The tests outside the fixture use folders of
 * their own, because they damage the content or its stamp to see when it is made again.
 */
#include "tools/showmaker/Generate.h"

#include "platform/gfx/recording/RecordingDevice.h"
#include "scene/SceneReader.h"
#include "timeline/BuiltinScript.h"
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <sstream>

namespace {

using namespace showmaker;
using namespace tooltest;

// The show's music is long to make; these tests make only its first two seconds.
GenerateOptions quick()
{
    GenerateOptions options;
    // The length is part of what counts as up to date, so content made with these options must
    // also be checked with them.
    options.musicTicks = 40;
    return options;
}

// The file names the built-in script's loading commands name, as "data\name.ext".
std::vector<std::string> scriptFiles()
{
    std::vector<std::string> files;
    std::istringstream script(builtinScript);
    std::string line;
    while (std::getline(script, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string command, name, file;
        words >> command;
        // Commands match in any letter case. The cast is needed because tolower is undefined for
        // negative char values.
        std::transform(command.begin(), command.end(), command.begin(), [](unsigned char c) { return std::tolower(c); });
        // These three take a name before the file; loadstream takes the file directly. Other
        // commands leave `file` empty and add nothing.
        if (command == "loadscene" || command == "loadpic" || command == "loadalpha")
            words >> name >> file;
        else if (command == "loadstream")
            words >> file;
        if (!file.empty())
            files.push_back(file);
    }
    return files;
}

// A path as the readers resolve it: backslashes are folder separators.
std::string onDisk(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The quoted words that follow a keyword in a text, e.g. every LoadObject path of a scene.
std::vector<std::string> linesAfter(const std::string& text, const std::string& keyword)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(keyword + " ", 0) == 0)
            found.push_back(line.substr(keyword.size() + 1));
    return found;
}

// The content is made once and shared, so tests of this fixture must only read it.
class ShowContent : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempFolder;
        const auto start = std::chrono::steady_clock::now();
        // Success is not checked here; the tests that use result_ assert it themselves and print
        // its error.
        result_ = new GenerateResult(generateContent((folder_->path() / "data").string(), quick()));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("[ content  ] made %zu files (music cut to 2 s) in %.2f s\n", result_->written.size(), seconds);
    }
    static void TearDownTestSuite()
    {
        delete result_;
        delete folder_;
    }
    static std::filesystem::path root() { return folder_->path(); }

    // Pointers, so that the folder is made when the suite starts and removed when it ends, not
    // with the program's other static objects.
    static TempFolder* folder_;
    static GenerateResult* result_;
};

TempFolder* ShowContent::folder_ = nullptr;
GenerateResult* ShowContent::result_ = nullptr;

TEST_F(ShowContent, HoldsEveryFileTheScriptAndTheScenesName)
{
    ASSERT_TRUE(result_->ok) << result_->error;
    const std::vector<std::string> named = scriptFiles();
    EXPECT_EQ(named.size(), 7u + 6u + 1u) << "seven scenes, three pictures with their masks, the music";
    for (const std::string& file : named)
        EXPECT_TRUE(std::filesystem::is_regular_file(root() / onDisk(file))) << file;
    EXPECT_TRUE(std::filesystem::is_regular_file(root() / "data/lens.jpg"));

    // Every object a scene loads and every image an object names.
    for (const std::string& file : named) {
        if (!file.ends_with(".lws"))
            continue;
        for (const std::string& object : linesAfter(readFile((root() / onDisk(file)).string()), "LoadObject")) {
            ASSERT_TRUE(std::filesystem::is_regular_file(root() / onDisk(object))) << object << " in " << file;
            const std::string bytes = readFile((root() / onDisk(object)).string());
            // Objects are searched as raw bytes instead of being parsed. One without TIMG has no
            // image and passes.
            const size_t image = bytes.find("TIMG");
            if (image != std::string::npos) {
                // Skips the tag and its 16-bit size, 4 + 2 bytes, and reads up to the zero that
                // ends the name.
                const std::string name(bytes.c_str() + image + 6);
                EXPECT_TRUE(std::filesystem::is_regular_file(root() / onDisk(name))) << name << " in " << object;
            }
        }
    }
}

TEST_F(ShowContent, EverySceneLoadsInOurReaderWithItsObjectsLightsAndFog)
{
    ASSERT_TRUE(result_->ok) << result_->error;
    struct Case {
        const char* file;
        int plain, smooth, outlined, transparent, transparentOutlined, lights, flares;
        bool fog;
    };
    // Flares are counted inside the plain group as well: tunnelb has 13 plain objects, 3 of them
    // flares.
    const Case cases[] = {
        {"data\\black.lws", 0, 0, 0, 0, 0, 1, 0, false},
        {"data\\tunnel.lws", 10 + 1, 2, 1, 1, 1, 5, 0, false},
        {"data\\tunnelb.lws", 10 + 3, 2, 1, 1, 1, 5, 3, true},
        {"data\\tunnelc.lws", 10 + 1, 1, 2, 0, 2, 5, 1, true},
        {"data\\tunneld.lws", 7 + 4, 5, 1, 1, 1, 5, 4, true},
        {"data\\orb.lws", 3, 1, 1, 0, 1, 2, 0, false},
        {"data\\stars.lws", 4 + 1, 0, 0, 1, 0, 2, 1, true},
    };
    InFolder inside(root());
    gfx::RecordingDevice* device = gfx::RecordingDevice::create();
    PictureRegistry registry;
    // Scenes stay alive until all are read, while their objects point to pictures in the shared
    // registry.
    std::vector<std::unique_ptr<Scene>> scenes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        scenes.push_back(std::make_unique<Scene>());
        Scene& scene = *scenes.back();
        // Device and registry must be set before reading, as the pictures are loaded along with
        // the objects.
        scene.device = device;
        scene.pictureRegistry = &registry;
        std::string failure;
        ASSERT_TRUE(readScene(scene, c.file, &failure)) << failure;
        EXPECT_EQ(scene.plainGroup.count(), c.plain);
        EXPECT_EQ(scene.smoothGroup.count(), c.smooth);
        EXPECT_EQ(scene.outlinedGroup.count(), c.outlined);
        EXPECT_EQ(scene.transparentGroup.count(), c.transparent);
        EXPECT_EQ(scene.transparentOutlinedGroup.count(), c.transparentOutlined);
        EXPECT_EQ(scene.lights.count(), c.lights);
        int flares = 0;
        for (SceneObject* object = scene.plainGroup.head; object != nullptr; object = object->next)
            flares += object->kind() == 1;
        EXPECT_EQ(flares, c.flares);
        // A distance of 0 means no fog.
        EXPECT_EQ(scene.fogDistance > 0.0, c.fog);
        // Every textured object found its picture.
        for (ObjectGroup* group : scene.groups())
            for (SceneObject* object = group->head; object != nullptr; object = object->next) {
                if (object->texture != nullptr) {
                    EXPECT_NE(object->texture->texture, nullptr) << object->surfaceName;
                }
            }
    }
    // Scenes go first, since their objects still point to pictures; then the pictures, and last
    // the device they were loaded with.
    scenes.clear();
    releasePictures(registry);
    device->release();
}

// The scenes get no device or registry here: camera keys and texture type are all this test reads.
TEST_F(ShowContent, TheMainScenesFlightLoopsAndOutlastsItsLongestSection)
{
    InFolder inside(root());
    for (const char* file : {"data\\tunnel.lws", "data\\tunnelb.lws", "data\\tunnelc.lws", "data\\tunneld.lws"}) {
        SCOPED_TRACE(file);
        Scene scene;
        std::string failure;
        ASSERT_TRUE(readScene(scene, file, &failure)) << failure;
        // The latest offset, 600, plus the longest section, 5850 ticks at 0.05 frames a tick.
        EXPECT_GT(scene.lastFrame, 600 + 0.05 * 5850);
        // The leading :: selects the global type over one of the same name from the namespaces in
        // use.
        const ::MotionKey& first = scene.camera.keys[0];
        const ::MotionKey& last = scene.camera.keys[scene.camera.keyCount - 1];
        // The closing key must sit on the last frame, or the loop would jump before reaching it.
        EXPECT_EQ(last.frame, scene.lastFrame);
        EXPECT_NEAR(first.x, last.x, 1e-3) << "the flight ends where it began";
        EXPECT_NEAR(first.z, last.z, 1e-3);
        // The camera may have turned full circles on the way: a difference of 720 degrees leaves a
        // remainder of 0.
        EXPECT_NEAR(std::remainder(last.heading - first.heading, 360.0), 0.0, 1e-3);
        // The rock's texture is turned by the timeline in one variant; every variant has it.
        SceneObject* rock = scene.findObjectBySurfaceName("Rock");
        ASSERT_NE(rock, nullptr);
        EXPECT_EQ(rock->textureType, "Planar Image Map");
    }
}

TEST_F(ShowContent, MakingItTwiceGivesTheSameBytes)
{
    ASSERT_TRUE(result_->ok) << result_->error;
    TempFolder again;
    const GenerateResult second = generateContent((again.path() / "data").string(), quick());
    ASSERT_TRUE(second.ok) << second.error;
    // Compares the order of the names as well as the names.
    EXPECT_EQ(second.written, result_->written);
    // Compared inside EXPECT_TRUE so that a failure prints the file's name, not two binary files.
    for (const std::string& name : second.written)
        EXPECT_TRUE(readFile((root() / "data" / name).string()) == readFile((again.path() / "data" / name).string()))
            << name << " differs between two runs";
}

// Takes one folder through a chain of states; each step relies on what the one before left on
// disk.
TEST(ShowContentStamp, ACompleteCurrentFolderIsLeftAloneAndAnythingElseIsMadeAgain)
{
    TempFolder folder;
    const std::string data = (folder.path() / "data").string();
    // Nothing exists yet, and a missing folder is simply not up to date.
    EXPECT_FALSE(contentUpToDate(data, quick()));
    ASSERT_TRUE(generateContent(data, quick()).ok);
    EXPECT_TRUE(contentUpToDate(data, quick()));

    const GenerateResult again = generateContent(data, quick());
    EXPECT_TRUE(again.ok);
    // ok and upToDate come together: finding nothing to do is a success with an empty list of
    // files.
    EXPECT_TRUE(again.upToDate);
    EXPECT_TRUE(again.written.empty());

    // Without options the full length of music is asked for, which the 40 ticks on disk do not
    // meet.
    EXPECT_FALSE(contentUpToDate(data)) << "content with a shorter piece of music is not the show's";

    std::filesystem::remove(folder.path() / "data" / "orb.lws");
    EXPECT_FALSE(contentUpToDate(data, quick())) << "a file is missing";
    const GenerateResult mended = generateContent(data, quick());
    // The missing scene brings a new run without `force`.
    EXPECT_FALSE(mended.upToDate);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "data" / "orb.lws"));

    std::string stamp = readFile((folder.path() / "data" / kStampName).string());
    // The 9 characters are "content " and the first digit after it, which becomes 0. If the stamp
    // lacked that word, replace() would throw and the test would fail.
    stamp.replace(stamp.find("content "), 9, "content 0");
    writeFile((folder.path() / "data" / kStampName).string(), stamp);
    EXPECT_FALSE(contentUpToDate(data, quick())) << "made by another version of the content";

    GenerateOptions forced = quick();
    // Remakes the content whatever the stamp says; afterwards the stamp must match again.
    forced.force = true;
    ASSERT_TRUE(generateContent(data, forced).ok);
    EXPECT_TRUE(contentUpToDate(data, quick()));
}

TEST(ShowContentStamp, AFolderThatCannotBeMadeIsReported)
{
    TempFolder folder;
    // A plain file stands where the parent folder should be, so creating "data" below it has to
    // fail.
    writeFile(folder.file("file"), "not a folder");
    const GenerateResult result = generateContent(folder.file("file/data"), quick());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
}

} // namespace
