// Real files of many formats, from Debian's collection of assimp test models (assimp-testmodels):
// each object either converts into one the player reads and draws, or is refused in one line with
// status 1; each scene converts into one the player reads, or is refused so; the player refuses the
// newer LightWave objects as what they are; LightWave scenes of three versions describing one motion
// bake to the same keys.

#include "ConvertTestSupport.h"
#include "scene/SceneReader.h"
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

using converttest::convert;
using tooltest::InFolder;
using tooltest::TempFolder;

const std::filesystem::path modelsFolder = "/usr/share/assimp/models";

// Every object file of the formats the converter takes in one of the collection's folders.
std::vector<std::filesystem::path> objectFiles(const std::string& folder)
{
    const std::vector<std::string> extensions = {".lwo", ".obj", ".gltf", ".glb", ".fbx", ".dae", ".3ds", ".ply", ".stl"};
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(modelsFolder / folder))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(modelsFolder / folder)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && std::count(extensions.begin(), extensions.end(), extension))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The folder of one format in the collection.
class RealModels : public rendertest::GlRenderTest, public ::testing::WithParamInterface<const char*> {
protected:
    static constexpr uint32_t background = 0x204080;

    // Reads the converted object into the scene, its centre in front of the camera at four times
    // its largest half extent, turned so that no flat side of it faces the camera edge on; draws
    // it from that side and from the opposite one and counts the pixels the better view changed.
    size_t pixelsDrawn(const std::string& path, std::string& failure)
    {
        for (ObjectGroup* group : scene().groups())
            group->truncate(0);
        fixture->setAmbient(1, 1, 1);
        scene().fogColor = static_cast<int32_t>(background);
        auto read = std::make_unique<SceneObject>();
        read->camera = &scene().camera;
        read->device = device;
        if (!readObject(*read, path.c_str(), &failure))
            return 0;
        SceneObject& object = *scene().appendObject(std::move(read));
        double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
        for (int32_t i = 0; i < object.pointCount; ++i)
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], object.points[static_cast<size_t>(i * 3 + axis)]);
                high[axis] = std::max(high[axis], object.points[static_cast<size_t>(i * 3 + axis)]);
            }
        double size = 1e-6;
        for (int axis = 0; axis < 3; ++axis)
            size = std::max(size, (high[axis] - low[axis]) / 2);
        for (int32_t i = 0; i < object.pointCount; ++i)
            for (int axis = 0; axis < 3; ++axis)
                object.points[static_cast<size_t>(i * 3 + axis)] -= (low[axis] + high[axis]) / 2;
        object.position[2] = 4 * size;
        size_t best = 0;
        for (double heading : {30.0, 210.0}) {
            object.rotation[0] = 20.0;
            object.rotation[1] = heading;
            drawFrame();
            best = std::max(best, changedPixels());
        }
        return best;
    }

    // How many pixels of the render target differ from the background.
    size_t changedPixels()
    {
        const std::vector<uint32_t> pixels = targetPixels();
        return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != background; }));
    }

    TempFolder folder;
};

// Files that convert to objects with nothing to draw, and why.
const std::map<std::string, std::string> drawNothing = {
    {"OBJ/number_formats.obj", "its one triangle has its three points on a line"},
};

TEST_P(RealModels, EachObjectConvertsAndDrawsOrIsRefusedInOneLine)
{
    const std::vector<std::filesystem::path> files = objectFiles(GetParam());
    if (files.empty())
        GTEST_SKIP() << modelsFolder / GetParam() << " is not there (Debian's assimp-testmodels)";
    for (const std::filesystem::path& file : files) {
        const std::string name = file.lexically_relative(modelsFolder).string();
        const std::string out = folder.file("model.lwo");
        std::filesystem::remove(out);
        const converttest::Conversion result = convert(file.string(), out, true);
        if (result.status != 0) {
            EXPECT_EQ(result.status, 1) << name;
            ASSERT_EQ(result.lines.size(), 1u) << name << ": " << ::testing::PrintToString(result.lines);
            EXPECT_EQ(result.lines[0].rfind("sarvelin-convert: ", 0), 0u) << name << ": " << result.lines[0];
            continue;
        }
        std::string failure;
        const size_t changed = pixelsDrawn(out, failure);
        EXPECT_TRUE(failure.empty()) << name << ": the player does not read the converted object: " << failure;
        if (drawNothing.count(name))
            EXPECT_EQ(changed, 0u) << name << ": " << drawNothing.at(name);
        else
            EXPECT_GT(changed, 0u) << name << ": the converted object draws nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RealModels,
                         ::testing::Values("LWO", "OBJ", "glTF2", "FBX", "Collada", "3DS", "PLY", "STL"));

// The folder of one scene format in the collection.
class RealSceneFiles : public RealModels {};

TEST_P(RealSceneFiles, EachSceneConvertsIntoOneThePlayerReadsOrIsRefusedInOneLine)
{
    std::vector<std::filesystem::path> files = objectFiles(GetParam());
    std::erase_if(files, [](const std::filesystem::path& file) { return file.extension() == ".obj"; });
    if (files.empty())
        GTEST_SKIP() << modelsFolder / GetParam() << " is not there (Debian's assimp-testmodels)";
    InFolder inside(folder.path());
    for (const std::filesystem::path& file : files) {
        const std::string name = file.lexically_relative(modelsFolder).string();
        std::filesystem::remove_all("data");
        std::filesystem::create_directory("data");
        const converttest::Conversion result = convert(file.string(), "data/scene.lws", true);
        if (result.status != 0) {
            EXPECT_EQ(result.status, 1) << name;
            EXPECT_EQ(result.lines.size(), 1u) << name << ": " << ::testing::PrintToString(result.lines);
            continue;
        }
        ASSERT_TRUE(makeDevice());
        std::string failure;
        EXPECT_TRUE(readScene(scene(), "data\\scene.lws", &failure)) << name << ": " << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RealSceneFiles, ::testing::Values("glTF2", "FBX", "Collada"));

// The player itself reads every LWOB object of the collection, reads each LWO2 one or refuses it
// with the reason, and refuses every LWO3 one as what it is.
TEST(RealObjects, ThePlayerReadsLwobAndLwo2AndRefusesLwo3WithItsReason)
{
    const std::vector<std::filesystem::path> files = objectFiles("LWO");
    if (files.empty())
        GTEST_SKIP() << modelsFolder / "LWO" << " is not there (Debian's assimp-testmodels)";
    for (const std::filesystem::path& file : files) {
        const std::string form = tooltest::readFile(file.string()).substr(8, 4);
        SceneObject object;
        std::string failure;
        const bool read = readObject(object, file.c_str(), &failure);
        if (form == "LWOB") {
            EXPECT_TRUE(read) << file << ": " << failure;
        } else if (form == "LWO2") {
            EXPECT_TRUE(read || !failure.empty()) << file;
            if (read) {
                EXPECT_EQ(object.polygonCount, static_cast<int32_t>(object.polygons.size())) << file;
            }
        } else {
            EXPECT_FALSE(read) << file;
            EXPECT_NE(failure.find("an " + form + " object"), std::string::npos) << file << ": " << failure;
            EXPECT_NE(failure.find("sarvelin-convert"), std::string::npos) << file << ": " << failure;
        }
    }
}

// The same move along x, written by LightWave 5.6 (LWSC 2, a key list per channel), LightWave 6
// (LWSC 3) and a later version: each baked scene holds the same keys, to the digits the oldest
// writes.
TEST(RealScenes, OneMotionInThreeSceneVersionsBakesToTheSameKeys)
{
    const std::filesystem::path scenes = modelsFolder / "LWS";
    if (!std::filesystem::is_directory(scenes))
        GTEST_SKIP() << scenes << " is not there (Debian's assimp-testmodels)";
    TempFolder folder;
    std::vector<std::vector<double>> keys;
    for (const char* version : {"move_x.lws", "move_x_oldformat_56.lws", "move_x_oldformat_6.lws"}) {
        const std::string out = folder.file(std::string("baked-") + version);
        const converttest::Conversion result = convert((scenes / version).string(), out, true);
        ASSERT_EQ(result.status, 0) << version << ": " << ::testing::PrintToString(result.lines);
        // The numbers of the first object's motion, from its key count to the next keyword.
        std::istringstream text(tooltest::readFile(out));
        std::string word;
        while (text >> word && word != "ObjectMotion") {
        }
        text >> word;   // its name
        std::vector<double> numbers;
        double number = 0;
        while (text >> number)
            numbers.push_back(number);
        ASSERT_GT(numbers.size(), 100u) << version;
        keys.push_back(numbers);
    }
    for (size_t v = 1; v < keys.size(); ++v) {
        ASSERT_EQ(keys[v].size(), keys[0].size()) << "version " << v;
        for (size_t i = 0; i < keys[0].size(); ++i)
            ASSERT_NEAR(keys[v][i], keys[0][i], 1e-5) << "version " << v << ", number " << i;
    }
}

}  // namespace
