// Models of other formats, written by the tests, converted and drawn by the player: each face
// where the source puts it, facing as it faces there, and each loss one warning.

#include "ConvertTestSupport.h"
#include "platform/image/FixtureImages.h"
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

namespace {

using converttest::convert;
using tooltest::TempFolder;

class ModelDrawing : public rendertest::GlRenderTest {
protected:
    static constexpr uint32_t background = 0x204080;

    void SetUp() override
    {
        rendertest::GlRenderTest::SetUp();
        fixture->setAmbient(1, 1, 1);
        scene().fogColor = static_cast<int32_t>(background);
    }

    // Where a point of the object (LightWave units, the object 5 units in front of the camera)
    // lands on the screen: the camera's focal length is the viewport's width.
    static std::array<double, 2> screenOf(double x, double y, double z)
    {
        const double depth = 500.0 + 100.0 * z;
        return {(Width / 2 - 1) + Width * 100.0 * x / depth, (Height / 2 - 1) - Width * 100.0 * y / depth};
    }

    TempFolder folder;
};

// Two squares, seen from a viewer on the source's +z axis: the left one faces the viewer, the
// right one faces away. The converted object, seen by the player's camera from the same side,
// draws the left square just where the source's projection puts it, and nothing of the right one.
TEST_F(ModelDrawing, AnObjModelDrawsWhereTheSourcePutsItFacingAsItFaces)
{
    tooltest::writeFile(folder.file("squares.mtl"), "newmtl Red\nKd 1 0 0\n");
    tooltest::writeFile(folder.file("squares.obj"),
                        "mtllib squares.mtl\nusemtl Red\n"
                        "v -1.5 -0.5 0\nv -0.5 -0.5 0\nv -0.5 0.5 0\nv -1.5 0.5 0\n"
                        "v 0.5 -0.5 0\nv 1.5 -0.5 0\nv 1.5 0.5 0\nv 0.5 0.5 0\n"
                        "f 1 2 3 4\n"          // counter-clockwise seen from +z: faces the viewer
                        "f 5 8 7 6\n");        // clockwise: faces away
    const std::string out = folder.file("squares.lwo");
    const converttest::Conversion result = convert(folder.file("squares.obj"), out);
    ASSERT_EQ(result.status, 0) << ::testing::PrintToString(result.lines);

    std::string failure;
    ASSERT_NE(converttest::addObjectFile(scene(), out, {0, 0, 500}, failure), nullptr) << failure;
    drawFrame();

    // The source's square as the viewer sees it, mirrored into LightWave's axes (x stays).
    const std::array<double, 2> low = screenOf(-1.5, 0.5, 0), high = screenOf(-0.5, -0.5, 0);
    const std::array<double, 2> right = screenOf(1.0, 0.0, 0);
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const bool inside = px > low[0] + 1 && px < high[0] - 1 && py > low[1] + 1 && py < high[1] - 1;
            const bool outside = px < low[0] - 1 || px > high[0] + 1 || py < low[1] - 1 || py > high[1] + 1;
            if (inside) {
                ASSERT_TRUE(rendertest::colorNear(pixel(x, y), 0xFF0000, 8)) << x << ", " << y;
            } else if (outside) {
                ASSERT_EQ(pixel(x, y), background) << x << ", " << y;
            }
        }
    EXPECT_EQ(pixel(static_cast<int32_t>(right[0]), static_cast<int32_t>(right[1])), background)
        << "the square that faces away is drawn";
}

// A square whose UV coordinates lay the top half of a picture, red on the left and blue on the
// right, over it: converted into an LWO2 object, it draws red left and blue right, the right way
// up, as the source's viewer sees it.
TEST_F(ModelDrawing, AUvMappedTextureLandsWhereTheSourcePutsIt)
{
    fixtures::Pixels picture = fixtures::Pixels::filled(4, 4, 0xFF00FF00);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            picture.at(x, y) = x < 2 ? 0xFFFF0000 : 0xFF0000FF;
    ASSERT_TRUE(fixtures::writeBytes(folder.file("picture.png"), fixtures::encodePng(picture, false)));
    tooltest::writeFile(folder.file("square.mtl"), "newmtl Picture\nKd 1 1 1\nmap_Kd picture.png\n");
    tooltest::writeFile(folder.file("square.obj"),
                        "mtllib square.mtl\nusemtl Picture\n"
                        "v -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0.5 0.5 0\nv -0.5 0.5 0\n"
                        "vt 0 0.5\nvt 1 0.5\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n");
    // Converted where the player runs, as the show's author does: the picture is named from there.
    tooltest::InFolder inside(folder.path());
    const std::string out = "square.lwo";
    const converttest::Conversion result = convert("square.obj", out);
    ASSERT_EQ(result.status, 0) << ::testing::PrintToString(result.lines);
    EXPECT_TRUE(result.lines.empty()) << ::testing::PrintToString(result.lines);
    ASSERT_EQ(tooltest::readFile(out).substr(8, 4), "LWO2");

    PictureRegistry registry;
    auto object = objectToRead(registry);
    std::string failure;
    ASSERT_TRUE(readObject(*object, out.c_str(), &failure)) << failure;
    ASSERT_TRUE(object->texture && object->texture->texture) << "the picture loads";
    object->position[2] = 500.0;
    scene().appendObject(std::move(object));
    drawFrame();

    const std::array<double, 2> centre = screenOf(0, 0, 0);
    const uint32_t left = pixel(static_cast<int32_t>(centre[0]) - 10, static_cast<int32_t>(centre[1]));
    const uint32_t right = pixel(static_cast<int32_t>(centre[0]) + 10, static_cast<int32_t>(centre[1]));
    EXPECT_TRUE(rendertest::colorNear(left, 0xFF0000, 24)) << std::hex << left;
    EXPECT_TRUE(rendertest::colorNear(right, 0x0000FF, 24)) << std::hex << right;
    for (ObjectGroup* group : scene().groups())
        group->truncate(0);
    releasePictures(registry);
}

// A textured material of a colour other than white: its picture is multiplied by the colour, as the
// source's viewer shows it, where a white one shows the picture as it is.
TEST_F(ModelDrawing, ATextureIsMultipliedByItsMaterialsColour)
{
    ASSERT_TRUE(fixtures::writeBytes(folder.file("grey.png"),
                                     fixtures::encodePng(fixtures::Pixels::filled(2, 2, 0xFFC0C0C0), false)));
    const struct {
        const char* material;
        uint32_t expected;
    } cases[] = {{"Kd 1 1 1", 0xC0C0C0}, {"Kd 0 1 0", 0x00C000}};
    for (const auto& c : cases) {
        tooltest::writeFile(folder.file("square.mtl"), std::string("newmtl Picture\n") + c.material + "\nmap_Kd grey.png\n");
        tooltest::writeFile(folder.file("square.obj"),
                            "mtllib square.mtl\nusemtl Picture\n"
                            "v -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0.5 0.5 0\nv -0.5 0.5 0\n"
                            "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n");
        tooltest::InFolder inside(folder.path());
        const converttest::Conversion result = convert("square.obj", "square.lwo");
        ASSERT_EQ(result.status, 0) << ::testing::PrintToString(result.lines);

        PictureRegistry registry;
        auto object = objectToRead(registry);
        std::string failure;
        ASSERT_TRUE(readObject(*object, "square.lwo", &failure)) << failure;
        object->position[2] = 500.0;
        scene().appendObject(std::move(object));
        fixture->setAmbient(1, 1, 1);
        drawFrame();
        const std::array<double, 2> centre = screenOf(0, 0, 0);
        const uint32_t drawn = pixel(static_cast<int32_t>(centre[0]), static_cast<int32_t>(centre[1]));
        EXPECT_TRUE(rendertest::colorNear(drawn, c.expected, 24)) << c.material << ": " << std::hex << drawn;
        for (ObjectGroup* group : scene().groups())
            group->truncate(0);
        releasePictures(registry);
    }
}

// Each loss is one warning line that names what is lost, in the format written; --quiet keeps them
// all back.
TEST(ModelConvert, EachLossIsOneWarning)
{
    TempFolder folder;
    const std::string square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    tooltest::writeFile(folder.file("wall.png"), "not looked at");
    tooltest::writeFile(folder.file("m.mtl"), "newmtl Stone\nKd 1 1 1\nmap_Kd wall.png\n"
                                               "newmtl Moss\nKd 0 1 0\n");
    const std::string uvSquare = "mtllib m.mtl\nusemtl Stone\n" + square + "f 1/1 2/2 3/3 4/4\n";
    const std::string twoMaterials = "mtllib m.mtl\n" + square + "usemtl Moss\nf 1 2 3 4\nusemtl Stone\nf 1 3 2\n";
    const struct {
        const char* shows;
        std::string obj;
        ObjectFormat format;
        std::vector<std::string> warnings;
    } cases[] = {
        {"one plain material", "mtllib m.mtl\nusemtl Moss\n" + square + "f 1 2 3 4\n", ObjectFormat::Lwo2, {}},
        {"a texture placed by UVs, in LWO2", uvSquare, ObjectFormat::Lwo2, {}},
        {"a texture placed by UVs, in LWOB", uvSquare, ObjectFormat::Lwob,
         {"sarvelin-convert: warning: material Stone: its texture is placed by UV coordinates, which an LWOB "
          "object does not hold: it is projected planar along z, the projection that fits them best"}},
        {"two materials, in LWO2, each drawn with its own", twoMaterials, ObjectFormat::Lwo2, {}},
        {"two materials, in LWOB", twoMaterials, ObjectFormat::Lwob,
         {"sarvelin-convert: warning: 1 surface after the first, Moss, is drawn with its colour, flags and "
          "texture: an LWOB object has one surface (write a .lws scene, which makes each material an object of "
          "its own)"}},
    };
    for (const auto& c : cases) {
        tooltest::writeFile(folder.file("in.obj"), c.obj);
        for (bool quiet : {false, true}) {
            const converttest::Conversion result =
                convert(folder.file("in.obj"), folder.file("out.lwo"), quiet, c.format);
            EXPECT_EQ(result.status, 0) << c.shows;
            // Two materials with one texture: the texture's warning comes too; only the listed ones are checked.
            for (const std::string& line : c.warnings)
                EXPECT_EQ(std::count(result.lines.begin(), result.lines.end(), line), quiet ? 0 : 1)
                    << c.shows << ": " << ::testing::PrintToString(result.lines);
            if (c.warnings.empty() || quiet) {
                EXPECT_TRUE(result.lines.empty()) << c.shows << ": " << ::testing::PrintToString(result.lines);
            }
        }
    }
}

// A file that cannot be read gives status 1 and one line with the reason, which --quiet keeps.
TEST(ModelConvert, AnUnreadableInputIsOneLineAndStatusOne)
{
    TempFolder folder;
    tooltest::writeFile(folder.file("lines.obj"), "v 0 0 0\nv 1 0 0\nl 1 2\n");
    tooltest::writeFile(folder.file("noise.glb"), "glTF\x02\0\0\0 this is not a binary glTF file");
    tooltest::writeFile(folder.file("scene.lws"), "LWSC\n1\n\nLastFrame 10\n");
    const struct {
        const char* shows;
        std::string input;
        std::string start;      // the start of the one line
        bool whole;             // the line is just that
    } cases[] = {
        {"a missing file", folder.file("none.obj"),
         "sarvelin-convert: " + folder.file("none.obj") + ": cannot open the file", true},
        {"a folder", folder.path().string(), "sarvelin-convert: " + folder.path().string() + ": not a regular file",
         true},
        {"nothing to draw", folder.file("lines.obj"), "sarvelin-convert: " + folder.file("lines.obj") + ": ", false},
        {"a broken file", folder.file("noise.glb"), "sarvelin-convert: " + folder.file("noise.glb") + ": ", false},
        {"a scene to be written as an object", folder.file("scene.lws"),
         "sarvelin-convert: " + folder.file("scene.lws") + ": a LightWave scene: convert it into a scene, OUT "
         "ending in .lws", true},
    };
    for (const auto& c : cases) {
        const converttest::Conversion result = convert(c.input, folder.file("out.lwo"), true);
        EXPECT_EQ(result.status, 1) << c.shows;
        ASSERT_EQ(result.lines.size(), 1u) << c.shows << ": " << ::testing::PrintToString(result.lines);
        EXPECT_EQ(result.lines[0].rfind(c.start, 0), 0u) << c.shows << ": " << result.lines[0];
        if (c.whole) {
            EXPECT_EQ(result.lines[0], c.start) << c.shows;
        } else {
            EXPECT_GT(result.lines[0].size(), c.start.size() + 5) << c.shows << ": the line gives no reason";
        }
    }
}

// Vertex colours are kept in an LWO2 object, and the player draws each triangle in the mean of its
// corners' colours: a white triangle of red, green and blue corners is a grey of a third each, and
// one warning says so. An LWOB object holds none: one warning says they are dropped.
TEST(ModelConvert, VertexColoursAreKeptInLwo2)
{
    TempFolder folder;
    tooltest::writeFile(folder.file("coloured.ply"),
                        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                        "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
                        "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
                        "0 0 0 255 0 0\n1 0 0 0 255 0\n0 1 0 0 0 255\n3 0 1 2\n");
    const struct {
        ObjectFormat format;
        std::string warning;
        int32_t color;
    } cases[] = {
        {ObjectFormat::Lwo2, ": its vertex colours are kept, but the player draws each triangle in the mean of "
                             "its corners' colours", 0x555555},
        {ObjectFormat::Lwob, ": its vertex colours are dropped: an LWOB object holds none", -1},
    };
    for (const auto& c : cases) {
        const converttest::Conversion result =
            convert(folder.file("coloured.ply"), folder.file("out.lwo"), false, c.format);
        ASSERT_EQ(result.status, 0) << ::testing::PrintToString(result.lines);
        EXPECT_EQ(std::count_if(result.lines.begin(), result.lines.end(),
                                [&](const std::string& line) { return line.ends_with(c.warning); }),
                  1)
            << ::testing::PrintToString(result.lines);
        if (c.color < 0)
            continue;
        SceneObject object;
        std::string failure;
        ASSERT_TRUE(readObject(object, folder.file("out.lwo").c_str(), &failure)) << failure;
        ASSERT_GE(object.polygonCount, 1);
        // The surface's own colour is PLY's default white times the corners' mean, a third each.
        EXPECT_TRUE(rendertest::colorNear(static_cast<uint32_t>(object.polygons[0].color),
                                          static_cast<uint32_t>(c.color), 2))
            << std::hex << object.polygons[0].color;
    }
}

}  // namespace
