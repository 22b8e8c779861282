/*
 * Builds small objects in memory, turns them into bytes with writeLwo2 and hands those straight to
 * readLwo2, then compares what comes back with what went in. No file is written, and the layout of
 * the bytes is not looked at: the tests hold the writer and the player's reader to the same
 * understanding of the format. The first and last tests share one object of two surfaces; the
 * middle one builds its own, large enough to need the longer form of index.
 */
#include "lightwave/Lwo2Writer.h"

#include "scene/Lwo2Reader.h"

#include <gtest/gtest.h>

namespace {

// A quad and a triangle of two surfaces: the quad textured by UV coordinates that part at its
// first corner from the triangle's at the same point, the triangle's surface double-sided.
lightwave::Object quadAndTriangle()
{
    lightwave::Object object;
    object.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    lightwave::Surface skin;
    skin.name = "Skin";
    skin.red = 255;
    skin.smoothing = true;
    skin.texture.projection = lightwave::Projection::Uv;
    skin.texture.image = "data\\skin.png";
    lightwave::Surface back;
    back.name = "Back";
    // 51 of 255 is 0.2, the value the reader should give for this colour and for the transparency
    // below.
    back.blue = 51;
    back.doubleSided = true;
    back.transparency = 51;
    object.surfaces = {skin, back};
    // Each polygon lists its corners, surface, UVs and colours. The quad's UVs equal the x and y
    // of its points. The triangle agrees with them at point 1 but gives point 0 (0.5, 0.5) instead
    // of (0, 0), the single disagreement the UV map has to store apart. Only the triangle has
    // colours.
    object.polygons = {{{0, 3, 2, 1}, 0, {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}}, {}},
                       {{0, 1, 4}, 1, {{0.5f, 0.5f}, {1.0f, 0.0f}, {1.0f, 1.0f}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
    return object;
}

TEST(Lwo2Writer, ThePlayersReaderReadsBackPointsFacesSurfacesAndUvMaps)
{
    Lwo2Object read;
    std::string reason;
    ASSERT_TRUE(readLwo2(lightwave::writeLwo2(quadAndTriangle()), read, reason)) << reason;

    ASSERT_EQ(read.points.size(), 5u);
    EXPECT_EQ(read.points[4], (std::array<float, 3>{2, 0, 0}));
    ASSERT_EQ(read.polygons.size(), 2u);
    EXPECT_EQ(read.polygons[0].corners, (std::vector<uint32_t>{0, 3, 2, 1}));
    EXPECT_EQ(read.polygons[1].surface, 1u);

    ASSERT_EQ(read.surfaces.size(), 2u);
    const Lwo2Surface& skin = read.surfaces[0];
    EXPECT_EQ(skin.name, "Skin");
    // 255 maps to exactly 1.0, while 0.2 has no exact binary form, which is why the values made
    // from 51 are compared with a tolerance.
    EXPECT_DOUBLE_EQ(skin.color[0], 1.0);
    EXPECT_TRUE(skin.smoothing);
    EXPECT_FALSE(skin.doubleSided);
    ASSERT_TRUE(skin.textured);
    EXPECT_EQ(skin.texture.projection, Lwo2Projection::Uv);
    // The texture holds a clip number, not a file name; the name is looked up in the object's
    // clips.
    EXPECT_EQ(read.clips.at(skin.texture.clip), "data\\skin.png");
    const Lwo2Surface& back = read.surfaces[1];
    EXPECT_TRUE(back.doubleSided);
    EXPECT_NEAR(back.color[2], 0.2, 1e-6);
    EXPECT_NEAR(back.transparency, 0.2, 1e-6);
    EXPECT_FALSE(back.textured);

    using Value = Lwo2VertexMap::Value;
    // The surface names its UV map. A point's value comes from the first polygon that uses it; a
    // later corner that differs is kept under its point and polygon, here point 0 of polygon 1.
    const Lwo2VertexMap& map = read.uvMaps.at(skin.texture.uvMap);
    EXPECT_EQ(map.perPoint[0], (Value{0.0f, 0.0f, 0.0f})) << "the point's first corner";
    EXPECT_EQ(map.perPoint[4], (Value{1.0f, 1.0f, 0.0f}));
    ASSERT_EQ(map.perCorner.size(), 1u) << "only the corner that parts from its point";
    EXPECT_EQ(map.perCorner.at({0, 1}), (Value{0.5f, 0.5f, 0.0f}));

    EXPECT_TRUE(skin.colorMap.empty()) << "its polygons carry no colours";
    ASSERT_FALSE(back.colorMap.empty());
    const Lwo2VertexMap& colours = read.colorMaps.at(back.colorMap);
    // Looked up by point and polygon. The triangle's corners are points 0, 1 and 4, coloured red,
    // green and blue in that order.
    EXPECT_EQ(*colours.at(1, 1), (Value{0, 1, 0}));
    EXPECT_EQ(*colours.at(4, 1), (Value{0, 0, 1}));
    EXPECT_EQ(*colours.at(0, 1), (Value{1, 0, 0}));
}

// Past 0xFF00, indices take four bytes; the reader follows them.
TEST(Lwo2Writer, ObjectsOfManyPointsUseLongIndices)
{
    lightwave::Object object;
    object.points.resize(70000);
    object.points[69999] = {1, 2, 3};
    lightwave::Surface plain;
    plain.name = "Plain";
    object.surfaces = {plain};
    // Index 0 fits the short form and the other two need the long one, so the reader must tell the
    // width of each index within a single polygon.
    object.polygons = {{{0, 69998, 69999}, 0, {}, {}}};
    Lwo2Object read;
    std::string reason;
    ASSERT_TRUE(readLwo2(lightwave::writeLwo2(object), read, reason)) << reason;
    ASSERT_EQ(read.polygons.size(), 1u);
    EXPECT_EQ(read.polygons[0].corners, (std::vector<uint32_t>{0, 69998, 69999}));
    EXPECT_EQ(read.points[69999], (std::array<float, 3>{1, 2, 3}));
}

// A projected texture keeps its projection, axis and size.
TEST(Lwo2Writer, AProjectedTextureKeepsItsProjectionAxisAndSize)
{
    lightwave::Object object = quadAndTriangle();
    lightwave::Texture& texture = object.surfaces[0].texture;
    texture.projection = lightwave::Projection::Spherical;
    texture.axis = lightwave::textureAxisY;
    // Three different sizes, so that a swap of axes would show.
    texture.size = {2, 3, 4};
    Lwo2Object read;
    std::string reason;
    ASSERT_TRUE(readLwo2(lightwave::writeLwo2(object), read, reason)) << reason;
    const Lwo2Texture& kept = read.surfaces[0].texture;
    EXPECT_EQ(kept.projection, Lwo2Projection::Spherical);
    EXPECT_EQ(kept.axis, 1);
    EXPECT_EQ(kept.size, (std::array<double, 3>{2, 3, 4}));
}

}  // namespace
