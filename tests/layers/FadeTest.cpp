// Fades: the opacity rule over a fade's span, and the full-screen rectangle drawn for it.

#include "layers/Fader.h"
#include "layers/LayerTestSupport.h"

#include <cmath>
#include <optional>

namespace {

using gfx::RenderState;

// Turns fadeOpacity's bool and output pointer into one value: nullopt means the fade draws nothing
// at t, which differs from an opacity of 0.
std::optional<double> opacityAt(int32_t direction, double level, int32_t start, int32_t end, double t)
{
    // No expected opacity is negative, so a true return that left the output unwritten would show
    // up as -1 in the comparison.
    double opacity = -1;
    if (!fadeOpacity(direction, level, start, end, t, &opacity))
        return std::nullopt;
    return opacity;
}

TEST(FadeOpacity, FollowsTheSpanAndHoldsOrVanishesAfterIt)
{
    struct Case {
        const char* what;
        int32_t direction;
        double level;
        int32_t start, end;
        double t;
        std::optional<double> expected;
    };
    // Direction 0 rises from 0 to the level and then holds it: 42.5 of 85 ticks gives 0.5.
    // Direction 1 falls from the level and stops drawing at the end tick itself: tick 219 of 220
    // still gives about 0.0045, tick 220 gives nothing. With start equal to end there is no span
    // to divide by, so a fadeto is at its level at once and a fadefrom is already over.
    const Case cases[] = {
        {"fadeto at its start", 0, 1.0, 0, 85, 0, 0.0},
        {"fadeto halfway", 0, 1.0, 0, 85, 42.5, 0.5},
        {"fadeto at its end", 0, 1.0, 0, 85, 85, 1.0},
        {"fadeto long after", 0, 1.0, 0, 85, 5000, 1.0},
        {"fadeto to half holds half", 0, 0.5, 100, 200, 300, 0.5},
        {"fadefrom at its start", 1, 1.0, 0, 220, 0, 1.0},
        {"fadefrom near its end", 1, 1.0, 0, 220, 219, 1.0 - 219.0 / 220.0},
        {"fadefrom at its end", 1, 1.0, 0, 220, 220, std::nullopt},
        {"fadeto of no length jumps", 0, 0.8, 50, 50, 50, 0.8},
        {"fadefrom of no length draws nothing", 1, 0.8, 50, 50, 50, std::nullopt},
        {"before the start", 0, 1.0, 10, 20, 9.5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<double> got = opacityAt(c.direction, c.level, c.start, c.end, c.t);
        // Must be an ASSERT on both sides' presence, because the comparison below dereferences
        // both optionals.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-12);
        }
    }
}

class FadeDrawTest : public layertest::RecordingScreen {
protected:
    void SetUp() override
    {
        RecordingScreen::SetUp();
        fader.setup(Width, Height, &batch, device);
    }
    Fader fader;
};

TEST_F(FadeDrawTest, CoversTheScreenWithTheColourAtTheOpacity)
{
    struct Case {
        uint32_t color;
        double opacity;
        uint32_t diffuse;
    };
    // Alpha is 255 minus the truncated transparent share. For 0.5 that is 255 - trunc(127.5) =
    // 128, or 0x80; truncating 0.5 * 255 directly would give 0x7F.
    const Case cases[] = {
        {0xFFFFFF, 0.5, 0x80FFFFFFu},    // fadeto white at d = 42.5 of 85
        {0x102030, 0.1, 0x1A102030u},    // 255 - trunc(229.5) = 26
        {0x000000, 1.0, 0xFF000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        device->clearLog();
        fader.drawFade(c.color, c.opacity);
        ASSERT_EQ(device->draws().size(), 1u);
        const gfx::RecordedDraw& draw = device->draws().front();
        EXPECT_EQ(draw.renderState(RenderState::ZEnable), 0u);
        EXPECT_EQ(draw.renderState(RenderState::ZWriteEnable), 0u);
        EXPECT_EQ(draw.renderState(RenderState::AlphaBlendEnable), 1u);
        EXPECT_EQ(draw.renderState(RenderState::SrcBlend), uint32_t(gfx::BlendSrcAlpha));
        EXPECT_EQ(draw.renderState(RenderState::DestBlend), uint32_t(gfx::BlendInvSrcAlpha));
        EXPECT_EQ(draw.textures[0], 0u);
        ASSERT_EQ(draw.vertices.size(), 6u);
        // The seeds lie far outside the screen, so the first vertex replaces them. Only the extent
        // is checked, not the order of the corners.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& v : draw.vertices) {
            EXPECT_EQ(v.diffuse, c.diffuse);
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        EXPECT_EQ(minX, 0.0f);
        EXPECT_EQ(maxX, float(Width));
        EXPECT_EQ(minY, 0.0f);
        EXPECT_EQ(maxY, float(Height));
        // The draw's own record above holds the states during the fade; these are the device's
        // states afterwards, which later drawing relies on. The empty batch shows that no fade
        // vertices wait to go out under them.
        EXPECT_EQ(device->renderState(RenderState::ZEnable), 1u);
        EXPECT_EQ(device->renderState(RenderState::ZWriteEnable), 1u);
        EXPECT_EQ(device->renderState(RenderState::AlphaBlendEnable), 0u);
        EXPECT_EQ(batch.count, 0);
    }
}

TEST_F(FadeDrawTest, OpacityZeroDrawsNothingAndChangesNoState)
{
    fader.drawFade(0xFFFFFF, 0.0);
    EXPECT_TRUE(device->calls().empty());
}

TEST_F(FadeDrawTest, OpacitiesOutsideZeroToOneCountAsTheirNearestEnd)
{
    // Exactly 0 draws nothing, but a negative opacity still makes one draw, with alpha 0.
    for (const auto& [opacity, alpha] : {std::pair{1.7, 0xFFu}, std::pair{-0.3, 0x00u}}) {
        device->clearLog();
        fader.drawFade(0xFFFFFF, opacity);
        ASSERT_EQ(device->draws().size(), 1u);
        for (const auto& v : device->draws().front().vertices)
            EXPECT_EQ(v.diffuse >> 24, alpha) << opacity;
    }
}

}  // namespace
