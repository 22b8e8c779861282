/*
 * Checks the writer of LightWave objects from two sides. One test takes the bytes apart with small
 * big-endian helpers: it walks the chunks of the file, then the sub-chunks inside the surface, and
 * compares sizes, order and values. The other writes a sphere once for each kind of surface, loads
 * the file back through the program's own object reader and compares the result with the mesh and
 * surface it started from. The first catches a malformed file, the second a disagreement between
 * writer and reader.
 */
#include "tools/showmaker/LwobWriter.h"

#include "ToolTestSupport.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "scene/ObjectReader.h"
#include "tools/showmaker/Image.h"
#include "tools/showmaker/Shapes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace showmaker;
using namespace tooltest;

// Big-endian, as IFF files store numbers. There is no bounds check, so callers first make sure
// that four bytes follow `at`.
uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at)
{
    // Widening before the shift matters: a byte of 0x80 or more would otherwise be shifted into
    // the sign bit of an int.
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

uint16_t u16At(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

std::string tagAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
}

// Sets a distinct value in the fields the byte test looks for, so that swapped colour bytes or a
// missing flag show up. The texture's flags and centre keep their defaults.
Surface texturedGlass()
{
    Surface surface;
    surface.name = "Glass";
    surface.red = 10;
    surface.green = 20;
    surface.blue = 30;
    surface.smoothing = true;
    surface.outline = true;
    surface.transparency = 128;
    surface.texture.map = TextureMap::Cubic;
    surface.texture.image = "data\\glass.jpg";
    surface.texture.size = {2.0, 3.0, 4.0};
    return surface;
}

TEST(LwobWriter, WritesAWellFormedIffFileWithEveryChunkInLightWaveOrder)
{
    const std::vector<uint8_t> bytes = writeLwob(box({2.0, 2.0, 2.0}), texturedGlass());

    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(tagAt(bytes, 0), "FORM");
    // Tag and size take 8 bytes themselves, so a file of 500 bytes would state 492.
    EXPECT_EQ(u32At(bytes, 4), bytes.size() - 8) << "the FORM size covers everything after it";
    EXPECT_EQ(tagAt(bytes, 8), "LWOB");

    // Walk the chunks: each size is even and the walk ends exactly at the end of the file.
    std::vector<std::string> chunks;
    // Zero means not found: no chunk can start there, as FORM does.
    size_t surf = 0;
    // The first chunk follows FORM, its size and LWOB, 4 bytes each.
    size_t at = 12;
    // A chunk needs 8 bytes for tag and size before either can be read.
    while (at + 8 <= bytes.size()) {
        const std::string tag = tagAt(bytes, at);
        const uint32_t size = u32At(bytes, at + 4);
        EXPECT_EQ(size % 2, 0u) << tag;
        if (tag == "SURF")
            surf = at;
        if (tag == "PNTS") {
            EXPECT_EQ(size, 8u * 12u) << "eight corners of three floats";
        }
        if (tag == "POLS") {
            EXPECT_EQ(size, 12u * 10u) << "twelve triangles of count, three indices and surface";
        }
        chunks.push_back(tag);
        // A box's PNTS holds 96 bytes, so from offset 12 the next chunk is at 12 + 8 + 96 = 116.
        // No pad byte is added, which holds because sizes are even.
        at += 8 + size;
    }
    // A size too large would carry the walk past the end, and one too small would leave it inside
    // a chunk.
    EXPECT_EQ(at, bytes.size());
    EXPECT_EQ(chunks, (std::vector<std::string>{"PNTS", "SRFS", "POLS", "SURF"}));

    // The surface: its name, then sub-chunks with 16-bit sizes.
    ASSERT_NE(surf, 0u);
    const size_t surfEnd = surf + 8 + u32At(bytes, surf + 4);
    size_t sub = surf + 8 + std::strlen("Glass") + 1; // "Glass" and its zero make an even length
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[surf + 8])), "Glass");
    std::vector<std::string> subChunks;
    // The sub-chunk header is 6 bytes, a tag and a 16-bit size, against 8 for a chunk.
    while (sub + 6 <= surfEnd) {
        const std::string tag = tagAt(bytes, sub);
        const uint16_t size = u16At(bytes, sub + 4);
        if (tag == "COLR") {
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(sub) + 6, bytes.begin() + static_cast<long>(sub) + 10),
                      (std::vector<uint8_t>{10, 20, 30, 0}));
        }
        if (tag == "FLAG") {
            EXPECT_EQ(u16At(bytes, sub + 6), kSurfaceSmoothing | kSurfaceOutline);
        }
        if (tag == "TRAN") {
            EXPECT_EQ(u16At(bytes, sub + 6), 128);
        }
        if (tag == "CTEX") {
            EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[sub + 6]), "Cubic Image Map");
        }
        if (tag == "TIMG") {
            EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[sub + 6]), "data\\glass.jpg");
        }
        subChunks.push_back(tag);
        sub += 6 + size;
    }
    EXPECT_EQ(sub, surfEnd);
    // TFLG and TCTR are expected although texturedGlass() sets neither: a textured surface is
    // written with its defaults too.
    EXPECT_EQ(subChunks, (std::vector<std::string>{"COLR", "FLAG", "DIFF", "TRAN", "CTEX", "TIMG", "TFLG", "TSIZ", "TCTR"}));
}

TEST(LwobWriter, OurReaderLoadsEveryKindOfSurfaceItWrites)
{
    TempFolder folder;
    InFolder inside(folder.path());
    // Relative, like the paths below, so it needs InFolder to be in force.
    std::filesystem::create_directory("data");
    Image checker(8, 8);
    // White where exactly one of u and v is below one half: two opposite quarters of 4 by 4
    // pixels.
    checker.shade([](float u, float v) { return grey((u < 0.5f) != (v < 0.5f) ? 1.0f : 0.0f); });
    ASSERT_TRUE(writeJpeg(checker, "data/check.jpg"));

    struct Case {
        const char* name;
        bool smoothing, outline;
        int transparency;
        TextureMap map;
        uint16_t axis;
    };
    // Each row turns on one feature or one combination. The names double as surface names, which
    // the reader must return.
    const Case cases[] = {
        {"plain", false, false, 0, TextureMap::None, 0},
        {"smooth", true, false, 0, TextureMap::None, 0},
        {"outlined", false, true, 0, TextureMap::None, 0},
        {"transparent", false, false, 200, TextureMap::None, 0},
        {"transparent_outlined", false, true, 51, TextureMap::None, 0},
        {"planar", false, false, 0, TextureMap::Planar, kTextureAxisZ},
        {"cubic", false, false, 0, TextureMap::Cubic, kTextureAxisX},
        {"spherical", true, false, 0, TextureMap::Spherical, kTextureAxisX},
    };
    gfx::RecordingDevice* device = gfx::RecordingDevice::create();
    // Shared by the objects of all rows, so it must outlive them and is released after the loop.
    PictureRegistry registry;
    const Mesh ball = sphere(1.0, 8, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface surface;
        surface.name = c.name;
        surface.red = 0x12;
        surface.green = 0x34;
        surface.blue = 0x56;
        surface.smoothing = c.smoothing;
        surface.outline = c.outline;
        surface.transparency = c.transparency;
        surface.texture.map = c.map;
        surface.texture.image = c.map == TextureMap::None ? "" : "data\\check.jpg";
        surface.texture.flags = c.axis;
        surface.texture.size = {2.0, 2.0, 2.0};
        const std::vector<uint8_t> bytes = writeLwob(ball, surface);
        // Overwrites the object of the row before.
        writeFile("data/object.lwo", std::string(bytes.begin(), bytes.end()));

        SceneObject object;
        object.device = device;
        object.pictureRegistry = &registry;
        std::string failure;
        ASSERT_TRUE(readObject(object, "data\\object.lwo", &failure)) << failure;
        EXPECT_EQ(object.pointCount, static_cast<int32_t>(ball.points.size()));
        EXPECT_EQ(object.polygonCount, static_cast<int32_t>(ball.polygons.size()));
        EXPECT_EQ(object.surfaceName, c.name);
        // Red is the high byte and blue the low one.
        EXPECT_EQ(object.polygons[0].color, 0x123456);
        EXPECT_EQ(object.smoothing, c.smoothing);
        EXPECT_EQ(object.outline, c.outline);
        // The byte becomes a fraction: 51 is read as 0.2.
        EXPECT_DOUBLE_EQ(object.transparency, c.transparency / 255.0);
        // Points are stored flat as x, y, z, so index 3 is the x of the second point.
        EXPECT_NEAR(object.points[3], ball.points[1].x * 100.0, 1e-4) << "coordinates in scene units";
        if (c.map == TextureMap::None) {
            EXPECT_EQ(object.texture, nullptr);
            continue;
        }
        EXPECT_EQ(object.textureType, textureMapName(c.map));
        ASSERT_NE(object.texture, nullptr);
        EXPECT_NE(object.texture->texture, nullptr) << "the image loads";
        EXPECT_DOUBLE_EQ(object.textureSize[0], 202.0);
        // A single non-zero coordinate is enough, since some corners may rightly lie at 0. A
        // projection that failed would leave them all at zero.
        bool mapped = false;
        for (int32_t i = 0; i < object.polygonCount; ++i)
            mapped = mapped || object.polygons[i].u0 != 0.0 || object.polygons[i].v1 != 0.0;
        EXPECT_TRUE(mapped) << "the axis flags select a projection that gives coordinates";
    }
    // Pictures go while the device is still held.
    releasePictures(registry);
    device->release();
}

} // namespace
