/*
 * Checks the reading of LWOB objects, mostly from files put together in memory, written to a
 * temporary folder and read back through readObject. It covers what is kept from points, polygons
 * and surfaces, which files are refused and with what reason, and how textures are shared through
 * a picture registry. The points have to come before the polygons in a file, while names and
 * surfaces may stand elsewhere. Tests on real files are skipped when the fixture folder is absent.
 */
#include "scene/ObjectReader.h"

#include "LightWaveFiles.h"
#include "platform/system/Path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

using namespace lwtest;

// The unnamed namespace keeps this type apart from the one of the same name in the LWO2 tests,
// which could otherwise clash in one program.
struct Loaded {
    bool ok = false;
    std::string failure;
    std::unique_ptr<SceneObject> object = std::make_unique<SceneObject>();
};

// The registry is set before the read because pictures are looked up and entered while the object
// is being read. The object can end up pointing at a picture of that registry, so the registry has
// to outlive the result.
Loaded load(const std::string& bytes, PictureRegistry* registry = nullptr)
{
    TempFolder folder;
    const std::string path = folder.write("object.lwo", bytes);
    Loaded loaded;
    loaded.object->pictureRegistry = registry;
    loaded.ok = readObject(*loaded.object, path.c_str(), &loaded.failure);
    return loaded;
}

TEST(ObjectReader, ReadsPointsPolygonsAndTheFirstSurface)
{
    SimpleObject description;
    description.points = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, -0.5f}};
    description.polygons = {{{0, 1, 2}}, {{0, 2, 3}}};
    // Value 4 is the smoothing flag, which the check on object.smoothing below depends on.
    description.flags = 4;
    Loaded loaded = load(simpleObject(description));
    ASSERT_TRUE(loaded.ok) << loaded.failure;
    const SceneObject& object = *loaded.object;

    EXPECT_EQ(object.pointCount, 4);
    EXPECT_DOUBLE_EQ(object.points[4], 0.0);
    // Coordinates lie three to a point, so index 3 is the x of point 1, index 7 the y of point 2
    // and index 11 the z of point 3.
    EXPECT_DOUBLE_EQ(object.points[3], 100.0) << "coordinates are scaled by 100";
    EXPECT_DOUBLE_EQ(object.points[7], 200.0);
    EXPECT_DOUBLE_EQ(object.points[11], -50.0);
    // The reader also sizes the working arrays for drawing, with three values for each of the four
    // points.
    EXPECT_EQ(object.cameraPoints.size(), 12u);
    EXPECT_EQ(object.screenPoints.size(), 12u);
    EXPECT_EQ(object.vertexNormals.size(), 12u);
    EXPECT_EQ(object.vertexColors.size(), 12u);
    ASSERT_EQ(object.polygonCount, 2);
    EXPECT_EQ(object.polygons[1].point0, 0);
    EXPECT_EQ(object.polygons[1].point1, 2);
    EXPECT_EQ(object.polygons[1].point2, 3);
    EXPECT_EQ(object.polygons[1].color, 0x102030);
    EXPECT_EQ(object.surfaceName, "Skin");
    EXPECT_TRUE(object.smoothing);
    EXPECT_FALSE(object.outline);
    EXPECT_EQ(object.transparency, 0.0);
    EXPECT_EQ(object.texture, nullptr);
    EXPECT_EQ(object.scale[1], 1.0);
}

// Colour and flags come from the surface named first, while transparency is also taken from a
// later one. Each row gives a whole file and what the object should hold; the colour is looked up
// on a polygon, because that is where the reader stores it.
TEST(ObjectReader, SurfaceDetails)
{
    struct Case {
        const char* shows;
        std::string bytes;
        std::string name;
        int color;
        bool smoothing, outline;
        double transparency;
    };
    const std::vector<std::array<float, 3>> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::string points = pnts(triangle);
    const std::string polygons = pols({{{0, 1, 2}}});
    // TRAN is a share of 255, so 51 gives 0.2. In the rows with a blank or an overlong name the
    // colour is 0 and not the white of a missing surface, which shows that the SURF chunk is still
    // found although the stored name is shortened.
    const Case cases[] = {
        {"flags: outline is bit value 2, other bits unused",
         lwob({points, srfs({"A"}), polygons, surf("A", {colr(1, 2, 3), flag(2 | 8 | 1)})}), "A",
         0x010203, false, true, 0.0},
        {"the only TRAN, in the second surface, counts",
         lwob({points, srfs({"A", "B"}), polygons, surf("A", {colr(9, 9, 9), flag(0)}),
               surf("B", {colr(0, 0, 0), flag(0), tran(51)})}),
         "A", 0x090909, false, false, 0.2},
        {"a name with a blank is known by its first word",
         lwob({points, srfs({"Old Wood"}), polygons, surf("Old Wood", {colr(0, 0, 0), flag(4)})}),
         "Old", 0, true, false, 0.0},
        {"no SURF behind the name: white, no flags",
         lwob({points, srfs({"Lonely"}), polygons}), "Lonely", 0xFFFFFF, false, false, 0.0},
        {"a long name is cut to 255 characters",
         lwob({points, srfs({std::string(300, 'n')}), polygons,
               surf(std::string(300, 'n'), {colr(0, 0, 0), flag(0)})}),
         std::string(255, 'n'), 0, false, false, 0.0},
    };
    for (const Case& c : cases) {
        Loaded loaded = load(c.bytes);
        ASSERT_TRUE(loaded.ok) << c.shows << ": " << loaded.failure;
        EXPECT_EQ(loaded.object->surfaceName, c.name) << c.shows;
        EXPECT_EQ(loaded.object->polygons[0].color, c.color) << c.shows;
        EXPECT_EQ(loaded.object->smoothing, c.smoothing) << c.shows;
        EXPECT_EQ(loaded.object->outline, c.outline) << c.shows;
        // The tolerance allows for rounding only; dividing by 256 instead of 255 would already
        // miss 0.2 by far more.
        EXPECT_NEAR(loaded.object->transparency, c.transparency, 1e-12) << c.shows;
    }
}

TEST(ObjectReader, PolygonRecords)
{
    const std::vector<std::array<float, 3>> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::string surface = surf("S", {colr(0, 0, 0), flag(0)});
    // A quad keeps its first two indices and is read past all four; a detail polygon (negative
    // surface index) brings its own polygons, which are stepped over with their count.
    Loaded loaded = load(lwob({pnts(square), srfs({"S"}),
                               pols({{{0, 1, 2, 3}}, {{3, 1}}, {{0, 1, 2}, -1, 2},
                                     {{1, 2, 3}}, {{2, 3, 0}}, {{3, 2, 1}}}),
                               surface}));
    ASSERT_TRUE(loaded.ok) << loaded.failure;
    const SceneObject& object = *loaded.object;
    // Six records are written and four kept: the two behind the record with surface -1 are its
    // details.
    ASSERT_EQ(object.polygonCount, 4);
    EXPECT_EQ(object.polygons[0].point0, 0);
    EXPECT_EQ(object.polygons[0].point1, 1);
    // -1 in point2 marks a record that is not a triangle. Code that uses the third index has to
    // test for it first.
    EXPECT_EQ(object.polygons[0].point2, -1) << "a quad is no triangle";
    EXPECT_EQ(object.polygons[1].point0, 3);
    EXPECT_EQ(object.polygons[1].point2, -1) << "a two-point polygon";
    EXPECT_EQ(object.polygons[2].point2, 2) << "the polygon with details is kept";
    // Had the details not been counted correctly, this entry would begin with point 1 or 2, or
    // would be missing.
    EXPECT_EQ(object.polygons[3].point0, 3) << "the two detail polygons were skipped";
    EXPECT_EQ(object.polygons[3].point1, 2);
}

TEST(ObjectReader, OnePointPolygonsAreSteppedOverAndPatchesReadAsPolygons)
{
    const std::vector<std::array<float, 3>> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::string surface = surf("S", {colr(0, 0, 0), flag(0)});
    // Single points among the polygons, one of them inside a detail list, where it counts as one
    // of the details.
    const std::vector<Polygon> records = {{{2}}, {{0, 1, 2}}, {{3}}, {{0, 2, 3}, -1, 2},
                                          {{1}}, {{1, 2, 3}}, {{3, 0, 1}}};
    // Each row holds the same seven records, so one set of checks serves all three.
    struct Case {
        const char* shows;
        std::string bytes;
    };
    // substr(8) drops the tag and the size, four bytes each, and leaves the bare records to be
    // wrapped again under another tag. In the last row the PCHS stands first in the file with one
    // polygon, so a reader that took the first chunk it met would report 1 and not 3.
    const Case cases[] = {
        {"in POLS", lwob({pnts(square), srfs({"S"}), pols(records), surface})},
        {"in PCHS",
         lwob({pnts(square), srfs({"S"}), chunk("PCHS", pols(records).substr(8)), surface})},
        {"POLS is read before PCHS",
         lwob({pnts(square), srfs({"S"}), chunk("PCHS", pols({{{3, 2, 1}}}).substr(8)),
               pols(records), surface})},
    };
    for (const Case& c : cases) {
        Loaded loaded = load(c.bytes);
        ASSERT_TRUE(loaded.ok) << c.shows << ": " << loaded.failure;
        const SceneObject& object = *loaded.object;
        // Two of the seven records are loose single points and two are details, which leaves
        // three. If the single point in the detail list were not counted, the skip would run one
        // record further and swallow the last triangle.
        ASSERT_EQ(object.polygonCount, 3) << c.shows;
        EXPECT_EQ(object.polygons[0].point2, 2) << c.shows;
        EXPECT_EQ(object.polygons[1].point2, 3) << c.shows << ": the polygon with details";
        EXPECT_EQ(object.polygons[2].point0, 3) << c.shows << ": behind both details";
    }
}

// A real object with its polygons moved into a PCHS chunk and single points added in front of
// them reads as the file itself does.
TEST(ObjectReader, RealFilesWithPatchesAndSinglePoints)
{
    // An empty name stands for a missing fixture folder, and the test is then skipped, not failed.
    const std::string folder = fixtureFolder();
    if (folder.empty())
        GTEST_SKIP() << "SARVELIN_FIXTURES/lightwave is not there";
    for (const char* file : {"ConcavePolygon.lwo", "bluewithcylindrictexz.lwo",
                             "sphere_with_mat_gloss_10pc.lwo", "format_detection.lwo"}) {
        // The untouched file is read first and serves as the expected result for the changed
        // bytes.
        SceneObject original;
        std::string failure;
        const std::string path = folder + "/" + file;
        ASSERT_TRUE(readObject(original, path.c_str(), &failure)) << failure;

        std::ifstream in(path, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const size_t tag = bytes.find("POLS");
        ASSERT_NE(tag, std::string::npos) << file;
        // Two records of one point each, written as count, point and surface: point 0 and point 3,
        // both on surface 1. Together they are 12 bytes, an even number, so the alignment of the
        // chunks behind them stays as it was.
        const std::string singles = be16(1) + be16(0) + be16(1) + be16(1) + be16(3) + be16(1);
        // The size is stored with its highest byte first. The casts keep bytes of 0x80 and above
        // from being widened as negative numbers, which would spoil the whole sum of bits.
        const int64_t size = static_cast<unsigned char>(bytes[tag + 4]) << 24 |
                             static_cast<unsigned char>(bytes[tag + 5]) << 16 |
                             static_cast<unsigned char>(bytes[tag + 6]) << 8 |
                             static_cast<unsigned char>(bytes[tag + 7]);
        // Replaces the eight bytes of the old header by the new one and the two records. The size
        // grows by the same 12 bytes, or the last polygons would be cut off.
        bytes.replace(tag, 8, "PCHS" + be32(size + static_cast<int64_t>(singles.size())) + singles);

        Loaded changed = load(bytes);
        ASSERT_TRUE(changed.ok) << file << ": " << changed.failure;
        // Asserted before the loop, which indexes both polygon lists with the count of the
        // original.
        ASSERT_EQ(changed.object->polygonCount, original.polygonCount) << file;
        for (int32_t i = 0; i < original.polygonCount; ++i) {
            EXPECT_EQ(changed.object->polygons[i].point0, original.polygons[i].point0) << file;
            EXPECT_EQ(changed.object->polygons[i].point1, original.polygons[i].point1) << file;
            EXPECT_EQ(changed.object->polygons[i].point2, original.polygons[i].point2) << file;
        }
    }
}

TEST(ObjectReader, PointsChunkNotAMultipleOfTwelveIsRoundedDown)
{
    std::string points = pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three points take 36 bytes and the tail makes 39; the three bytes left over are too few for
    // a point and are passed over.
    points = chunk("PNTS", points.substr(8) + "xyz");
    Loaded loaded = load(lwob({points, srfs({"S"}), pols({{{0, 1, 2}}}),
                               surf("S", {colr(0, 0, 0), flag(0)})}));
    ASSERT_TRUE(loaded.ok) << loaded.failure;
    EXPECT_EQ(loaded.object->pointCount, 3);
}

// Each row breaks one rule and names a piece of the expected reason, so a file refused on other
// grounds does not pass. The chunks start out valid, and a third argument to chunk() declares a
// size that its contents do not have.
TEST(ObjectReader, RefusesFilesItCannotUse)
{
    struct Case {
        const char* shows;
        std::string bytes;
        const char* reason;
    };
    const std::string points = pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const std::string names = srfs({"S"});
    const std::string polygons = pols({{{0, 1, 2}}});
    const std::string surface = surf("S", {colr(0, 0, 0), flag(0)});
    // Numbers in the reasons follow the file: an index of -2 is read as unsigned 16 bits, so
    // 65534. Points of one-point polygons are checked too, although such polygons are not kept.
    // The FLAG has to be in the first surface, unlike TRAN, which may come later. In the row with
    // the cut detail count, the first eight bytes are the count 3 and its three points; surface -1
    // then promises a detail count that never comes.
    const Case cases[] = {
        {"no SRFS", lwob({points, polygons, surface}), "no SRFS"},
        {"no PNTS", lwob({names, polygons, surface}), "no PNTS"},
        {"no POLS", lwob({points, names, surface}), "no POLS or PCHS"},
        {"PCHS size past the end",
         lwob({points, names, chunk("PCHS", polygons.substr(8), 90), surface}),
         "PCHS chunk runs past"},
        {"POLS only before the points", lwob({polygons, points, names, surface}), "no POLS"},
        {"first SURF without COLR", lwob({points, names, polygons, surf("S", {flag(0)})}), "COLR"},
        {"first SURF without FLAG", lwob({points, names, polygons, surf("S", {colr(0, 0, 0)})}),
         "FLAG"},
        {"FLAG only in a later surface",
         lwob({points, srfs({"S", "T"}), polygons, surf("S", {colr(0, 0, 0)}),
               surf("T", {colr(0, 0, 0), flag(4)})}),
         "FLAG"},
        {"PNTS size past the end", lwob({chunk("PNTS", points.substr(8), 4000), names}),
         "PNTS chunk runs past"},
        {"negative PNTS size", lwob({chunk("PNTS", points.substr(8), -12), names}),
         "PNTS chunk runs past"},
        {"POLS size past the end", lwob({points, names, chunk("POLS", polygons.substr(8), 90), surface}),
         "POLS chunk runs past"},
        {"SRFS size past the end", lwob({points, polygons, surface, chunk("SRFS", "S", 77)}),
         "SRFS chunk runs past"},
        {"SURF size past the end", lwob({points, names, polygons, chunk("SURF", surface.substr(8), 999)}),
         "SURF chunk runs past"},
        {"point index at the point count", lwob({points, names, pols({{{0, 1, 3}}}), surface}),
         "names point 3 of 3"},
        {"point index far beyond the points", lwob({points, names, pols({{{0, -2, 1}}}), surface}),
         "names point 65534 of 3"},
        {"polygon without points", lwob({points, names, pols({{{}}}), surface}), "has no points"},
        {"one-point polygon naming a point beyond the points",
         lwob({points, names, pols({{{0, 1, 2}}, {{7}}}), surface}), "polygon 2 names point 7 of 3"},
        {"polygon longer than the chunk",
         lwob({points, names, chunk("POLS", be16(3) + be16(0) + be16(1)), surface}),
         "runs past the end of POLS"},
        {"vertex count beyond the file",
         lwob({points, names, chunk("POLS", be16(30000) + be16(0) + be16(1) + be16(2)), surface}),
         "runs past the end of POLS"},
        {"detail count cut off", lwob({points, names, chunk("POLS", polygons.substr(8, 8) + be16(-1)), surface}),
         "detail count"},
        {"CTEX cut short", lwob({points, names, polygons, surface}) + "CTEX" + be16(60) + "Plan",
         "CTEX"},
        {"empty file", "", "the file is empty: not a LightWave object"},
        {"an LWO3 object", "FORM" + be32(4) + "LWO3",
         "an LWO3 object (LightWave 2015 and later): this player reads LWOB and LWO2 objects; convert it with "
         "sarvelin-convert"},
    };
    for (const Case& c : cases) {
        Loaded loaded = load(c.bytes);
        EXPECT_FALSE(loaded.ok) << c.shows;
        EXPECT_NE(loaded.failure.find(c.reason), std::string::npos)
            << c.shows << ": the reason was \"" << loaded.failure << "\"";
        // load() writes every case as object.lwo, so the name is the same for all rows.
        EXPECT_NE(loaded.failure.find("object.lwo: "), std::string::npos)
            << c.shows << ": the reason names the file";
    }
}

// The reason repeats the path just as the caller gave it, backslashes included, and the position
// set before the call shows that a failed open does not reset the object.
TEST(ObjectReader, AMissingFileIsRefusedAndTheObjectLeftAlone)
{
    SceneObject object;
    object.position[0] = 12;
    std::string failure;
    EXPECT_FALSE(readObject(object, "no\\such\\object.lwo", &failure));
    EXPECT_EQ(failure, "no\\such\\object.lwo: cannot open the object file");
    EXPECT_EQ(object.position[0], 12);
}

TEST(ObjectReader, WithoutAPlaceForTheReasonItGoesToStandardError)
{
    SceneObject object;
    // Capturing has to begin before the call; fetching the text ends it. The message has the
    // program's name in front and a line break behind, which the reason handed to a caller does
    // not have.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readObject(object, "missing.lwo"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "sarvelin: missing.lwo: cannot open the object file\n");
}

TEST(ObjectReader, ATextureThatCannotBeLoadedStaysAnEmptyPicture)
{
    const std::vector<std::array<float, 3>> triangle = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    // The texture belongs to the second surface; its flags and size come before the image name,
    // as LightWave writes them.
    const std::string bytes =
        lwob({pnts(triangle), srfs({"S", "T"}), pols({{{0, 1, 2}}}),
              surf("S", {colr(0, 0, 0), flag(0)}),
              surf("T", {colr(0, 0, 0), flag(0), ctex("Planar Image Map"), tflg(4),
                         tsiz(2, 3, 4), timg("Images\\Missing.jpg")})});
    // The registry starts empty, so its count afterwards tells whether the failed picture was
    // entered.
    PictureRegistry registry;
    Loaded loaded = load(bytes, &registry);
    ASSERT_TRUE(loaded.ok) << loaded.failure;
    const SceneObject& object = *loaded.object;
    // Two levels: the object has a picture record, but the record holds no loaded texture. Code
    // that draws has to check both.
    ASSERT_NE(object.texture, nullptr);
    EXPECT_EQ(object.texture->texture, nullptr);
    EXPECT_EQ(registry.count, 0) << "a picture that failed is not registered";
    EXPECT_EQ(object.textureType, "Planar Image Map");
    // A size is multiplied by 101, so 2 becomes 202 and 4 becomes 404: the usual 100 and one
    // percent on top.
    EXPECT_DOUBLE_EQ(object.textureSize[0], 202);
    EXPECT_DOUBLE_EQ(object.textureSize[2], 404);
    EXPECT_EQ(object.polygons[0].u0, 0.0) << "no coordinates without a picture";
}

TEST(ObjectReader, ObjectsNamingOneImageInAnotherCaseShareItsPicture)
{
    // The picture stands in the registry as loaded from that file already.
    Picture wood;
    // Entered under its resolved path, which is what makes a match with the name in the object
    // file possible although the two differ in case.
    const std::string registeredPath = sys::resolvePath("Images\\Wood.JPG");
    std::snprintf(wood.filePath, sizeof(wood.filePath), "%s", registeredPath.c_str());
    // The picture and the registry are declared before the loaded objects, so they are destroyed
    // after the objects that point at them.
    PictureRegistry registry;
    appendPicture(registry, &wood);

    const std::vector<std::array<float, 3>> triangle = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    const std::string bytes =
        lwob({pnts(triangle), srfs({"S"}), pols({{{0, 1, 2}}}),
              surf("S", {colr(0, 0, 0), flag(0), ctex("Planar Image Map"), timg("images\\WOOD.jpg"),
                         tflg(4), tsiz(2, 2, 2)})});
    Loaded first = load(bytes, &registry);
    // The second read shows that a match does not add another entry: both objects point at the
    // same picture and the count stays 1.
    Loaded second = load(bytes, &registry);
    ASSERT_TRUE(first.ok && second.ok) << first.failure << second.failure;
    EXPECT_EQ(first.object->texture, &wood);
    EXPECT_EQ(second.object->texture, &wood);
    EXPECT_EQ(registry.count, 1);
    // The planar map along z, over a picture of 202 x 1.01 scene units: (-100, 100) maps near
    // the top-left corner.
    EXPECT_NEAR(first.object->polygons[0].u0, -100 / 204.02 + 0.5, 1e-9);
    // The extent is 202 * 1.01 = 204.02, so both coordinates come to about 0.0099. v falls as y
    // rises, so a point at the top of the object gets a v near 0.
    EXPECT_NEAR(first.object->polygons[0].v0, 0.5 - 100 / 204.02, 1e-9);
}

TEST(ObjectReader, RealLightWaveFiles)
{
    const std::string folder = fixtureFolder();
    if (folder.empty())
        GTEST_SKIP() << "SARVELIN_FIXTURES/lightwave is not there";
    struct Case {
        const char* file;
        int32_t points, polygons;
        const char* surface;
        int32_t color;
        bool smoothing;
        const char* textureType;
    };
    const Case cases[] = {
        {"ConcavePolygon.lwo", 64, 1, "test_Smoothing", 0x242F69, true, ""},
        {"bluewithcylindrictexz.lwo", 8, 6, "Test", 0x0080C0, false, "Cylindrical Image Map"},
        {"sphere_with_mat_gloss_10pc.lwo", 266, 288, "Default", 0xFF80C0, true, ""},
        {"format_detection.lwo", 24, 1, "Default", 0xC8C8C8, false, ""},
    };
    for (const Case& c : cases) {
        // A new object and registry for each file, so nothing read from one can show up in the
        // checks on the next.
        SceneObject object;
        PictureRegistry registry;
        object.pictureRegistry = &registry;
        std::string failure;
        const std::string path = folder + "/" + c.file;
        ASSERT_TRUE(readObject(object, path.c_str(), &failure)) << failure;
        EXPECT_EQ(object.pointCount, c.points) << c.file;
        EXPECT_EQ(object.polygonCount, c.polygons) << c.file;
        EXPECT_EQ(object.surfaceName, c.surface) << c.file;
        EXPECT_EQ(object.polygons[0].color, c.color) << c.file;
        EXPECT_EQ(object.smoothing, c.smoothing) << c.file;
        EXPECT_FALSE(object.outline) << c.file;
        EXPECT_EQ(object.transparency, 0.0) << c.file;
        EXPECT_EQ(object.textureType, c.textureType) << c.file;
        // The two have to agree: a file with a texture type gets a picture record, even if its
        // image cannot be found, and a file without one gets none.
        EXPECT_EQ(object.texture != nullptr, *c.textureType != '\0') << c.file;
    }
}

}  // namespace
