/*
 * Follows points from object space through camera space to the screen, and checks them against
 * values worked out by hand. The projection and rotation tests share a fixture that runs the three
 * steps in order, while the light and lens flare tests call their steps directly. The view has to
 * be updated before anything is transformed, and points transformed before they are projected. The
 * fade test also replaces the system clock to pick the moment it samples.
 */
#include "pipeline/Transform.h"

#include "platform/system/Clock.h"

#include <gtest/gtest.h>

namespace {

// An object of the given points at the camera's position, camera and object unturned.
struct Viewed {
    // The object holds a plain pointer to this member, so a copied Viewed would still look through
    // the camera of the one it was copied from.
    SceneCamera camera;
    SceneObject object;

    Viewed(int width, int height, const std::vector<std::array<double, 3>>& points)
    {
        camera.focalLength = 200;
        object.camera = &camera;
        object.viewportWidth = width;
        object.viewportHeight = height;
        object.allocatePoints(static_cast<int32_t>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            for (int axis = 0; axis < 3; ++axis)
                object.points[i * 3 + axis] = points[i][axis];
    }

    // Set positions, rotations and scales before calling this, as the matrices are built in the
    // first step.
    void run()
    {
        object.updateTransform();
        object.transformPoints();
        object.projectPoints();
    }
    const double* camera3(int i) const { return &object.cameraPoints[i * 3]; }
    const double* screen3(int i) const { return &object.screenPoints[i * 3]; }
};

TEST(Projection, TheThreeTestPointsLandAroundTheCentre)
{
    struct Case {
        int width, height;
        // The centre is half the size in whole pixels, less one: 641 / 2 - 1 = 319. The aspect is
        // width / 640 over height / 480, so 1280 x 1024 gives 2 / 2.1333 = 0.9375.
        double centreX, centreY, aspect;
    };
    const Case cases[] = {
        {1024, 768, 511, 383, 1.0}, {640, 480, 319, 239, 1.0}, {800, 600, 399, 299, 1.0},
        {1280, 1024, 639, 511, 0.9375}, {641, 481, 319, 239, (641 / 640.0) / (481 / 480.0)},
    };
    for (const Case& c : cases) {
        Viewed view(c.width, c.height, {{0, 0, 100}, {100, 0, 100}, {0, 100, 100}});
        view.run();
        // Offset and depth are both 100, so they cancel and the shift on screen is the focal
        // length itself, times the aspect in x only.
        const double f = 200;
        EXPECT_NEAR(view.object.projectionMatrix[0][0], c.aspect, 1e-12) << c.width;
        EXPECT_NEAR(view.screen3(0)[0], c.centreX, 1e-9) << c.width;
        EXPECT_NEAR(view.screen3(0)[1], c.centreY, 1e-9) << c.width;
        EXPECT_NEAR(view.screen3(1)[0], c.centreX + c.aspect * f, 1e-9) << c.width;
        EXPECT_NEAR(view.screen3(1)[1], c.centreY, 1e-9) << c.width;
        EXPECT_NEAR(view.screen3(2)[0], c.centreX, 1e-9) << c.width;
        EXPECT_NEAR(view.screen3(2)[1], c.centreY - f, 1e-9) << "y grows downwards";
        EXPECT_DOUBLE_EQ(view.screen3(2)[2], 100) << "the depth is carried along";
    }
}

TEST(Projection, PointsAtOrBehindTheCameraKeepTheirScreenPoint)
{
    Viewed view(640, 480, {{0, 0, 0}, {10, 10, -5}, {0, 0, 50}});
    for (double& value : view.object.screenPoints)
        value = 7.0;
    view.run();
    for (int i = 0; i < 2; ++i)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(view.screen3(i)[axis], 7.0) << "point " << i;
    EXPECT_NEAR(view.screen3(2)[0], 319, 1e-9);
    // The count includes the two skipped points, so it does not tell how many reached the screen.
    EXPECT_EQ(view.object.projectPoints(), 3);
}

TEST(Transform, RotationAxesAndScale)
{
    struct Case {
        const char* shows;
        double pitch, heading, bank;
        double scale[3];
        std::array<double, 3> point, expected;
    };
    // In the scale row (1, 0, 0) first becomes (2, 0, 0), then the heading takes +x onto -z. In
    // the last row pitch turns +y onto +z and heading turns that onto +x; in the opposite order
    // the point would end on +z.
    const Case cases[] = {
        {"heading 90 turns +z onto +x", 0, 90, 0, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
        {"pitch 90 turns +z onto -y", 90, 0, 0, {1, 1, 1}, {0, 0, 1}, {0, -1, 0}},
        {"bank 90 turns +x onto +y", 0, 0, 90, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {"scale x doubles x before rotation", 0, 90, 0, {2, 1, 1}, {1, 0, 0}, {0, 0, -2}},
        {"bank, then pitch, then heading", 90, 90, 0, {1, 1, 1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Viewed view(640, 480, {c.point});
        view.object.rotation[0] = c.pitch;
        view.object.rotation[1] = c.heading;
        view.object.rotation[2] = c.bank;
        for (int axis = 0; axis < 3; ++axis)
            view.object.scale[axis] = c.scale[axis];
        view.run();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(view.camera3(0)[axis], c.expected[axis], 1e-12) << c.shows << " axis " << axis;
    }
}

TEST(Transform, TheCameraPlacesAndTurnsTheWorld)
{
    Viewed view(640, 480, {{0, 0, 0}});
    view.object.position[0] = 100;  // the object stands at x 100
    view.camera.position[2] = -50;  // the camera stands 50 behind the origin
    view.camera.rotation[1] = 90;   // and looks along +x
    // Seen from the camera's place the object is at (100, 0, 50). Undoing the heading makes world
    // +x the depth and world -z the right, hence (-50, 0, 100).
    view.run();
    EXPECT_NEAR(view.camera3(0)[0], -50, 1e-9) << "the camera's right is world -z";
    EXPECT_NEAR(view.camera3(0)[1], 0, 1e-9);
    EXPECT_NEAR(view.camera3(0)[2], 100, 1e-9) << "the object is 100 ahead of the camera";

    SceneLight light;
    light.camera = &view.camera;
    light.position[0] = 100;
    updateLightView(light);
    transformLight(light);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(light.cameraPosition[axis], view.camera3(0)[axis], 1e-9)
            << "a light at the object's place lands where the object does";
}

TEST(Transform, MultiplyMatricesIsTheRowTimesColumnProduct)
{
    const double a[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 0, 1}};
    const double b[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, 2, 0}};
    double out[4][3];
    // Row 0 works out as 1 * 1, 3 * 2 and 2 * 1, giving 1, 6, 2. Small whole numbers are exact in
    // a double, so the results can be compared without a tolerance.
    multiplyMatrices(&a[0][0], &b[0][0], &out[0][0], 4, 3, 3);
    const double expected[4][3] = {{1, 6, 2}, {4, 12, 5}, {7, 18, 8}, {1, 2, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out[r][c], expected[r][c]) << r << "," << c;
}

TEST(LensFlareTransform, TheSquareFacesTheCameraScaledByItsBrightness)
{
    SceneCamera camera;
    camera.focalLength = 200;
    camera.rotation[0] = 20;
    camera.rotation[1] = 35;
    camera.rotation[2] = -10;
    Picture picture;
    LensFlare flare(100, &picture);
    flare.camera = &camera;
    flare.viewportWidth = 640;
    flare.viewportHeight = 480;
    flare.rotation[1] = 70;  // the keys' rotation does not turn a flare
    flare.sizeFactor = 2.0;
    flare.updateTransform();
    flare.transformPoints();

    EXPECT_EQ(flare.brightness, 2.0) << "not fading: full size";
    // Corner 1 (50, 50, 0) stays upright and parallel to the screen, doubled.
    EXPECT_NEAR(flare.cameraPoints[3], 100, 1e-9);
    EXPECT_NEAR(flare.cameraPoints[4], 100, 1e-9);
    EXPECT_NEAR(flare.cameraPoints[5], 0, 1e-9);
}

TEST(LensFlareTransform, BrightnessFollowsTheFadeOnTheSystemClock)
{
    struct Case {
        const char* shows;
        // A negative start means that fade is not running. Brightness moves by sizeFactor / 500
        // per millisecond from startBrightness: 250 ms of fading out from 1.0 leaves 0.5, and 100
        // ms of fading in from 0.2 gives 0.4.
        double sizeFactor, fadeOutStart, fadeInStart, startBrightness;
        uint32_t now;
        double brightness;
    };
    const Case cases[] = {
        {"no fade: the size factor", 2.0, -1, -1, 0.3, 5000, 2.0},
        {"fading out halfway", 1.0, 1000, -1, 1.0, 1250, 0.5},
        {"faded out: never below 0", 1.0, 1000, -1, 1.0, 9000, 0.0},
        {"a fade-out outranks a fade-in", 1.0, 1000, 1000, 1.0, 1250, 0.5},
        {"fading in", 1.0, -1, 1000, 0.2, 1100, 0.4},
        {"faded in: never above the size factor", 1.0, -1, 1000, 0.2, 9000, 1.0},
        {"twice the size fades twice as fast", 2.0, 1000, -1, 2.0, 1250, 1.0},
    };
    Picture picture;
    for (const Case& c : cases) {
        LensFlare flare(100, &picture);
        flare.sizeFactor = c.sizeFactor;
        flare.fadeOutStart = c.fadeOutStart;
        flare.fadeInStart = c.fadeInStart;
        flare.fadeStartBrightness = c.startBrightness;
        // The lambda refers to c, so the source is replaced again before the table goes out of
        // scope; left in place, it would also reach later tests.
        sys::setMillisecondSource([&c] { return c.now; });
        flare.updateTransform();
        sys::setMillisecondSource({});
        EXPECT_NEAR(flare.brightness, c.brightness, 1e-12) << c.shows;
        EXPECT_NEAR(flare.viewMatrix[0][0], c.brightness, 1e-12) << c.shows << ": the square's size";
    }
}

}  // namespace
