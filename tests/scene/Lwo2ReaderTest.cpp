/*
 * Builds small LWO2 objects as byte strings and checks what reading makes of them at four depths:
 * the parsed source, the finished scene object, a whole scene and drawn pixels. The chunks are
 * tied together by numbers and names: a face names points, a PTAG pair names a polygon and a tag,
 * an image block names a clip and a UV map. So points come before the faces that use them, and
 * PTAG and UV maps come behind the points and polygons they number. Given no list for further
 * parts, readObject makes one object; given one, it splits the surfaces that are drawn
 * differently.
 */
#include "scene/Lwo2Reader.h"

#include "LightWaveFiles.h"
#include "pipeline/SceneRenderer.h"
#include "pipeline/render/GlRenderFixture.h"
#include "platform/image/FixtureImages.h"
#include "scene/Lwo2Object.h"
#include "scene/ObjectReader.h"
#include "scene/SceneReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace {

using namespace lwtest;

// --- LWO2 pieces
std::string lwo2(const std::vector<std::string>& chunks)
{
    // The size behind FORM counts the LWO2 type and the chunks but not the eight bytes of the tag
    // and the size themselves, so an empty list gives a size of 4.
    std::string body = "LWO2";
    for (const std::string& c : chunks)
        body += c;
    return "FORM" + be32(static_cast<int64_t>(body.size())) + body;
}

std::string points(const std::vector<std::array<float, 3>>& list)
{
    std::string body;
    for (const auto& p : list)
        body += float32(p[0]) + float32(p[1]) + float32(p[2]);
    return chunk("PNTS", body);
}

// Each record is a corner count followed by that many point numbers, all 16 bits wide: {0, 1, 2}
// becomes 3, 0, 1, 2. The type comes once, in front of all records, and holds for the whole chunk.
std::string faces(const std::vector<std::vector<int>>& list, const std::string& type = "FACE")
{
    std::string body = type;
    for (const std::vector<int>& face : list) {
        body += be16(static_cast<int>(face.size()));
        for (int corner : face)
            body += be16(corner);
    }
    return chunk("POLS", body);
}

// Pairs a polygon with a place in the TAGS list. Polygons count from 0 and start again in each
// layer: twoLayers() tags polygon 0 twice, once for the quad and once for the triangle.
std::string surfaceTags(const std::vector<std::pair<int, int>>& polygonTags)
{
    std::string body = "SURF";
    for (const auto& [polygon, tag] : polygonTags)
        body += be16(polygon) + be16(tag);
    return chunk("PTAG", body);
}

// The place of a name in this list is the number that surfaceTags() refers to, so reordering the
// names reassigns the surfaces.
std::string tagNames(const std::vector<std::string>& names)
{
    std::string body;
    for (const std::string& n : names)
        body += name(n);
    return chunk("TAGS", body);
}

// One u, v pair for each point, shared by all faces that meet there. The 2 is the number of values
// per entry and has to agree with the two floats written.
std::string uvMap(const std::string& mapName, const std::vector<std::tuple<int, float, float>>& values)
{
    std::string body = "TXUV" + be16(2) + name(mapName);
    for (const auto& [point, u, v] : values)
        body += be16(point) + float32(u) + float32(v);
    return chunk("VMAP", body);
}

// Like uvMap(), but each entry also names a polygon and so holds for that one corner only. It goes
// with the VMAP of the same name and wins over it where both have a value.
std::string cornerUvMap(const std::string& mapName, const std::vector<std::tuple<int, int, float, float>>& values)
{
    std::string body = "TXUV" + be16(2) + name(mapName);
    for (const auto& [point, polygon, u, v] : values)
        body += be16(point) + be16(polygon) + float32(u) + float32(v);
    return chunk("VMAD", body);
}

// Two names stand before the subchunks, so a reader has to step over both to find the first
// subchunk.
std::string surface(const std::string& surfaceName, const std::vector<std::string>& subchunks)
{
    std::string body = name(surfaceName) + name("");
    for (const std::string& s : subchunks)
        body += s;
    return chunk("SURF", body);
}

std::string colour(float r, float g, float b)
{
    return subchunk("COLR", float32(r) + float32(g) + float32(b) + be16(0));
}

// An image block on the colour channel, projected by its UV map.
std::string uvImageBlock(int clip, const std::string& mapName)
{
    // The channel and the enabled flag are nested inside IMAP, while the projection, axis, image
    // and map name follow it as its neighbours in the BLOK.
    const std::string header =
        subchunk("IMAP", name("\x80") + subchunk("CHAN", "COLR") + subchunk("ENAB", be16(1)));
    // The clip has to be the index given to stillImage() and the map name the one given to
    // uvMap(), or the surface finds neither its picture nor its coordinates.
    return subchunk("BLOK", header + subchunk("PROJ", be16(5)) + subchunk("AXIS", be16(2)) +
                                subchunk("IMAG", be16(clip)) + subchunk("VMAP", name(mapName)));
}

// The index is 32 bits wide here, though the IMAG subchunk that refers to it holds 16.
std::string stillImage(int index, const std::string& file)
{
    return chunk("CLIP", be32(index) + subchunk("STIL", name(file)));
}

// The outcome of one read. It owns the object, so a test can go on examining it after load() has
// returned and its folder object is gone.
struct Loaded {
    bool ok = false;
    std::string failure;
    std::unique_ptr<SceneObject> object = std::make_unique<SceneObject>();
};

// Goes through a real file and the public reader, with no list for further parts, so all surfaces
// end up in the one object. The fixed name object.lwo is what the refusal test looks for in the
// reasons.
Loaded load(const std::string& bytes)
{
    TempFolder folder;
    const std::string path = folder.write("object.lwo", bytes);
    Loaded loaded;
    loaded.ok = readObject(*loaded.object, path.c_str(), &loaded.failure);
    return loaded;
}

// Two layers: a textured red quad whose UV map has one corner of its own (VMAD), and a blue
// double-sided triangle.
std::string twoLayers()
{
    // The quad's points are 0 to 3 and the triangle's 0 to 2 in their own layers; in one object
    // they become 0 to 3 and 4 to 6. The VMAD entry gives point 0 of polygon 0 the pair (0.25,
    // 0.5) in place of the (0, 0) of the VMAP. Only the second surface is double-sided, and only
    // the first is smoothed and textured.
    return lwo2({tagNames({"Red skin", "Back"}), chunk("LAYR", be16(0) + be16(0) + std::string(12, '\0') + name("")),
                 points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), uvMap("uv", {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 1}}),
                 faces({{0, 3, 2, 1}}), surfaceTags({{0, 0}}), cornerUvMap("uv", {{0, 0, 0.25f, 0.5f}}),
                 chunk("LAYR", be16(1) + be16(0) + std::string(12, '\0') + name("")),
                 points({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}), faces({{0, 2, 1}}), surfaceTags({{0, 1}}),
                 stillImage(1, "images/missing.png"),
                 surface("Red skin", {colour(1, 0, 0), subchunk("SMAN", float32(1.0f)), uvImageBlock(1, "uv")}),
                 surface("Back", {colour(0, 0, 1), subchunk("SIDE", be16(3))})});
}

TEST(Lwo2Reader, ReadsEveryLayerItsFacesSurfacesAndUvMaps)
{
    Loaded loaded = load(twoLayers());
    ASSERT_TRUE(loaded.ok) << loaded.failure;
    const SceneObject& object = *loaded.object;

    // The copies follow all the originals, so point i has its copy at i + 7.
    EXPECT_EQ(object.pointCount, 2 * 7) << "the points of both layers, and a copy for the backs";
    // Coordinates lie three to a point: 4 * 3 + 2 is the z of point 4, which the file gives as 1.
    EXPECT_DOUBLE_EQ(object.points[4 * 3 + 2], 100.0) << "the second layer's first point, in scene units";
    EXPECT_DOUBLE_EQ(object.points[(7 + 1) * 3], 100.0) << "the copy";
    ASSERT_EQ(object.polygonCount, 4) << "the quad's two triangles, the triangle and its back";
    // The quad 0, 3, 2, 1 is cut as a fan from its first corner, into 0, 3, 2 and 0, 2, 1.
    const ScenePolygon& first = object.polygons[0];
    EXPECT_EQ(std::make_tuple(first.point0, first.point1, first.point2), std::make_tuple(0, 3, 2));
    EXPECT_EQ(first.color, 0xFF0000);
    EXPECT_DOUBLE_EQ(first.u0, 0.25) << "the corner's own coordinates (VMAD)";
    EXPECT_DOUBLE_EQ(first.v0, 0.5);
    EXPECT_DOUBLE_EQ(first.u1, 0.0) << "the point's (VMAP), v turned down the picture";
    EXPECT_DOUBLE_EQ(first.v1, 0.0);
    // The second triangle ends at point 1, whose pair is (1, 0) in the file; v is stored as 1 - v,
    // which gives (1, 1).
    EXPECT_DOUBLE_EQ(object.polygons[1].u2, 1.0);
    EXPECT_DOUBLE_EQ(object.polygons[1].v2, 1.0);

    // The triangle 0, 2, 1 moves up by the four points of the first layer to 4, 6, 5. Its back
    // takes the copies 11, 12 and 13 of points 4, 5 and 6, which runs the other way round.
    const ScenePolygon& front = object.polygons[2];
    const ScenePolygon& back = object.polygons[3];
    EXPECT_EQ(std::make_tuple(front.point0, front.point1, front.point2), std::make_tuple(4, 6, 5));
    EXPECT_EQ(std::make_tuple(back.point0, back.point1, back.point2), std::make_tuple(11, 12, 13))
        << "turned round, on the copied points";
    EXPECT_EQ(back.color, 0x0000FF);

    EXPECT_EQ(object.surfaceName, "Red") << "the first word of the first surface's name";
    // An object has a single smoothing flag, so the unsmoothed Back surface is covered by the
    // first surface's setting here; the next test shows how a parts list avoids that.
    EXPECT_TRUE(object.smoothing);
    EXPECT_FALSE(object.outline);
    EXPECT_NE(object.texture, nullptr) << "the image is the object's texture, even when it cannot be loaded";
}

// The two layers' surfaces differ in smoothing and texture: each is a part of its own, holding
// only the points its faces use.
TEST(Lwo2Reader, SurfacesDrawnDifferentlyAreSplitIntoParts)
{
    // The list passed as the last argument is what makes readObject split: the first part goes
    // into the object itself, the rest into the list.
    TempFolder folder;
    const std::string path = folder.write("object.lwo", twoLayers());
    SceneObject object;
    ObjectParts others;
    std::string failure;
    ASSERT_TRUE(readObject(object, path.c_str(), &failure, &others)) << failure;
    ASSERT_EQ(others.size(), 1u);
    const SceneObject& back = *others.front();

    EXPECT_EQ(object.surfaceName, "Red");
    EXPECT_TRUE(object.smoothing);
    EXPECT_NE(object.texture, nullptr);
    EXPECT_EQ(object.pointCount, 4) << "the quad's points, no copy: its surface is one-sided";
    EXPECT_EQ(object.polygonCount, 2);
    EXPECT_DOUBLE_EQ(object.polygons[0].u0, 0.25) << "the corner's own coordinates stay with the part";

    EXPECT_EQ(back.surfaceName, "Back");
    EXPECT_FALSE(back.smoothing);
    EXPECT_EQ(back.texture, nullptr) << "the other surface's image is not this part's";
    // Each part doubles its points for itself, so the copies are 3 to 5 here instead of following
    // the points of the whole file.
    EXPECT_EQ(back.pointCount, 2 * 3) << "the triangle's points, and their copy for the back";
    ASSERT_EQ(back.polygonCount, 2);
    EXPECT_EQ(std::make_tuple(back.polygons[0].point0, back.polygons[0].point1, back.polygons[0].point2),
              std::make_tuple(0, 2, 1)) << "numbered among the part's own points";
    EXPECT_DOUBLE_EQ(back.points[2], 100.0);
    EXPECT_EQ(back.camera, object.camera);

    // The surface flags are read from the same file in a separate pass, and its parts have to come
    // out in the same number and order.
    SceneObject flags;
    ObjectParts flagParts;
    ASSERT_TRUE(readSurfaceFlags(flags, path.c_str(), &failure, &flagParts)) << failure;
    ASSERT_EQ(flagParts.size(), 1u) << "the keys-only read splits the object the same way";
    EXPECT_TRUE(flags.smoothing);
    EXPECT_FALSE(flagParts.front()->smoothing);
}

// Surfaces that differ only in colour, sidedness or vertex colours are one part; a surface no face
// uses makes none.
TEST(Lwo2Reader, SurfacesDrawnAlikeShareAPart)
{
    const std::string bytes =
        lwo2({tagNames({"A", "B", "Unused"}), points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}),
              faces({{0, 1, 2}, {1, 3, 2}}), surfaceTags({{0, 0}, {1, 1}}), surface("A", {colour(1, 0, 0)}),
              surface("B", {colour(0, 1, 0), subchunk("SIDE", be16(3))}),
              surface("Unused", {subchunk("SMAN", float32(1.0f))})});
    // Calls the parser on the bytes directly, so the split can be seen as surface numbers before
    // any scene object is built.
    Lwo2Object source;
    std::string reason;
    ASSERT_TRUE(readLwo2(bytes, source, reason)) << reason;
    const std::vector<Lwo2Part> parts = lwo2Parts(source);
    ASSERT_EQ(parts.size(), 1u);
    // A and B are numbers 0 and 1 both in TAGS and among the SURF chunks. Unused is smoothed and
    // would need a part of its own if a face used it.
    EXPECT_EQ(parts.front(), (Lwo2Part{0, 1}));
}

// A scene's LWO2 object with two parts: each is drawn in its own group, and both move with the
// object's keys, in the full scene and in the keys-only one alike.
TEST(Lwo2Reader, APartedObjectsPartsShareItsMotionInTheScene)
{
    TempFolder folder;
    SceneDescription description;
    ObjectEntry entry;
    entry.path = folder.write("parted.lwo", twoLayers());
    // The second key lies at frame 30 with x at 5, so the object has a motion of two keys to hand
    // on.
    entry.keys = {Key{}, Key{}};
    entry.keys[1].frame = 30;
    entry.keys[1].x = 5;
    description.objects = {entry};
    const std::string path = folder.write("scene.lws", sceneText(description));
    for (const bool keysOnly : {false, true}) {
        Scene scene;
        std::string failure;
        ASSERT_TRUE(keysOnly ? readKeysScene(scene, path.c_str(), &failure) : readScene(scene, path.c_str(), &failure))
            << failure;
        // The smoothed part belongs in one group and the plain one in the other. These are
        // assertions because the lines below follow the head of each group, which an empty group
        // would not have.
        ASSERT_EQ(scene.smoothGroup.count(), 1) << "keys only: " << keysOnly;
        ASSERT_EQ(scene.plainGroup.count(), 1) << "keys only: " << keysOnly;
        // The keys are held by shared pointers, so equality here means that both parts use one and
        // the same key array, not two equal copies.
        EXPECT_EQ(scene.smoothGroup.head->keys, scene.plainGroup.head->keys) << "keys only: " << keysOnly;
        EXPECT_EQ(scene.plainGroup.head->keyCount, 2);
        EXPECT_EQ(scene.plainGroup.head->surfaceName, "Back");
    }
}

TEST(Lwo2Reader, PolygonsThatAreNotFacesAreCountedAndSkipped)
{
    Lwo2Object object;
    std::string reason;
    // The PTAG follows the skipped CURV chunk and names its polygon 0. It has to be accepted
    // although no polygon was kept, and must not spill over to the faces behind it as an error.
    ASSERT_TRUE(readLwo2(lwo2({points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), faces({{0, 1, 2}}, "CURV"),
                               surfaceTags({{0, 0}}), faces({{0, 1, 2}, {2, 1, 0}})}),
                         object, reason))
        << reason;
    EXPECT_EQ(object.skippedPolygons, 1u);
    EXPECT_EQ(object.polygons.size(), 2u);
}

TEST(Lwo2Reader, RefusesFilesWhoseChunksCountsOrIndicesDoNotFit)
{
    const std::string three = points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // The reasons count polygons from 1 when a POLS record is at fault but from 0 in PTAG and
    // VMAD, as the file does. Point 3 of 3 is just out of range, since the valid numbers are 0 to
    // 2. A third argument to chunk() is a declared size that differs from the real one.
    const struct {
        const char* shows;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"a chunk past the end of the file", lwo2({chunk("PNTS", std::string(12, '\0'), 1000)}),
         "the PNTS chunk runs past the end of the file"},
        {"a face naming a point its layer does not hold", lwo2({three, faces({{0, 1, 3}})}),
         "polygon 1 names point 3 of 3"},
        {"a face longer than its chunk", lwo2({three, chunk("POLS", "FACE" + be16(3) + be16(0))}),
         "polygon 1 runs past the end of its POLS chunk"},
        {"a tag for a polygon that is not there", lwo2({three, faces({{0, 1, 2}}), surfaceTags({{5, 0}})}),
         "PTAG names polygon 5 of 1"},
        {"a UV map naming a point that is not there", lwo2({three, uvMap("uv", {{7, 0, 0}})}),
         "VMAP uv names point 7 of 3"},
        {"a corner UV map naming a polygon that is not there",
         lwo2({three, faces({{0, 1, 2}}), cornerUvMap("uv", {{0, 2, 0, 0}})}), "VMAD uv names polygon 2 of 1"},
        {"a UV map cut short", lwo2({three, chunk("VMAP", "TXUV" + be16(2) + name("uv") + be16(0) + float32(0))}),
         "VMAP uv is cut short"},
        {"a surface name without its end", lwo2({chunk("SURF", "Skin")}), "SURF chunk is cut short"},
        {"a chunk header cut short", lwo2({three}) + "PNT", "a chunk header is cut short"},
    };
    for (const auto& c : cases) {
        // The FORM's size covers what the case appends after it.
        std::string bytes = c.bytes;
        // For cases with nothing appended this writes back the value lwo2() had put there. For the
        // stray PNT it adds 3, so the cut header lies inside the FORM.
        bytes.replace(4, 4, be32(static_cast<int64_t>(bytes.size()) - 8));
        Loaded loaded = load(bytes);
        EXPECT_FALSE(loaded.ok) << c.shows;
        EXPECT_NE(loaded.failure.find("object.lwo: " + c.reason), std::string::npos)
            << c.shows << ": the reason was \"" << loaded.failure << "\"";
    }
}

// A square facing the camera whose UV map puts the left half of a red and blue picture on its
// left: drawn, its left is red and its right blue, the right way up.
class Lwo2Drawing : public rendertest::GlRenderTest {};

// The surface is white and the ambient light full, so the colours on the screen come from the
// picture. The stored v is 1 - v, so the map's 0.5 to 1 picks the upper, red and blue rows;
// without that turn the green rows would appear.
TEST_F(Lwo2Drawing, ASquareIsDrawnWithItsPictureWhereItsUvMapPutsIt)
{
    TempFolder folder;
    fixtures::Pixels picture = fixtures::Pixels::filled(4, 4, 0xFFFF0000);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            picture.at(x, y) = y < 2 ? (x < 2 ? 0xFFFF0000 : 0xFF0000FF) : 0xFF00FF00;
    const std::vector<uint8_t> png = fixtures::encodePng(picture, false);
    const std::string picturePath = folder.write("picture.png", std::string(png.begin(), png.end()));
    // The top half of the picture (red, blue) across the whole square: v from 0.5 at the bottom
    // of the square to 1 at its top.
    const std::string bytes =
        lwo2({tagNames({"Pic"}), points({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}),
              uvMap("uv", {{0, 0.0f, 0.5f}, {1, 1.0f, 0.5f}, {2, 1.0f, 1.0f}, {3, 0.0f, 1.0f}}),
              faces({{0, 3, 2, 1}}), surfaceTags({{0, 0}}), stillImage(1, picturePath),
              surface("Pic", {colour(1, 1, 1), uvImageBlock(1, "uv")})});
    const std::string path = folder.write("square.lwo", bytes);

    PictureRegistry registry;
    auto object = objectToRead(registry);
    std::string failure;
    ASSERT_TRUE(readObject(*object, path.c_str(), &failure)) << failure;
    ASSERT_NE(object->texture, nullptr);
    // Checked before drawing, because a picture that failed to load would otherwise show up only
    // as wrong colours.
    ASSERT_NE(object->texture->texture, nullptr) << "the picture loads";
    object->position[2] = 400.0;
    // The scene takes the object over here and the local pointer is empty afterwards, so
    // everything asked of the object comes earlier.
    scene().appendObject(std::move(object));
    fixture->setAmbient(1, 1, 1);
    drawFrame();

    // Both samples lie in the middle row, 15 pixels to either side of the seam between red and
    // blue.
    const uint32_t left = pixel(Width / 2 - 15, Height / 2);
    const uint32_t right = pixel(Width / 2 + 15, Height / 2);
    EXPECT_GT((left >> 16) & 0xFF, 0xC0u) << std::hex << left;
    EXPECT_LT(left & 0xFF, 0x40u) << std::hex << left;
    EXPECT_GT(right & 0xFF, 0xC0u) << std::hex << right;
    EXPECT_LT((right >> 16) & 0xFF, 0x40u) << std::hex << right;
    EXPECT_LT((pixel(Width / 2, Height / 2 + 10) >> 8) & 0xFF, 0x40u) << "no green from the picture's bottom half";
    // The objects point at pictures held through the local registry, so the groups are emptied
    // before the pictures are released.
    for (ObjectGroup* group : scene().groups())
        group->truncate(0);
    releasePictures(registry);
}

// Two squares side by side, each surface with a picture of its own: each square shows its own.
TEST_F(Lwo2Drawing, EachSurfaceIsDrawnWithItsOwnPicture)
{
    TempFolder folder;
    const auto writePicture = [&](const char* file, uint32_t argb) {
        const std::vector<uint8_t> png = fixtures::encodePng(fixtures::Pixels::filled(2, 2, argb), false);
        return folder.write(file, std::string(png.begin(), png.end()));
    };
    // The squares touch at x = 0 but do not share points there: point 1 needs u = 1 for the red
    // square and point 4, in the same place, needs u = 0 for the blue one.
    const std::string bytes = lwo2(
        {tagNames({"Red", "Blue"}),
         points({{-2, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-2, 1, 0}, {0, -1, 0}, {2, -1, 0}, {2, 1, 0}, {0, 1, 0}}),
         uvMap("uv", {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 1}, {4, 0, 0}, {5, 1, 0}, {6, 1, 1}, {7, 0, 1}}),
         faces({{0, 3, 2, 1}, {4, 7, 6, 5}}), surfaceTags({{0, 0}, {1, 1}}),
         stillImage(1, writePicture("red.png", 0xFFFF0000)), stillImage(2, writePicture("blue.png", 0xFF0000FF)),
         surface("Red", {colour(1, 1, 1), uvImageBlock(1, "uv")}),
         surface("Blue", {colour(1, 1, 1), uvImageBlock(2, "uv")})});
    const std::string path = folder.write("squares.lwo", bytes);

    PictureRegistry registry;
    auto object = objectToRead(registry);
    ObjectParts others;
    std::string failure;
    ASSERT_TRUE(readObject(*object, path.c_str(), &failure, &others)) << failure;
    ASSERT_EQ(others.size(), 1u);
    object->position[2] = 600.0;
    // The parts are separate objects with positions of their own, so moving the first does not
    // carry the other along.
    others.front()->position[2] = 600.0;
    scene().appendObject(std::move(object));
    scene().appendObject(std::move(others.front()));
    fixture->setAmbient(1, 1, 1);
    drawFrame();

    const uint32_t left = pixel(Width / 2 - 20, Height / 2);
    const uint32_t right = pixel(Width / 2 + 20, Height / 2);
    EXPECT_TRUE(rendertest::colorNear(left, 0xFF0000, 48)) << std::hex << left;
    EXPECT_TRUE(rendertest::colorNear(right, 0x0000FF, 48)) << std::hex << right;
    for (ObjectGroup* group : scene().groups())
        group->truncate(0);
    releasePictures(registry);
}

// Real LWO2 files of Debian's assimp-testmodels: the box with a UV map reads its coordinates.
TEST(Lwo2Reader, ARealBoxReadsItsUvMap)
{
    const std::filesystem::path folder = "/usr/share/assimp/models/LWO/LWO2";
    if (!std::filesystem::exists(folder / "boxuv.lwo"))
        GTEST_SKIP() << folder << " is not there (Debian's assimp-testmodels)";
    // The file names its picture beside it: read from its folder.
    const std::filesystem::path before = std::filesystem::current_path();
    // The working folder belongs to the whole process. It is put back before the result is
    // asserted, because a failed ASSERT leaves the function at once and later tests would run in
    // the wrong folder.
    std::filesystem::current_path(folder);
    SceneObject object;
    std::string failure;
    const bool read = readObject(object, "boxuv.lwo", &failure);
    std::filesystem::current_path(before);
    ASSERT_TRUE(read) << failure;
    EXPECT_EQ(object.polygonCount, 12) << "six faces of two triangles";
    EXPECT_NE(object.texture, nullptr);
    // The bounds start crossed over, so the first coordinate sets them, and an object without
    // polygons gives -1 and fails.
    double lowest = 1.0, highest = 0.0;
    for (const ScenePolygon& p : object.polygons)
        for (double u : {p.u0, p.u1, p.u2}) {
            lowest = std::min(lowest, u);
            highest = std::max(highest, u);
        }
    EXPECT_GT(highest - lowest, 0.5) << "the UV map spreads the picture over the faces";
}

}  // namespace
