// Lighting and polygon setup without pixels: light factors as tables, and what the shading
// variants hand to the device for small scenes, through the recording device.

#include "pipeline/Lighting.h"
#include "pipeline/SceneRenderer.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "RenderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using rendertest::SceneFixture;

// Fills in cameraPosition directly, because the light tests below call the contribution functions
// without drawing a frame that would derive it from position. The three channels get the same
// intensity, so one expected number can be checked against each of them.
SceneLight makeLight(double x, double y, double z, double range, double intensity = 1.0)
{
    SceneLight light;
    light.cameraPosition[0] = x;
    light.cameraPosition[1] = y;
    light.cameraPosition[2] = z;
    light.color[0] = light.color[1] = light.color[2] = intensity;
    light.range = range;
    return light;
}

// The colour starts at zero and the light is white at full intensity, so each resulting channel is
// the light factor itself. Without falloff the factor is the cosine between normal and light
// direction. With a range R it is cos / d x R x 0.1, and nothing at all beyond 2R.
TEST(ShadingLightTest, LightFactorsByDistanceAndDirection)
{
    const double origin[3] = {0.0, 0.0, 0.0};
    const double up[3] = {0.0, 2.0, 0.0};    // not of unit length: only its direction counts
    struct Case {
        const char* name;
        SceneLight light;
        const double* normal;
        double expected;
    };
    // Case keeps only a pointer to the normal, so both normal arrays have to outlive the table.
    const double zero[3] = {0.0, 0.0, 0.0};
    // At 60 degrees the light sits at (8.66, 5), distance 10, so the cosine is 5 / 10 = 0.5. The
    // limit of twice the range is inclusive: at 100 with range 50 the factor is still 0.05, at
    // 100.001 it is 0. The zero normal and the light on the vertex have a length of zero to divide
    // by; they must give 0, since a NaN would fail the comparison.
    const std::vector<Case> cases = {
        {"straight above, no falloff", makeLight(0, 10, 0, 0), up, 1.0},
        {"at 60 degrees, no falloff", makeLight(std::sqrt(3.0) * 5, 5, 0, 0), up, 0.5},
        {"behind the surface", makeLight(0, -10, 0, 0), up, 0.0},
        {"with falloff: cos / d x R x 0.1", makeLight(0, 10, 0, 50), up, 1.0 / 10 * 50 * 0.1},
        {"exactly at twice the range", makeLight(0, 100, 0, 50), up, 1.0 / 100 * 50 * 0.1},
        {"just beyond twice the range", makeLight(0, 100.001, 0, 50), up, 0.0},
        {"zero normal", makeLight(0, 10, 0, 0), zero, 0.0},
        {"light on the vertex, no falloff", makeLight(0, 0, 0, 0), up, 0.0},
        {"light on the vertex, with falloff", makeLight(0, 0, 0, 50), up, 0.0},
    };
    for (const Case& c : cases) {
        double color[3] = {0.0, 0.0, 0.0};
        addLightContribution(origin, color, c.normal, c.light);
        for (double channel : color)
            EXPECT_NEAR(channel, c.expected, 1e-12) << c.name;
    }
}

// Clamping happens as each light is added, on the sum of what the channel already held and the new
// contribution, and only if the light contributes something.
TEST(ShadingLightTest, ChannelsNeverExceedOneAndNegativeFactorsAddNothing)
{
    const double origin[3] = {0.0, 0.0, 0.0};
    const double up[3] = {0.0, 1.0, 0.0};
    const SceneLight bright = makeLight(0, 10, 0, 0, 0.8);
    double color[3] = {0.5, 0.0, 1.5};    // an ambient above 1 is clamped by the first light too
    addLightContribution(origin, color, up, bright);
    // The second call is what takes the middle channel to its limit: 0 + 0.8 = 0.8 after the first
    // light, then 1.6 clamped to 1. The first channel is already clamped by the first call, 0.5 +
    // 0.8 = 1.3.
    addLightContribution(origin, color, up, bright);
    EXPECT_DOUBLE_EQ(color[0], 1.0);
    EXPECT_DOUBLE_EQ(color[1], 1.0);
    EXPECT_DOUBLE_EQ(color[2], 1.0);

    double untouched[3] = {0.2, 1.5, 0.0};
    addLightContribution(origin, untouched, up, makeLight(0, -10, 0, 0));
    EXPECT_DOUBLE_EQ(untouched[1], 1.5) << "a light from behind neither adds nor clamps";
}

// Without a normal the direction plays no part: the light at y = -10, which would be behind an
// upward surface, counts in full. Falloff keeps the same distance rule without the cosine, so
// range 50 at distance 20 gives 0.25, and distance 101 lies past the cut-off at 100.
TEST(ShadingLightTest, WithoutNormalTheFactorIsOneOrRangeOverDistance)
{
    const double origin[3] = {0.0, 0.0, 0.0};
    struct Case {
        const char* name;
        SceneLight light;
        double expected;
    };
    const std::vector<Case> cases = {
        {"no falloff", makeLight(0, -10, 0, 0), 1.0},
        {"falloff", makeLight(0, 0, 20, 50), 50.0 / 20 * 0.1},
        {"beyond twice the range", makeLight(0, 0, 101, 50), 0.0},
    };
    for (const Case& c : cases) {
        double color[3] = {0.0, 0.0, 0.0};
        addLightContributionNoNormal(origin, color, c.light);
        EXPECT_NEAR(color[0], c.expected, 1e-12) << c.name;
    }
}

// A scene on the recording device, drawn once; the tests read the draws.
class ShadingTest : public ::testing::Test {
protected:
    void SetUp() override { device = gfx::RecordingDevice::create(640, 480); }
    // The fixture goes first because its destructor releases the two batches that were created on
    // this device.
    void TearDown() override
    {
        fixture.reset();
        device->release();
    }
    // Builds the scene on first use and returns the same one afterwards. A test that loops over
    // cases calls fixture.reset() first, so that the next call here starts with an empty scene,
    // default settings and fresh batches on the same device.
    SceneFixture& scene()
    {
        if (!fixture)
            fixture = std::make_unique<SceneFixture>(device, 640, 480);
        return *fixture;
    }
    // Clears the log first, so that the draws read afterwards belong to this frame alone and not
    // to device setup or an earlier case.
    void render()
    {
        device->clearLog();
        renderSceneFrame(scene().scene, 0.0);
    }
    // The pointers refer to entries in the device's log, so they must be used before the next
    // render() clears it.
    std::vector<const gfx::RecordedDraw*> draws(gfx::PrimitiveType type) const
    {
        std::vector<const gfx::RecordedDraw*> found;
        for (const gfx::RecordedDraw& draw : device->draws())
            if (draw.type == type)
                found.push_back(&draw);
        return found;
    }
    // Adds up primitives rather than draws, since one flush of a batch can carry the polygons of
    // several objects.
    size_t triangleCount() const
    {
        size_t count = 0;
        for (const gfx::RecordedDraw* draw : draws(gfx::PrimitiveType::TriangleList))
            count += draw->primitiveCount;
        return count;
    }

    gfx::RecordingDevice* device = nullptr;
    std::unique_ptr<SceneFixture> fixture;
};

// A triangle in camera space (the camera sits at the origin looking along +z).
SceneObject& addTriangle(SceneFixture& fixture, rendertest::Point3 a, rendertest::Point3 b, rendertest::Point3 c,
                         bool outline = false, double transparency = 0.0)
{
    return fixture.addObject({a, b, c}, {{0, 1, 2}}, 0xFFFFFF, {0, 0, 0}, false, outline, transparency);
}

// Cutting off one corner leaves a quad, drawn as two triangles. Cutting off two leaves a single
// triangle with two new corners on the plane.
TEST_F(ShadingTest, NearPlaneCutsGiveTrianglesTouchingDepthHalf)
{
    // Screen depth is 1 - 2 / (z + 2), so the near plane at z = 0.5 lands on 1 - 2 / 2.5 = 0.2.
    // Corners made by the cut are recognised by this depth.
    const float nearDepth = static_cast<float>(1.0 - 2.0 / (0.5 + 2.0));
    struct Case {
        const char* name;
        double z0, z1, z2;
        size_t triangles;
        size_t verticesAtNearPlane;
    };
    // Corner 0 at the left, 1 top, 2 right; small enough to stay on screen once cut.
    const std::vector<Case> cases = {
        {"all in front", 10, 10, 10, 1, 0},
        {"one corner behind", 0.1, 10, 10, 2, 3},     // Ika twice, Ikb once
        {"two corners behind", 0.1, 0.2, 10, 1, 2},
        {"all behind", 0.1, 0.2, 0.3, 0, 0},
    };
    for (const Case& c : cases) {
        fixture.reset();
        SceneFixture& s = scene();
        s.setAmbient(1, 1, 1);
        addTriangle(s, {-0.01, 0, c.z0}, {0, 0.01, c.z1}, {0.01, 0, c.z2});
        render();
        EXPECT_EQ(triangleCount(), c.triangles) << c.name;
        size_t atNear = 0;
        for (const gfx::RecordedDraw* draw : draws(gfx::PrimitiveType::TriangleList))
            for (const gfx::RecordedVertex& v : draw->vertices)
                atNear += std::fabs(v.z - nearDepth) < 1e-6f ? 1 : 0;
        EXPECT_EQ(atNear, c.verticesAtNearPlane) << c.name;
    }
}

// A square is two triangles with the same winding, so both are drawn or neither is. The smooth
// variant has to reject back faces just as the flat one does.
TEST_F(ShadingTest, FlatVariantsDrawOnlyPolygonsFacingTheCamera)
{
    struct Case {
        const char* name;
        bool facing;
        bool smoothing;
        size_t triangles;
    };
    const std::vector<Case> cases = {
        {"flat, facing", true, false, 2},
        {"flat, turned away", false, false, 0},
        {"smooth, facing", true, true, 2},
        {"smooth, turned away", false, true, 0},
    };
    for (const Case& c : cases) {
        fixture.reset();
        scene().addSquare(100, 200, 0xFFFFFF, c.facing, c.smoothing);
        render();
        EXPECT_EQ(triangleCount(), c.triangles) << c.name;
    }
}

// With x = 0 at all three corners the normal runs along the x axis, and its product with the first
// point is exactly 0. Zero has to count as not facing, whichever way the winding goes.
TEST_F(ShadingTest, EdgeOnPolygonIsRejectedByFlatVariants)
{
    // The plane contains the camera: P0 . N = 0.
    addTriangle(scene(), {0, -10, 100}, {0, 10, 100}, {0, 10, 200});
    render();
    EXPECT_EQ(triangleCount(), 0u);
}

// A polygon is dropped for depth only when all its corners lie beyond the fog distance, and for
// position only when all of them are off the same side. One corner at depth 50 with fog at 100
// keeps the whole triangle. A fog distance of 0 switches the depth test off. For the right edge, x
// = 10 at z = 10 gives 319 + 640 = 959, well past 639.
TEST_F(ShadingTest, FogAndScreenRejection)
{
    struct Case {
        const char* name;
        double fog;
        rendertest::Point3 a, b, c;
        size_t triangles;
    };
    const std::vector<Case> cases = {
        {"beyond the fog", 100, {-1, 0, 150}, {0, 1, 150}, {1, 0, 150}, 0},
        {"partly in the fog", 100, {-1, 0, 50}, {0, 1, 150}, {1, 0, 150}, 1},
        {"no fog rejects nothing on depth", 0, {-1, 0, 1e6}, {0, 1, 1e6}, {1, 0, 1e6}, 1},
        // Screen x = 319 + 640 x / z: all three right of W - 1, spanning top to bottom.
        {"all right of the target", 0, {10, -100, 10}, {20, 100, 10}, {30, 0, 10}, 0},
        {"two corners right, one on screen", 0, {0, 0, 10}, {20, 1, 10}, {30, 0, 10}, 1},
    };
    for (const Case& c : cases) {
        fixture.reset();
        scene().scene.fogDistance = c.fog;
        // Both windings, so that one of them faces the camera.
        scene().addObject({c.a, c.b, c.c}, {{0, 1, 2}, {0, 2, 1}}, 0xFFFFFF, {0, 0, 0});
        render();
        EXPECT_EQ(triangleCount(), c.triangles) << c.name;
    }
}

// The triangle lies wholly at depth 150, beyond the fog distance of 100. This variant drops it on
// depth only when hideTransparentInFog is set; otherwise it still reaches the device.
TEST_F(ShadingTest, TransparentOutlinedKeepsPolygonsInFogUnlessHidden)
{
    for (const bool hide : {false, true}) {
        fixture.reset();
        scene().scene.fogDistance = 100;
        scene().scene.hideTransparentInFog = hide;
        addTriangle(scene(), {-1, 0, 150}, {0, 1, 150}, {1, 0, 150}, true, 0.5);
        render();
        EXPECT_EQ(triangleCount(), hide ? 0u : 1u) << "hide " << hide;
    }
}

// A triangle with one corner cut off has four sides, yet only three are drawn: the fourth runs
// along the near plane and is no edge of the polygon.
TEST_F(ShadingTest, OutlinesFollowPolygonEdgesButNeverTheNearPlaneCut)
{
    struct Case {
        const char* name;
        double z0;
        size_t lines;
    };
    const std::vector<Case> cases = {
        {"uncut: three edges", 10, 3},
        {"one corner behind: (k, a), (a, b), then (Ikb, b)", 0.1, 3},
    };
    for (const Case& c : cases) {
        fixture.reset();
        addTriangle(scene(), {-1, 0, c.z0}, {0, 1, 10}, {1, 0, 10}, true);
        render();
        size_t lines = 0;
        for (const gfx::RecordedDraw* draw : draws(gfx::PrimitiveType::LineList)) {
            lines += draw->primitiveCount;
            // A line list stores two vertices per edge. One end at depth 0.2 is expected where an
            // edge was shortened by the cut; only a pair with both ends there would be the cut
            // itself.
            for (size_t v = 0; v + 1 < draw->vertices.size(); v += 2) {
                const bool bothOnNearPlane = std::fabs(draw->vertices[v].z - 0.2f) < 1e-6f &&
                                             std::fabs(draw->vertices[v + 1].z - 0.2f) < 1e-6f;
                EXPECT_FALSE(bothOnNearPlane) << c.name << ": an edge along the cut";
            }
        }
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// A point2 of -1 marks a polygon as a plain line. The polygons are filled in after addObject,
// which had no triangles to copy, so polygonCount must be set by hand to match.
TEST_F(ShadingTest, TwoPointPolygonsAreOneEdgeFromSecondToFirstPoint)
{
    SceneObject& object = scene().addObject({{0, 0, 10}, {1, 0, 10}, {0, 0, 0.2}}, {}, 0xFFFFFF, {0, 0, 0}, false, true);
    ScenePolygon line;
    line.point0 = 0;
    line.point1 = 1;
    line.point2 = -1;
    ScenePolygon behind = line;
    // This line ends at the point at z = 0.2, in front of the near plane at 0.5. It is dropped
    // whole rather than shortened, so only the other line is recorded.
    behind.point1 = 2;
    object.polygons = {line, behind};
    object.polygonCount = 2;
    render();
    const auto lines = draws(gfx::PrimitiveType::LineList);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->primitiveCount, 1u);
    // x = 1 at z = 10 projects to 640 x 1 / 10 = 64 pixels right of the centre column 319.
    EXPECT_FLOAT_EQ(lines[0]->vertices[0].x, 319.0f + 64.0f);    // the second point first
    EXPECT_FLOAT_EQ(lines[0]->vertices[1].x, 319.0f);
}

// The transparent square is added before the transparent outlined one but is expected after it, so
// the order comes from the passes and not from insertion. Blended passes fog towards black because
// their colour is added to the target: a fully fogged surface then adds nothing.
TEST_F(ShadingTest, GroupPassesRunInOrderWithTheirStates)
{
    SceneFixture& s = scene();
    s.scene.fogDistance = 1000;
    s.scene.fogColor = 0x336699;
    s.setAmbient(1, 1, 1);
    s.addSquare(10, 100, 0xFFFFFF, true, true);                    // smooth
    s.addSquare(10, 100, 0xFFFFFF, true, false);                   // plain
    s.addSquare(10, 100, 0xFFFFFF, true, false, true);             // outlined
    s.addSquare(10, 100, 0xFFFFFF, true, false, false, 0.5);       // transparent
    s.addSquare(10, 100, 0xFFFFFF, true, false, true, 0.5);        // transparent outlined
    render();

    struct Expected {
        gfx::PrimitiveType type;
        bool blend;
        bool depthWrite;
        uint32_t fogColor;
    };
    const std::vector<Expected> expected = {
        {gfx::PrimitiveType::TriangleList, false, true, 0x336699},  // smooth
        {gfx::PrimitiveType::TriangleList, false, true, 0x336699},  // plain
        {gfx::PrimitiveType::LineList, true, false, 0},             // outlined
        {gfx::PrimitiveType::TriangleList, true, false, 0},         // transparent outlined
        {gfx::PrimitiveType::LineList, true, false, 0},
        {gfx::PrimitiveType::TriangleList, true, false, 0},         // transparent
    };
    const auto& recorded = device->draws();
    // Has to stop the test on a mismatch, since the loop below indexes the recorded draws by the
    // expected count.
    ASSERT_EQ(recorded.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const gfx::RecordedDraw& draw = recorded[i];
        EXPECT_EQ(draw.type, expected[i].type) << i;
        EXPECT_EQ(draw.renderState(gfx::RenderState::AlphaBlendEnable) != 0, expected[i].blend) << i;
        EXPECT_EQ(draw.renderState(gfx::RenderState::ZWriteEnable) != 0, expected[i].depthWrite) << i;
        EXPECT_EQ(draw.renderState(gfx::RenderState::FogEnable), 1u) << i;
        EXPECT_EQ(draw.renderState(gfx::RenderState::FogColor), expected[i].fogColor) << i;
        if (expected[i].blend) {
            EXPECT_EQ(draw.renderState(gfx::RenderState::SrcBlend), gfx::BlendSrcColor) << i;
            EXPECT_EQ(draw.renderState(gfx::RenderState::DestBlend), gfx::BlendOne) << i;
        }
    }
    // The frame must leave fog and blending off, depth writes on and both batches empty, so that
    // nothing leaks into whatever is drawn next.
    EXPECT_EQ(device->renderState(gfx::RenderState::FogEnable), 0u);
    EXPECT_EQ(device->renderState(gfx::RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(device->renderState(gfx::RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(s.primary.count, 0);
    EXPECT_EQ(s.lines.count, 0);
}

// The scene holds no objects and is still cleared exactly once, colour and depth together, with
// the fog colour used whether fog is on or off. Frame 250 lies past lastFrame = 100 and must be
// stored as 250.
TEST_F(ShadingTest, ClearsToTheFogColourAndRecordsTheUnwrappedFrame)
{
    struct Case {
        double frame;
        double fog;
    };
    for (const Case& c : std::vector<Case>{{250, 0}, {100, 50}}) {
        fixture.reset();
        scene().scene.lastFrame = 100;
        scene().scene.fogColor = 0x102030;
        scene().scene.fogDistance = c.fog;
        // Clears the log itself because it passes its own frame number, while render() draws frame
        // 0.
        device->clearLog();
        renderSceneFrame(scene().scene, c.frame);
        EXPECT_DOUBLE_EQ(scene().scene.currentFrame, c.frame);
        const auto clears = device->findCalls("clear");
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears[0]->args[0], gfx::ClearTarget | gfx::ClearZBuffer);
        EXPECT_EQ(clears[0]->args[1], 0x102030);
        EXPECT_EQ(device->findCalls("setRenderState").empty(), false);
    }
}

// Both squares share one texture and still give two draws, so textured objects are not merged even
// when the binding would be the same.
TEST_F(ShadingTest, TexturedObjectsBindTheirTextureAndFlushOnTheirOwn)
{
    gfx::Texture* texture = nullptr;
    ASSERT_FALSE(gfx::failed(device->createTexture(4, 4, 1, 0, gfx::Format::X8R8G8B8, gfx::Pool::Managed, &texture)));
    Picture picture;
    // The objects keep a pointer to this Picture, so it has to stay alive while the scene is
    // drawn.
    picture.texture = texture;
    scene().addSquare(10, 100, 0xFFFFFF, true, false, false, 0.0, &picture);
    scene().addSquare(10, 100, 0xFFFFFF, true, false, false, 0.0, &picture);
    render();
    const auto triangles = draws(gfx::PrimitiveType::TriangleList);
    ASSERT_EQ(triangles.size(), 2u) << "one flush per textured object";
    for (const gfx::RecordedDraw* draw : triangles)
        EXPECT_EQ(draw->textures[0], gfx::recordingId(texture));
    // The stage must be empty after the frame, so that the device does not go on using a texture
    // its owner is about to release.
    EXPECT_EQ(device->texture(0), nullptr);
    texture->release();
}

// One object fills both batches here. The triangles must be flushed while the texture is bound and
// the lines after it is unbound, or the edges would be drawn textured.
TEST_F(ShadingTest, TexturedTransparentOutlinedFlushesTrianglesThenLinesWithTheTextureUnbound)
{
    gfx::Texture* texture = nullptr;
    ASSERT_FALSE(gfx::failed(device->createTexture(4, 4, 1, 0, gfx::Format::X8R8G8B8, gfx::Pool::Managed, &texture)));
    Picture picture;
    picture.texture = texture;
    scene().setAmbient(1, 1, 1);
    scene().addSquare(10, 100, 0x808080, true, false, true, 0.5, &picture);
    render();
    const auto& recorded = device->draws();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].type, gfx::PrimitiveType::TriangleList);
    EXPECT_EQ(recorded[0].primitiveCount, 2u);
    EXPECT_EQ(recorded[0].textures[0], gfx::recordingId(texture));
    EXPECT_EQ(recorded[1].type, gfx::PrimitiveType::LineList);
    // Edges are emitted per triangle, so the square's diagonal is drawn twice: 2 x 3 = 6 lines,
    // not 5.
    EXPECT_EQ(recorded[1].primitiveCount, 6u) << "three edges per triangle";
    EXPECT_EQ(recorded[1].textures[0], 0u);
    // The mask drops the alpha byte, leaving only the colour to compare.
    EXPECT_EQ(recorded[1].vertices[0].diffuse & 0xFFFFFF, 0x808080u) << "edges take the surface colour";
    EXPECT_EQ(scene().primary.count, 0);
    EXPECT_EQ(scene().lines.count, 0);
    texture->release();
}

}  // namespace
