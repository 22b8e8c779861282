/*
 * Checks the scene model without reading files: how objects are sorted into groups, linked and
 * looked up, and how geometry built in code is laid out. Objects are made as unique pointers and
 * moved into a scene or group, which hands back a plain pointer; the tests keep that pointer to
 * see where the object went. The geometry tests compare exact points, triangles and extents, first
 * for a bare square and then for the lens flare with its picture coordinates.
 */
#include "scene/Scene.h"

#include <gtest/gtest.h>

namespace {

// Sets the three properties that choose the group and leaves the rest at their defaults.
std::unique_ptr<SceneObject> objectWith(bool smoothing, bool outline, double transparency)
{
    auto object = std::make_unique<SceneObject>();
    object->smoothing = smoothing;
    object->outline = outline;
    object->transparency = transparency;
    return object;
}

TEST(SceneGroups, TheFirstRuleThatHoldsChoosesTheGroup)
{
    struct Case {
        const char* shows;
        bool smoothing, outline;
        double transparency;
        // A pointer to a member lets a row name its group before there is a scene; the loop
        // applies it to a new scene per case.
        ObjectGroup Scene::*group;
    };
    // The rows fix the order of the rules: transparent with outline, then smoothed, then
    // transparent, then outlined, then plain. Smoothing therefore beats transparency alone but
    // loses to transparency with an outline. Transparency counts from above 0, so -0.5 falls
    // through to plain.
    const Case cases[] = {
        {"transparent and outlined", false, true, 0.5, &Scene::transparentOutlinedGroup},
        {"transparent, outlined and smoothed", true, true, 0.5, &Scene::transparentOutlinedGroup},
        {"transparent and smoothed is drawn opaque", true, false, 0.5, &Scene::smoothGroup},
        {"smoothed and outlined", true, true, 0.0, &Scene::smoothGroup},
        {"transparent only", false, false, 0.2, &Scene::transparentGroup},
        {"outlined only", false, true, 0.0, &Scene::outlinedGroup},
        {"nothing set", false, false, 0.0, &Scene::plainGroup},
        {"negative transparency counts as none", false, false, -0.5, &Scene::plainGroup},
    };
    for (const Case& c : cases) {
        Scene scene;
        SceneObject* object = scene.appendObject(objectWith(c.smoothing, c.outline, c.transparency));
        EXPECT_EQ((scene.*c.group).head, object) << c.shows;
        // Finding the object at the head of the right group does not show that it is missing from
        // the others, so the counts of the groups are added up.
        int holding = 0;
        for (ObjectGroup* group : scene.groups())
            holding += group->count();
        EXPECT_EQ(holding, 1) << c.shows;
    }
}

TEST(SceneGroups, AppendKeepsOrderAndClearsTheLink)
{
    Scene scene;
    auto first = std::make_unique<SceneObject>();
    auto second = std::make_unique<SceneObject>();
    second->next = first.get();  // a stale link must not survive the append
    SceneObject* a = scene.plainGroup.append(std::move(first));
    SceneObject* b = scene.plainGroup.append(std::move(second));
    EXPECT_EQ(scene.plainGroup.head, a);
    EXPECT_EQ(a->next, b);
    // With the old link kept, the list would run from a to b and back to a, and a walk along next
    // would not end.
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(scene.plainGroup.tail, b);
}

TEST(SceneGroups, SurfaceNameLookupSearchesTheGroupsInTextureTurningOrder)
{
    Scene scene;
    // The outlined object is appended first but the transparent one is expected, so the order of
    // the groups decides and not the order of appending.
    auto outlined = objectWith(false, true, 0.0);
    outlined->surfaceName = "Metal";
    auto transparent = objectWith(false, false, 0.5);
    transparent->surfaceName = "Metal";
    // Goes into the plain group without a surface name, so the search for "" below has an object
    // that it could wrongly match.
    auto unnamed = objectWith(false, false, 0.0);
    scene.appendObject(std::move(outlined));
    SceneObject* expected = scene.appendObject(std::move(transparent));
    scene.appendObject(std::move(unnamed));

    EXPECT_EQ(scene.findObjectBySurfaceName("Metal"), expected);
    EXPECT_EQ(scene.findObjectBySurfaceName("metal"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(scene.plainGroup.findBySurfaceName(""), nullptr)
        << "objects without a surface name are never found";
}

TEST(SceneObjectGeometry, BuildSquareMakesATwoSidedSquare)
{
    SceneObject square;
    // Position, rotation and scale are set beforehand to show what building changes: the first two
    // go back to 0, the scale stays 3.
    square.position[0] = 5;
    square.rotation[1] = 30;
    square.scale[0] = 3;
    square.buildSquare(100, 100, 0x123456);

    ASSERT_EQ(square.pointCount, 8);
    ASSERT_EQ(square.polygonCount, 4);
    // A size of 100 puts the corners at -50 and 50. Points 4 to 7 repeat points 0 to 3 at z 0.01,
    // so the two sides do not lie in one plane.
    const double expected[8][3] = {{-50, 50, 0},    {50, 50, 0},    {50, -50, 0},
                                   {-50, -50, 0},   {-50, 50, 0.01}, {50, 50, 0.01},
                                   {50, -50, 0.01}, {-50, -50, 0.01}};
    for (int p = 0; p < 8; ++p)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_DOUBLE_EQ(square.points[p * 3 + axis], expected[p][axis]) << p << "," << axis;
    // The second pair runs the other way round: 0, 1, 2 goes top left, top right, bottom right,
    // while 5, 4, 7 goes top right, top left, bottom left. This makes the pairs face opposite
    // ways.
    const int triangles[4][3] = {{0, 1, 2}, {0, 2, 3}, {5, 4, 7}, {5, 7, 6}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(square.polygons[i].point0, triangles[i][0]);
        EXPECT_EQ(square.polygons[i].point1, triangles[i][1]);
        EXPECT_EQ(square.polygons[i].point2, triangles[i][2]);
        EXPECT_EQ(square.polygons[i].color, 0x123456);
        EXPECT_EQ(square.polygons[i].u0, 0.0);
    }
    // Eight points with three values each make 24.
    EXPECT_EQ(square.cameraPoints.size(), 24u);
    EXPECT_EQ(square.vertexColors.size(), 24u);
    EXPECT_EQ(square.position[0], 0.0);
    EXPECT_EQ(square.rotation[1], 0.0);
    EXPECT_EQ(square.scale[0], 3.0) << "the scale is left alone";

    square.computeExtent();
    // The extent is twice the greatest distance from the origin along an axis, not the distance
    // between the outermost points: z runs from 0 to 0.01 and gives 0.02.
    EXPECT_DOUBLE_EQ(square.extent[0], 100);
    EXPECT_DOUBLE_EQ(square.extent[1], 100);
    EXPECT_DOUBLE_EQ(square.extent[2], 0.02);
}

TEST(SceneObjectGeometry, AnObjectWithoutPointsHasNoExtent)
{
    SceneObject empty;
    // An old value is put in first, so the test sees that it is reset and not merely left alone.
    empty.extent[0] = 7;
    empty.computeExtent();
    EXPECT_EQ(empty.extent[0], 0.0);
    EXPECT_EQ(empty.extent[1], 0.0);
    EXPECT_EQ(empty.extent[2], 0.0);
}

TEST(LensFlareConstruction, MakesAWhiteSquareShowingThePictureInset)
{
    Picture picture;
    // The flare keeps a plain pointer to the picture, which is declared first and so outlives it.
    LensFlare flare(600, &picture);
    EXPECT_EQ(flare.kind(), 1);
    EXPECT_EQ(flare.texture, &picture);
    EXPECT_EQ(flare.camera, nullptr);
    EXPECT_EQ(flare.sizeFactor, 1.0);
    EXPECT_EQ(flare.fadeOutStart, -1.0);
    EXPECT_EQ(flare.fadeInStart, -1.0);
    ASSERT_EQ(flare.polygonCount, 4);
    EXPECT_EQ(flare.polygons[0].color, 0xFFFFFF);
    EXPECT_DOUBLE_EQ(flare.extent[0], 600);

    // Corner 0 of the first triangle is the top-left point (-300, 300): u 0.005, v 0.005.
    const ScenePolygon& front = flare.polygons[0];
    // The divisor 606 is a hundredth more than the size 600, which keeps the corners just inside
    // the picture: 300 / 606 is about 0.49505, so the edges lie at 0.00495 and 0.99505. The value
    // v grows downwards, so the bottom corner has the larger one.
    EXPECT_NEAR(front.u0, 0.5 - 300 / 606.0, 1e-12);
    EXPECT_NEAR(front.v0, 0.5 - 300 / 606.0, 1e-12);
    EXPECT_NEAR(front.u1, 0.5 + 300 / 606.0, 1e-12);
    EXPECT_NEAR(front.v2, 0.5 + 300 / 606.0, 1e-12);
    EXPECT_NEAR(front.u0, 0.00495, 1e-5);
    EXPECT_NEAR(front.u1, 0.99505, 1e-5);
    // The back pair is mapped too (its normal is not edge-on).
    EXPECT_NEAR(flare.polygons[2].u0, front.u1, 1e-12);

    EXPECT_EQ(SceneObject().kind(), 0);
}

}  // namespace
