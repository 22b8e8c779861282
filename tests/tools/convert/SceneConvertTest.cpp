// Scenes of other formats, written by the tests, converted and drawn by the player at several
// frames: each item where the source's scene graph and animation put it, seen through the
// source's camera, facing as it faces there.

#include "ConvertTestSupport.h"
#include "scene/SceneReader.h"
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

using converttest::convert;
using tooltest::InFolder;
using tooltest::TempFolder;

std::string base64(const std::string& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<uint8_t>(bytes[i + 2]);
        out += digits[group >> 18 & 63];
        out += digits[group >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return out;
}

std::string littleEndian(std::initializer_list<float> values)
{
    std::string bytes;
    for (float v : values) {
        const uint32_t bits = std::bit_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>(bits >> shift & 0xFF);
    }
    return bytes;
}

std::string littleEndian16(std::initializer_list<uint16_t> values)
{
    std::string bytes;
    for (uint16_t v : values) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    }
    return bytes;
}

constexpr double fieldOfView = 0.8;     // the camera's vertical field, radians
constexpr double cameraDistance = 10.0;

// A unit square facing +z (counter-clockwise seen from there); a camera on the +z axis looking
// back at the origin; a point light; a parent turned a quarter about z and sliding along x from
// -1 to 1 in one second, whose child (the red square) sits one unit up its y axis, so that it
// moves along the world's x axis from -2 to 0; and a green square turned to face away.
// The scene below with other animations: a JSON array of them, the Slide's sampler moving along x.
std::string withAnimations(std::string scene, const std::string& animations)
{
    const size_t start = scene.find(R"("animations": )");
    scene.replace(start, scene.rfind('}') - start, R"("animations": )" + animations);
    return scene;
}

std::string animation(const std::string& name, int node)
{
    return R"({"name": ")" + name + R"(", "channels": [{"sampler": 0, "target": {"node": )" + std::to_string(node) +
           R"(, "path": "translation"}}], "samplers": [{"input": 2, "output": 3, "interpolation": "LINEAR"}]})";
}

std::string gltfScene()
{
    const std::string buffer = littleEndian({-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0}) +
                               littleEndian16({0, 1, 2, 0, 2, 3}) + littleEndian({0, 1}) +
                               littleEndian({-1, 0, 0, 1, 0, 0});
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1, 2, 4]}],
  "nodes": [
    {"name": "Camera", "camera": 0, "translation": [0, 0, 10]},
    {"name": "Lamp", "translation": [0, 2, 8], "extensions": {"KHR_lights_punctual": {"light": 0}}},
    {"name": "Parent", "translation": [-1, 0, 0], "rotation": [0, 0, 0.70710678, 0.70710678], "children": [3]},
    {"name": "Child", "translation": [0, 1, 0], "mesh": 0},
    {"name": "Away", "translation": [0, -2, 0], "rotation": [0, 1, 0, 0], "mesh": 1}],
  "extensionsUsed": ["KHR_lights_punctual"],
  "extensions": {"KHR_lights_punctual": {"lights": [{"type": "point", "color": [1, 1, 1], "intensity": 1}]}},
  "cameras": [{"type": "perspective",
               "perspective": {"yfov": 0.8, "aspectRatio": 1.3333333, "znear": 0.1, "zfar": 100}}],
  "meshes": [{"name": "Square", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]},
             {"name": "Back", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 1}]}],
  "materials": [{"name": "Red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}},
                {"name": "Green", "pbrMetallicRoughness": {"baseColorFactor": [0, 1, 0, 1]}}],
  "buffers": [{"byteLength": 92, "uri": "data:application/octet-stream;base64,)" +
           base64(buffer) + R"("}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12},
                  {"buffer": 0, "byteOffset": 60, "byteLength": 8}, {"buffer": 0, "byteOffset": 68, "byteLength": 24}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-0.5, -0.5, 0], "max": [0.5, 0.5, 0]},
    {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"},
    {"bufferView": 2, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
    {"bufferView": 3, "componentType": 5126, "count": 2, "type": "VEC3"}],
  "animations": [{"name": "Slide", "channels": [{"sampler": 0, "target": {"node": 2, "path": "translation"}}],
                  "samplers": [{"input": 2, "output": 3, "interpolation": "LINEAR"}]}]}
)";
}

class SceneDrawing : public rendertest::GlRenderTest {
protected:
    TempFolder folder;
};

TEST_F(SceneDrawing, AGltfSceneDrawsItsMovingChildWhereTheSourcePutsIt)
{
    tooltest::writeFile(folder.file("scene.gltf"), gltfScene());
    std::filesystem::create_directories(folder.path() / "data");
    InFolder inside(folder.path());
    const converttest::Conversion result = convert("scene.gltf", "data/scene.lws");
    ASSERT_EQ(result.status, 0) << ::testing::PrintToString(result.lines);
    EXPECT_TRUE(result.lines.empty()) << ::testing::PrintToString(result.lines);
    std::string failure;
    ASSERT_TRUE(readScene(scene(), "data\\scene.lws", &failure)) << failure;
    EXPECT_EQ(scene().lastFrame, 30);

    // The source's view: the camera 10 units up the z axis, its vertical field shown on the 4:3
    // screen, so that a point (x, y, 0) lands at cx + f x / 10, cy - f y / 10.
    const double focal = (Height / 2.0) / std::tan(fieldOfView / 2);
    const double cx = Width / 2 - 1, cy = Height / 2 - 1;
    for (int frame : {0, 15, 30}) {
        drawFrame(frame);
        const double seconds = frame / 30.0;
        const double childX = -2.0 + 2.0 * seconds;
        double sumX = 0, sumY = 0;
        int red = 0, green = 0;
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = 0; x < Width; ++x) {
                const uint32_t p = pixel(x, y);
                const int r = rendertest::channel(p, 16), g = rendertest::channel(p, 8), b = rendertest::channel(p, 0);
                if (r > 40 && g < 20 && b < 20) {
                    ++red;
                    sumX += x + 0.5;
                    sumY += y + 0.5;
                }
                green += g > 40 && r < 20;
            }
        const double side = focal / cameraDistance;     // the square's side in pixels
        ASSERT_GT(red, 0) << "frame " << frame << ": the red square is not drawn";
        EXPECT_NEAR(red, side * side, side * 4) << "frame " << frame;
        EXPECT_NEAR(sumX / red, cx + 0.5 + focal * childX / cameraDistance, 1.0) << "frame " << frame;
        EXPECT_NEAR(sumY / red, cy + 0.5, 1.0) << "frame " << frame;
        EXPECT_EQ(green, 0) << "frame " << frame << ": the square that faces away is drawn";
    }
}

// A node mirrored by a negative scale shows its mesh's front as the source does: the mesh is
// written mirrored, facing the way it faces, instead of a key that would turn it inside out.
TEST_F(SceneDrawing, AMirroredNodeIsDrawnFacingAsItFaces)
{
    std::string source = gltfScene();
    const std::string scenes = R"("nodes": [0, 1, 2, 4])";
    source.replace(source.find(scenes), scenes.size(), R"("nodes": [0, 1, 5])");
    const std::string away = R"("rotation": [0, 1, 0, 0], "mesh": 1})";
    source.insert(source.find(away) + away.size(), R"(, {"name": "Mirrored", "scale": [-1, 1, 1], "mesh": 0})");
    tooltest::writeFile(folder.file("scene.gltf"), source);
    std::filesystem::create_directories(folder.path() / "data");
    InFolder inside(folder.path());
    const converttest::Conversion result = convert("scene.gltf", "data/scene.lws");
    ASSERT_EQ(result.status, 0) << ::testing::PrintToString(result.lines);
    std::string failure;
    ASSERT_TRUE(readScene(scene(), "data\\scene.lws", &failure)) << failure;

    drawFrame(0);
    int red = 0;
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            const uint32_t p = pixel(x, y);
            red += rendertest::channel(p, 16) > 40 && rendertest::channel(p, 8) < 20;
        }
    const double side = (Height / 2.0) / std::tan(fieldOfView / 2) / cameraDistance;
    EXPECT_NEAR(red, side * side, side * 4) << "the mirrored square is drawn whole";
}

// Exporters write one animation per animated object: every animation plays, merged onto one
// timeline, unless one is chosen by name. A node that two animations move follows the first, and
// one warning names the others.
TEST(SceneConvert, EveryAnimationPlaysUnlessOneIsChosen)
{
    const struct {
        const char* shows;
        std::string animations;
        std::string chosen;
        int childKeys, awayKeys;        // 1: stands still
        std::vector<std::string> lines;
    } cases[] = {
        {"two animations of two nodes", "[" + animation("Slide", 2) + ", " + animation("Drop", 4) + "]", "", 31, 31, {}},
        {"two animations of one node", "[" + animation("Slide", 2) + ", " + animation("Again", 2) + "]", "", 31, 1,
         {"sarvelin-convert: warning: 1 animation (Again) moves nodes that an earlier animation moves: those nodes "
          "follow the earlier one (--animation NAME plays one alone)"}},
        {"one chosen", "[" + animation("Slide", 2) + ", " + animation("Drop", 4) + "]", "Drop", 1, 31, {}},
        {"a name that is not there", "[" + animation("Slide", 2) + "]", "Nope", 0, 0,
         {"sarvelin-convert: scene.gltf: no animation is named Nope (it has Slide)"}},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        tooltest::writeFile(folder.file("scene.gltf"), withAnimations(gltfScene(), c.animations));
        std::filesystem::create_directories(folder.path() / "data");
        InFolder inside(folder.path());
        ConvertOptions options;
        options.input = "scene.gltf";
        options.output = "data/scene.lws";
        options.animation = c.chosen;
        const converttest::Conversion result = convert(options);
        EXPECT_EQ(result.lines, c.lines) << c.shows;
        if (c.childKeys == 0) {
            EXPECT_EQ(result.status, 1) << c.shows;
            continue;
        }
        ASSERT_EQ(result.status, 0) << c.shows;
        Scene scene;
        std::string failure;
        ASSERT_TRUE(readScene(scene, "data\\scene.lws", &failure)) << c.shows << ": " << failure;
        std::vector<int32_t> keys;
        for (ObjectGroup* group : scene.groups())
            for (SceneObject* object = group->head; object; object = object->next)
                keys.push_back(object->keyCount);
        std::sort(keys.begin(), keys.end());
        std::vector<int32_t> expected = {c.childKeys, c.awayKeys};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected) << c.shows;
    }
}

// glTF's colour factors are in linear light; glTF viewers show them as the display's sRGB, and so
// does the converted object: 0.8 is shown as 231, 0.2 as 124.
TEST(SceneConvert, GltfColoursAreShownAsGltfViewersShowThem)
{
    TempFolder folder;
    std::string scene = gltfScene();
    const std::string red = R"("baseColorFactor": [1, 0, 0, 1])";
    scene.replace(scene.find(red), red.size(), R"("baseColorFactor": [0.8, 0.2, 0, 1])");
    tooltest::writeFile(folder.file("scene.gltf"), scene);
    InFolder inside(folder.path());
    const converttest::Conversion result = convert("scene.gltf", "model.lwo", true);
    ASSERT_EQ(result.status, 0) << ::testing::PrintToString(result.lines);
    SceneObject object;
    std::string failure;
    ASSERT_TRUE(readObject(object, "model.lwo", &failure)) << failure;
    std::vector<int32_t> colours;
    for (const ScenePolygon& polygon : object.polygons)
        colours.push_back(polygon.color);
    EXPECT_NE(std::find(colours.begin(), colours.end(), 0xE77C00), colours.end())
        << ::testing::PrintToString(colours);
    EXPECT_NE(std::find(colours.begin(), colours.end(), 0x00FF00), colours.end()) << "0 and 1 stay as they are";
}

// Without a camera in the source, the one made for the scene frames everything drawn over the
// whole animation, from the side chosen: every frame shows the objects whole, and not as specks.
TEST_F(SceneDrawing, WithoutACameraTheSceneIsFramedWhole)
{
    std::string source = gltfScene();
    const std::string nodes = R"("nodes": [0, 1, 2, 4])";
    source.replace(source.find(nodes), nodes.size(), R"("nodes": [1, 2, 4])");
    tooltest::writeFile(folder.file("scene.gltf"), source);
    std::filesystem::create_directories(folder.path() / "data");
    InFolder inside(folder.path());
    // The squares are flat: from the front the red one shows, from the back the green one.
    for (const char* view : {"three-quarter", "front", "back"}) {
        ConvertOptions options;
        options.input = "scene.gltf";
        options.output = "data/scene.lws";
        options.view = view;
        const converttest::Conversion result = convert(options);
        ASSERT_EQ(result.status, 0) << view << ": " << ::testing::PrintToString(result.lines);
        EXPECT_EQ(result.lines, std::vector<std::string>{"sarvelin-convert: warning: the scene has no camera: one "
                                                         "frames everything it draws over its whole animation "
                                                         "(--view and --fit choose how)"})
            << view;
        for (ObjectGroup* group : scene().groups())
            group->truncate(0);
        std::string failure;
        ASSERT_TRUE(readScene(scene(), "data\\scene.lws", &failure)) << view << ": " << failure;
        int top = Height, bottom = -1;
        for (int frame : {0, 15, 30}) {
            drawFrame(frame);
            for (int32_t y = 0; y < Height; ++y)
                for (int32_t x = 0; x < Width; ++x) {
                    const uint32_t p = pixel(x, y);
                    if (rendertest::channel(p, 16) < 40 && rendertest::channel(p, 8) < 40)
                        continue;
                    EXPECT_TRUE(x > 0 && y > 0 && x < Width - 1 && y < Height - 1)
                        << view << ", frame " << frame << ": drawn at the edge, " << x << ", " << y;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        }
        EXPECT_GT(bottom - top, Height / 6) << view << ": the objects are too small in the frame";
    }
}

// A glTF alpha mask (cut-out) is not drawn: one warning names the material.
// What a material loses is one warning naming it, however many meshes use it.
TEST(SceneConvert, WhatAMaterialLosesIsWarnedOfOnce)
{
    const struct {
        const char* material;   // what the Red material gains
        const char* warning;
    } cases[] = {
        {R"("alphaMode": "MASK", )", "material Red: its alpha mask is dropped: the surface is drawn whole"},
        {R"("alphaMode": "BLEND", )", "material Red: its texture's alpha is dropped: the surface is drawn opaque"},
        {R"("extensions": {"KHR_materials_clearcoat": {"clearcoatFactor": 1}, "KHR_materials_transmission": )"
         R"({"transmissionFactor": 0.5}}, )",
         "material Red: its clear coat and transmission layers are dropped: the player draws a surface in one colour "
         "and its texture"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        std::string scene = gltfScene();
        const std::string red = R"({"name": "Red", )";
        scene.replace(scene.find(red), red.size(), red + c.material);
        // Both squares of the Red material, each its own mesh.
        const std::string green = R"("material": 1)";
        scene.replace(scene.find(green), green.size(), R"("material": 0)");
        const std::string used = R"("extensionsUsed": ["KHR_lights_punctual")";
        scene.replace(scene.find(used), used.size(),
                      used + R"(, "KHR_materials_clearcoat", "KHR_materials_transmission")");
        tooltest::writeFile(folder.file("scene.gltf"), scene);
        InFolder inside(folder.path());
        std::filesystem::create_directories("data");
        const converttest::Conversion result = convert("scene.gltf", "data/scene.lws");
        ASSERT_EQ(result.status, 0) << ::testing::PrintToString(result.lines);
        EXPECT_EQ(std::count(result.lines.begin(), result.lines.end(), std::string("sarvelin-convert: warning: ") + c.warning),
                  1)
            << ::testing::PrintToString(result.lines);
    }
}

}  // namespace
