/*
 * Checks how keys become the position, rotation and scale of an object, camera or light at a given
 * frame, and how a frame beyond the end is wrapped back. The table tests go through objectXAt(),
 * which puts keys on the x channel alone and reads one coordinate back.
 */
#include "scene/Motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Keys whose x channel takes the given values at the given frames.
MotionKeys keysOnX(const std::vector<std::pair<double, double>>& frameAndX)
{
    // The array's elements are value-initialised, so channels not set here keep the defaults of
    // MotionKey.
    auto keys = std::make_shared<MotionKey[]>(frameAndX.size());
    for (size_t i = 0; i < frameAndX.size(); ++i) {
        keys[i].frame = frameAndX[i].first;
        keys[i].x = frameAndX[i].second;
    }
    return keys;
}

// The key count is set apart from the keys, since the shared array does not know its length.
double objectXAt(const std::vector<std::pair<double, double>>& frameAndX, double frame)
{
    SceneObject object;
    object.keys = keysOnX(frameAndX);
    object.keyCount = static_cast<int32_t>(frameAndX.size());
    object.position[0] = -1.0;  // the value "left unchanged" shows as -1
    evaluateMotion(object, frame);
    return object.position[0];
}

TEST(Motion, ChannelsFollowThePolynomialThroughTheKeys)
{
    struct Case {
        const char* shows;
        std::vector<std::pair<double, double>> keys;
        double frame;
        double x;  // scene units
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Expected values are 100 times the key's. The parabola through 0, 10, 0 is t(20 - t) / 10, so
    // 7.5 at frame 5. At the first of four keys' segments the quadratic gives -0.25, where the
    // cubic would give 0.125. Beside keys with equal frames the channel falls back to a line:
    // halfway between 1 and 3 is 2.
    const Case cases[] = {
        {"one key, at its frame", {{10, 2}}, 10, 200},
        {"one key, after it", {{10, 2}}, 99, 200},
        {"one key, before it: unchanged", {{10, 2}}, 5, -1},
        {"two keys: a line", {{0, 0}, {10, 1}}, 5, 50},
        {"two keys: past the last", {{0, 0}, {10, 1}}, 20, 100},
        {"three keys, first segment: the parabola", {{0, 0}, {10, 10}, {20, 0}}, 5, 750},
        {"three keys, last segment: the parabola", {{0, 0}, {10, 10}, {20, 0}}, 15, 750},
        {"four keys, inner segment: the cubic", {{0, 0}, {1, 1}, {2, 8}, {3, 27}}, 1.5, 337.5},
        {"four keys, first segment: quadratic through 0, 1, 2",
         {{0, 0}, {1, 1}, {2, 8}, {3, 27}}, 0.5, 100 * (0.5 * (1 + (0.5 - 1) * 3))},
        {"five keys, second inner segment: cubic through 0..3",
         {{0, 0}, {1, 1}, {2, 8}, {3, 27}, {4, 64}}, 2.5, 1562.5},
        {"at a key the key's value holds exactly", {{0, 0.1}, {1, 0.7}, {2, 0.3}}, 1, 70},
        {"equal frames: the later key holds at the frame", {{0, 0}, {10, 1}, {10, 3}, {20, 0}}, 10, 300},
        {"equal frames nearby: no division by zero", {{0, 0}, {10, 1}, {10, 3}, {20, 0}}, 5, 50},
        {"equal frames after the segment", {{0, 0}, {10, 1}, {20, 3}, {20, 0}}, 15, 200},
        {"a frame that is no number: unchanged", {{0, 0}, {10, 1}}, nan, -1},
    };
    for (const Case& c : cases) {
        const double x = objectXAt(c.keys, c.frame);
        EXPECT_TRUE(std::isfinite(x)) << c.shows;
        EXPECT_NEAR(x, c.x, 1e-9) << c.shows;
    }
}

TEST(Motion, ChannelsLandInTheirFieldsWithTheirFactors)
{
    auto keys = std::make_shared<MotionKey[]>(1);
    // Each channel has a number of its own, so a swapped pair shows. Only the position is
    // multiplied by 100.
    keys[0] = MotionKey{1, 2, 3, 40, 50, 60, 7, 8, 9, 0};

    SceneObject object;
    object.keys = keys;
    object.keyCount = 1;
    evaluateMotion(object, 0);
    EXPECT_DOUBLE_EQ(object.position[0], 100);
    EXPECT_DOUBLE_EQ(object.position[1], 200);
    EXPECT_DOUBLE_EQ(object.position[2], 300);
    EXPECT_DOUBLE_EQ(object.rotation[0], 50) << "pitch comes from key channel 4";
    EXPECT_DOUBLE_EQ(object.rotation[1], 40) << "heading comes from key channel 3";
    EXPECT_DOUBLE_EQ(object.rotation[2], 60);
    EXPECT_DOUBLE_EQ(object.scale[0], 7);
    EXPECT_DOUBLE_EQ(object.scale[2], 9);

    SceneCamera camera;
    camera.keys = keys;
    camera.keyCount = 1;
    // Frame 3 lies past the single key, whose values hold from there on.
    evaluateMotion(camera, 3);
    EXPECT_DOUBLE_EQ(camera.position[2], 300);
    EXPECT_DOUBLE_EQ(camera.rotation[0], 50);
    EXPECT_DOUBLE_EQ(camera.rotation[1], 40);

    SceneLight light;
    light.keys = keys;
    light.keyCount = 1;
    evaluateMotion(light, 3);
    EXPECT_DOUBLE_EQ(light.position[1], 200);
}

TEST(Motion, AnItemWithoutKeysIsLeftAlone)
{
    SceneObject object;
    object.position[0] = 4;
    evaluateMotion(object, 10);
    EXPECT_EQ(object.position[0], 4);
    EXPECT_EQ(object.scale[0], 1);
}

TEST(FrameWrapping, FramesBeyondTheLastFrameWrap)
{
    struct Case {
        double frame;
        int32_t lastFrame;
        double wrapped;
    };
    // The last frame itself is kept: 200 becomes 100, not 0, and 100.25 becomes 0.25. Taking 100
    // off 1e18 step by step would need about 1e16 steps, so that case also shows that the result
    // is computed directly.
    const Case cases[] = {
        {250, 100, 50}, {200, 100, 100}, {100, 100, 100}, {99.5, 100, 99.5},
        {100.25, 100, 0.25}, {-5, 100, -5}, {1e18, 100, 100},
        {250, 0, 250},  // no last frame: no wrapping, no hang
        {250, -10, 250},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(wrapFrame(c.frame, c.lastFrame), c.wrapped)
            << c.frame << " with last frame " << c.lastFrame;
    EXPECT_FALSE(std::isfinite(wrapFrame(std::numeric_limits<double>::infinity(), 100)));
}

}  // namespace
