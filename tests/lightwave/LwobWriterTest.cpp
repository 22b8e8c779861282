/*
 * Checks the LWOB writer in two ways. The first test takes the bytes apart by hand: it walks the
 * chunks of the file, then the sub-chunks of the first surface, and compares their order, sizes
 * and selected values with the object that was written. The second writes a sphere with one kind
 * of surface after another to a temporary folder and loads each file with readObject, so that the
 * writer and the scene's own reader are held to the same meaning of colours, flags, units and
 * texture axes.
 */
#include "lightwave/LwobWriter.h"

#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/system/BigEndian.h"
#include "scene/ObjectReader.h"
#include "tools/ToolTestSupport.h"
#include "tools/showmaker/Image.h"
#include "tools/showmaker/Shapes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace showmaker;
using namespace tooltest;

// Chunk and sub-chunk tags are four characters. Near the end of the string the result is shorter,
// and a start beyond the end throws.
std::string tagAt(const std::string& bytes, size_t at)
{
    return bytes.substr(at, 4);
}

// Sets every property that gets a sub-chunk of its own, so the first test sees the full list. The
// three colours and the three texture sizes all differ, so that mixed-up components would show.
lightwave::Surface texturedGlass()
{
    lightwave::Surface surface;
    surface.name = "Glass";
    surface.red = 10;
    surface.green = 20;
    surface.blue = 30;
    surface.smoothing = true;
    surface.outline = true;
    surface.transparency = 128;
    surface.texture.projection = lightwave::Projection::Cubic;
    surface.texture.image = "data\\glass.jpg";
    surface.texture.size = {2.0, 3.0, 4.0};
    return surface;
}

// The chunks behind the FORM header, each checked to have an even size, and where each starts;
// the walk must end exactly at the end of the file.
std::vector<std::pair<std::string, size_t>> walkChunks(const std::string& bytes)
{
    std::vector<std::pair<std::string, size_t>> chunks;
    // The first chunk starts after "FORM", its 32-bit size and the type "LWOB", four bytes each.
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = sys::readU32(bytes, at + 4);
        EXPECT_EQ(size % 2, 0u) << tagAt(bytes, at);
        chunks.push_back({tagAt(bytes, at), at});
        // Each chunk has an 8-byte header that its size does not count. No padding byte is
        // skipped, which is right only because the sizes are even, as checked above.
        at += 8 + size;
    }
    EXPECT_EQ(at, bytes.size());
    return chunks;
}

TEST(LwobWriter, WritesAWellFormedIffFileWithEveryChunkInItsOrder)
{
    // The same box in two arrangements: its single surface written after the polygons, or two
    // surfaces written before them.
    lightwave::Object twoSurfaces = meshObject(box({2.0, 2.0, 2.0}), texturedGlass());
    twoSurfaces.order = lightwave::ChunkOrder::PolygonsLast;
    twoSurfaces.surfaces.push_back(twoSurfaces.surfaces[0]);
    twoSurfaces.surfaces[1].name = "Back";
    // Only the last polygon moves to the second surface, so the first and last polygon records
    // carry different surface numbers.
    twoSurfaces.polygons.back().surface = 1;
    struct Case {
        const char* name;
        lightwave::Object object;
        std::vector<std::string> chunks;
    };
    const Case cases[] = {
        {"one surface after the polygons", meshObject(box({2.0, 2.0, 2.0}), texturedGlass()),
         {"PNTS", "SRFS", "POLS", "SURF"}},
        {"two surfaces before the polygons", twoSurfaces, {"PNTS", "SRFS", "SURF", "SURF", "POLS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = lightwave::writeLwob(c.object);
        ASSERT_GE(bytes.size(), 12u);
        EXPECT_EQ(tagAt(bytes, 0), "FORM");
        EXPECT_EQ(sys::readU32(bytes, 4), bytes.size() - 8) << "the FORM size covers everything after it";
        EXPECT_EQ(tagAt(bytes, 8), "LWOB");

        std::vector<std::string> tags;
        // Zero means not found yet; no chunk can start there, because the FORM header does.
        size_t surf = 0;
        for (const auto& [tag, at] : walkChunks(bytes)) {
            tags.push_back(tag);
            const uint32_t size = sys::readU32(bytes, at + 4);
            if (tag == "SURF" && surf == 0)
                surf = at;
            if (tag == "PNTS") {
                EXPECT_EQ(size, 8u * 12u) << "eight corners of three floats";
            }
            if (tag == "POLS") {
                EXPECT_EQ(size, 12u * 10u) << "twelve triangles of count, three indices and surface";
                // Skips the 8-byte chunk header, then the count and three indices of two bytes
                // each, to reach the surface number of the first triangle.
                EXPECT_EQ(sys::readU16(bytes, at + 8 + 8), 1) << "surface numbers count from 1";
                // The last two bytes of the chunk are the last triangle's surface number: index 0
                // is written as 1, index 1 as 2.
                EXPECT_EQ(sys::readU16(bytes, at + 8 + size - 2), c.object.polygons.back().surface + 1);
            }
        }
        EXPECT_EQ(tags, c.chunks);

        // The first surface: its name, then sub-chunks with 16-bit sizes.
        ASSERT_NE(surf, 0u);
        // The chunk's end bounds the sub-chunk walk, so that it cannot run on into a following
        // chunk.
        const size_t surfEnd = surf + 8 + sys::readU32(bytes, surf + 4);
        size_t sub = surf + 8 + std::strlen("Glass") + 1; // "Glass" and its zero make an even length
        EXPECT_EQ(std::string(bytes.c_str() + surf + 8), "Glass");
        std::vector<std::string> subChunks;
        // A sub-chunk header is six bytes: the tag and a 16-bit size, which does not count the
        // header.
        while (sub + 6 <= surfEnd) {
            const std::string tag = tagAt(bytes, sub);
            const uint16_t size = sys::readU16(bytes, sub + 4);
            if (tag == "COLR") {
                // Red 10, green 20 and blue 30, then a zero byte. The length is given because the
                // string would otherwise end before that zero.
                EXPECT_EQ(bytes.substr(sub + 6, 4), std::string("\x0a\x14\x1e\0", 4));
            }
            if (tag == "FLAG") {
                EXPECT_EQ(sys::readU16(bytes, sub + 6), lightwave::surfaceSmoothing | lightwave::surfaceOutline);
            }
            if (tag == "TRAN") {
                EXPECT_EQ(sys::readU16(bytes, sub + 6), 128);
            }
            if (tag == "CTEX") {
                // The text is stored with a closing zero, at which the comparison stops.
                EXPECT_STREQ(bytes.c_str() + sub + 6, "Cubic Image Map");
            }
            if (tag == "TIMG") {
                EXPECT_STREQ(bytes.c_str() + sub + 6, "data\\glass.jpg");
            }
            subChunks.push_back(tag);
            sub += 6 + size;
        }
        // The sub-chunks must fill the surface exactly, with no bytes left over and none borrowed
        // from what follows.
        EXPECT_EQ(sub, surfEnd);
        EXPECT_EQ(subChunks,
                  (std::vector<std::string>{"COLR", "FLAG", "DIFF", "TRAN", "CTEX", "TIMG", "TFLG", "TSIZ", "TCTR"}));
    }
}

TEST(LwobWriter, OurReaderLoadsEveryKindOfSurfaceItWrites)
{
    TempFolder folder;
    // The paths below are relative, so the test has to run inside the temporary folder. Declared
    // after the folder, this object is destroyed before it.
    InFolder inside(folder.path());
    std::filesystem::create_directory("data");
    Image checker(8, 8);
    // White where exactly one of u and v is below one half, which gives a board of two by two
    // squares.
    checker.shade([](float u, float v) { return grey((u < 0.5f) != (v < 0.5f) ? 1.0f : 0.0f); });
    ASSERT_TRUE(writeJpeg(checker, "data/check.jpg"));

    struct Case {
        const char* name;
        bool smoothing, outline;
        int transparency;
        lightwave::Projection map;
        uint16_t axis;
    };
    const Case cases[] = {
        {"plain", false, false, 0, lightwave::Projection::None, 0},
        {"smooth", true, false, 0, lightwave::Projection::None, 0},
        {"outlined", false, true, 0, lightwave::Projection::None, 0},
        {"transparent", false, false, 200, lightwave::Projection::None, 0},
        {"transparent_outlined", false, true, 51, lightwave::Projection::None, 0},
        {"planar", false, false, 0, lightwave::Projection::Planar, lightwave::textureAxisZ},
        {"cubic", false, false, 0, lightwave::Projection::Cubic, lightwave::textureAxisX},
        {"spherical", true, false, 0, lightwave::Projection::Spherical, lightwave::textureAxisX},
    };
    // Device and registry outlive the loop, so the textured cases all load the same image path
    // against one registry.
    gfx::RecordingDevice* device = gfx::RecordingDevice::create();
    PictureRegistry registry;
    const Mesh ball = sphere(1.0, 8, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lightwave::Surface surface;
        surface.name = c.name;
        surface.red = 0x12;
        surface.green = 0x34;
        surface.blue = 0x56;
        surface.smoothing = c.smoothing;
        surface.outline = c.outline;
        surface.transparency = c.transparency;
        surface.texture.projection = c.map;
        surface.texture.image = c.map == lightwave::Projection::None ? "" : "data\\check.jpg";
        surface.texture.axis = c.axis;
        surface.texture.size = {2.0, 2.0, 2.0};
        // Each case overwrites the same file, and it is read back before the next one replaces it.
        writeFile("data/object.lwo", lightwave::writeLwob(meshObject(ball, surface)));

        SceneObject object;
        object.device = device;
        object.pictureRegistry = &registry;
        std::string failure;
        // The file was written with a forward slash and is opened with a backslash, the separator
        // that the image names inside the objects use as well.
        ASSERT_TRUE(readObject(object, "data\\object.lwo", &failure)) << failure;
        EXPECT_EQ(object.pointCount, static_cast<int32_t>(ball.points.size()));
        EXPECT_EQ(object.polygonCount, static_cast<int32_t>(ball.polygons.size()));
        EXPECT_EQ(object.surfaceName, c.name);
        // Red is the highest byte: 0x12, 0x34 and 0x56 pack to 0x123456.
        EXPECT_EQ(object.polygons[0].color, 0x123456);
        EXPECT_EQ(object.smoothing, c.smoothing);
        EXPECT_EQ(object.outline, c.outline);
        // The byte comes back as a fraction of 255, for example 51 as 0.2.
        EXPECT_DOUBLE_EQ(object.transparency, c.transparency / 255.0);
        // Coordinates lie three to a point, so index 3 is the x of the second point. The reader
        // multiplies by 100.
        EXPECT_NEAR(object.points[3], ball.points[1].x * 100.0, 1e-4) << "coordinates in scene units";
        if (c.map == lightwave::Projection::None) {
            EXPECT_EQ(object.texture, nullptr);
            continue;
        }
        EXPECT_EQ(object.textureType, lightwave::projectionName(c.map));
        ASSERT_NE(object.texture, nullptr);
        EXPECT_NE(object.texture->texture, nullptr) << "the image loads";
        EXPECT_DOUBLE_EQ(object.textureSize[0], 202.0);
        bool mapped = false;
        // One nonzero coordinate anywhere is enough. A wrong axis flag could leave all of them at
        // zero, while a single polygon may have zeros even when the mapping works.
        for (int32_t i = 0; i < object.polygonCount; ++i)
            mapped = mapped || object.polygons[i].u0 != 0.0 || object.polygons[i].v1 != 0.0;
        EXPECT_TRUE(mapped) << "the axis flags select a projection that gives coordinates";
    }
    // The pictures hold textures made by the device, so they are released before it.
    releasePictures(registry);
    device->release();
}

} // namespace
