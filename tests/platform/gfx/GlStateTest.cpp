// Render states: the defaults of a fresh device, blending, the alpha test and vertex fog.

#include "GlDeviceFixture.h"

namespace gfx::test {
namespace {

using States = GlDeviceTest;

TEST_F(States, AFreshDeviceHasTheDefaultStates)
{
    // Replaces the fixture's device, so that states set there cannot pass for defaults.
    ASSERT_TRUE(makeDevice());
    device_->setRenderState(RenderState::CullMode, CullCounterClockwise);   // the fixture set none
    const struct {
        RenderState state;
        uint32_t value;
    } render[] = {
        {RenderState::ZEnable, 1},          {RenderState::ZWriteEnable, 1},
        {RenderState::AlphaTestEnable, 0},  {RenderState::AlphaFunc, CompareAlways},
        {RenderState::AlphaBlendEnable, 0}, {RenderState::SrcBlend, BlendOne},
        {RenderState::DestBlend, BlendZero}, {RenderState::CullMode, CullCounterClockwise},
        {RenderState::FillMode, FillSolid}, {RenderState::FogEnable, 0},
        {RenderState::StencilEnable, 0},    {RenderState::Lighting, 1},
    };
    // The enum is cast to a number so that a failure names the state that differs.
    for (const auto& r : render)
        EXPECT_EQ(device_->renderState(r.state), r.value) << "render state " << uint32_t(r.state);
    const struct {
        uint32_t stage;
        StageState state;
        uint32_t value;
    } stage[] = {
        {0, StageState::ColorOp, OpModulate},     {0, StageState::ColorArg1, ArgTexture},
        {0, StageState::ColorArg2, ArgCurrent},   {0, StageState::AlphaOp, OpSelectArg1},
        {0, StageState::AlphaArg1, ArgTexture},   {0, StageState::MinFilter, FilterPoint},
        {0, StageState::MagFilter, FilterPoint},  {0, StageState::MipFilter, FilterNone},
        {0, StageState::AddressU, AddressWrap},   {0, StageState::AddressV, AddressWrap},
        {1, StageState::ColorOp, OpDisable},      {1, StageState::AlphaOp, OpDisable},
        {1, StageState::TexCoordIndex, 1},
    };
    // Stage 0 modulates texture and current colour while stage 1 is disabled, so by default only
    // the first stage has an effect.
    for (const auto& s : stage)
        EXPECT_EQ(device_->textureStageState(s.stage, s.state), s.value)
            << "stage " << s.stage << " state " << uint32_t(s.state);
}

TEST_F(States, StatesReadBackAsSetAndBadOnesAreRefused)
{
    EXPECT_EQ(device_->setRenderState(RenderState::FogColor, 0x123456), Ok);
    EXPECT_EQ(device_->renderState(RenderState::FogColor), 0x123456u);
    EXPECT_EQ(device_->setRenderState(RenderState::ClipPlaneEnable, 0), Ok);
    EXPECT_EQ(device_->setTextureStageState(1, StageState::ColorOp, OpModulate), Ok);
    EXPECT_EQ(device_->textureStageState(1, StageState::ColorOp), uint32_t(OpModulate));
    // Count serves as a state just outside the accepted ones, and stage 8 below as a stage index
    // that is out of range. Both calls must report InvalidCall.
    EXPECT_EQ(device_->setRenderState(RenderState::Count, 1), InvalidCall);
    EXPECT_EQ(device_->setTextureStageState(8, StageState::ColorOp, OpDisable), InvalidCall);
}

TEST_F(States, BlendFactorsMixTheSourceWithTheTarget)
{
    // Target 0x204060, source 0x80 alpha with colour 0xC0A080.
    struct Case {
        // Each expected channel is source * source factor + target * destination factor, with
        // bytes read as fractions of 255. For BlendSrcAlpha with BlendInvSrcAlpha, red is 192 *
        // 128/255 + 32 * 127/255, about 112 or 0x70. For BlendSrcColor with BlendZero it is 192 *
        // 192/255, about 145, within the tolerance of 0x90.
        uint32_t source, destination;
        uint32_t expected;
    } cases[] = {
        {BlendOne, BlendZero, 0xC0A080},
        {BlendZero, BlendOne, 0x204060},
        {BlendOne, BlendOne, 0xE0E0E0},
        {BlendSrcAlpha, BlendInvSrcAlpha, 0x707070},
        {BlendSrcColor, BlendZero, 0x906440},
        {BlendZero, BlendInvSrcColor, 0x081830},
        {BlendSrcAlpha, BlendOne, 0x8090A0},
        {BlendDestColor, BlendZero, 0x182830},
        {BlendOne, BlendInvDestColor, 0xDCD0BC},
    };
    device_->setRenderState(RenderState::AlphaBlendEnable, 1);
    // The loop clears colour only, so depth is switched off: the depth left by one case must not
    // decide whether the next quad is drawn.
    device_->setRenderState(RenderState::ZEnable, 0);
    for (const Case& c : cases) {
        device_->setRenderState(RenderState::SrcBlend, c.source);
        device_->setRenderState(RenderState::DestBlend, c.destination);
        // Each case starts from the same target colour, as the blend before it has changed the
        // pixel.
        device_->clear(ClearTarget, 0xFF204060, 1.0f, 0);
        // Stage 0 selects its first alpha argument, by default the texture's alpha. With
        // ArgDiffuse the vertex alpha 0x80 is what reaches the blend factors.
        device_->setTextureStageState(0, StageState::AlphaArg1, ArgDiffuse);
        draw(PrimitiveType::TriangleList, quad(0, 0, 8, 8, 0x80C0A080));
        const uint32_t got = pixel(4, 4);
        // Walks blue, green and red at shifts 0, 8 and 16. The casts to int keep the difference
        // signed, and the tolerance of 2 allows for rounding in the blend.
        for (int shift = 0; shift <= 16; shift += 8)
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 2)
                << "blend " << c.source << ", " << c.destination << " channel " << shift;
    }
}

TEST_F(States, DestinationAlphaIsOneOnATargetWithoutAlpha)
{
    // Target 0x204060 cleared with alpha 0x40, source 0x80C0A080. An X8R8G8B8 target reads alpha 1
    // whatever the clear wrote into its spare byte; an A8R8G8B8 target reads what it holds.
    struct Case {
        // With alpha 0x40 held by the target, BlendDestAlpha scales red to 192 * 64/255, about 48
        // or 0x30; without an alpha channel the factor is 1 and red stays 0xC0. BlendSrcAlphaSat
        // takes the smaller of source alpha and 1 - target alpha. That is 0 without alpha, leaving
        // the target as it was, and 128/255 with it, so red becomes 96 + 32 = 128 or 0x80.
        uint32_t source, destination;
        uint32_t withoutAlpha, withAlpha;
    } cases[] = {
        {BlendDestAlpha, BlendZero, 0xC0A080, 0x302820},
        {BlendZero, BlendInvDestAlpha, 0x000000, 0x183048},
        {BlendInvDestAlpha, BlendDestAlpha, 0x204060, 0x988878},
        {BlendSrcAlphaSat, BlendOne, 0x204060, 0x8090A0},
    };
    for (const Format format : {Format::X8R8G8B8, Format::A8R8G8B8}) {
        // A new device for each format starts from default states, so blending, depth and the
        // alpha argument are set again inside the loop.
        ASSERT_TRUE(makeDevice({}, format));
        device_->setRenderState(RenderState::AlphaBlendEnable, 1);
        device_->setRenderState(RenderState::ZEnable, 0);
        device_->setTextureStageState(0, StageState::AlphaArg1, ArgDiffuse);
        for (const Case& c : cases) {
            device_->setRenderState(RenderState::SrcBlend, c.source);
            device_->setRenderState(RenderState::DestBlend, c.destination);
            // Writes alpha 0x40 in both formats; only the A8R8G8B8 target may let it show in the
            // result.
            device_->clear(ClearTarget, 0x40204060, 1.0f, 0);
            draw(PrimitiveType::TriangleList, quad(0, 0, 8, 8, 0x80C0A080));
            const uint32_t got = pixel(4, 4);
            const uint32_t expected = format == Format::X8R8G8B8 ? c.withoutAlpha : c.withAlpha;
            for (int shift = 0; shift <= 16; shift += 8)
                EXPECT_NEAR(int((got >> shift) & 0xFF), int((expected >> shift) & 0xFF), 2)
                    << (format == Format::X8R8G8B8 ? "X8R8G8B8" : "A8R8G8B8") << ": blend " << c.source
                    << ", " << c.destination << " channel " << shift;
        }
    }
}

TEST_F(States, BlendingOffWritesTheSourceAsIs)
{
    // These factors would keep the target at 0x204060 if blending were on. AlphaBlendEnable stays
    // at its default of 0, so the source colour has to arrive exactly, its alpha of 0x80 without
    // effect.
    device_->setRenderState(RenderState::SrcBlend, BlendZero);
    device_->setRenderState(RenderState::DestBlend, BlendOne);
    device_->clear(ClearTarget | ClearZBuffer, 0xFF204060, 1.0f, 0);
    draw(PrimitiveType::TriangleList, quad(0, 0, 8, 8, 0x80C0A080));
    EXPECT_EQ(pixel(4, 4), 0xC0A080u);
}

TEST_F(States, TheAlphaTestComparesAlphaWithTheReference)
{
    struct Case {
        // The test reads as alpha, function, reference. The references lie on or next to 0x80, so
        // a comparison that is off by one shows: 0x80 >= 0x80 passes, while 0x80 >= 0x81 and 0x80
        // <= 0x7F fail.
        uint32_t function;
        uint32_t reference;
        bool drawn;   // for alpha 0x80
    } cases[] = {
        {CompareGreaterEqual, 0x80, true}, {CompareGreaterEqual, 0x81, false}, {CompareGreater, 0x80, false},
        {CompareLess, 0x81, true},         {CompareEqual, 0x80, true},         {CompareNotEqual, 0x80, false},
        {CompareNever, 0, false},          {CompareAlways, 0xFF, true},        {CompareLessEqual, 0x7F, false},
    };
    // Lets the vertex alpha, not the texture's, be the value compared.
    device_->setTextureStageState(0, StageState::AlphaArg1, ArgDiffuse);
    device_->setRenderState(RenderState::AlphaTestEnable, 1);
    for (const Case& c : cases) {
        device_->setRenderState(RenderState::AlphaFunc, c.function);
        device_->setRenderState(RenderState::AlphaRef, c.reference);
        // Depth is cleared as well because the depth test stays on and each case draws its quad at
        // the same depth. Black under a white quad makes any non-zero pixel mean that it was
        // drawn.
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        draw(PrimitiveType::TriangleList, quad(0, 0, 8, 8, 0x80FFFFFF));
        EXPECT_EQ(pixel(4, 4) != 0, c.drawn) << "function " << c.function << " reference " << c.reference;
    }
    // The last case above rejected its quad and left the target black, so a non-zero pixel can
    // only come from this draw, even without another clear.
    device_->setRenderState(RenderState::AlphaTestEnable, 0);
    device_->setRenderState(RenderState::AlphaFunc, CompareNever);
    draw(PrimitiveType::TriangleList, quad(0, 0, 8, 8, 0x80FFFFFF));
    EXPECT_NE(pixel(4, 4), 0u) << "a disabled alpha test lets everything through";
}

TEST_F(States, VertexFogMixesTowardsTheFogColourBySpecularAlpha)
{
    struct Case {
        const char* name;
        uint32_t fogEnable;
        uint32_t specularAlpha;
        // The result is colour * f + fog colour * (1 - f), where f is the specular alpha over 255.
        // For 0x80, red comes to about 128 and blue to about 127, both within the tolerance of 2
        // around 0x7F0080.
        uint32_t expected;
    } cases[] = {
        {"no fog at 255", 1, 0xFF, 0xFF0000},
        {"all fog at 0", 1, 0x00, 0x0000FF},
        {"half way", 1, 0x80, 0x7F0080},
        {"fog off ignores the factor", 0, 0x00, 0xFF0000},
    };
    device_->setRenderState(RenderState::FogColor, 0x0000FF);
    for (const Case& c : cases) {
        device_->setRenderState(RenderState::FogEnable, c.fogEnable);
        std::vector<Vertex> vertices = quad(0, 0, 8, 8, 0xFFFF0000);
        // The fog factor travels in the top byte of the specular colour; the other three bytes
        // stay 0.
        for (Vertex& v : vertices)
            v.specular = c.specularAlpha << 24;
        // Clearing depth too keeps the quad of the case before from hiding this one.
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        draw(PrimitiveType::TriangleList, vertices);
        const uint32_t got = pixel(4, 4);
        for (int shift = 0; shift <= 16; shift += 8)
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 2)
                << c.name << " channel " << shift;
    }
}

// Each combination of fog, alpha test and stage operations draws with a program of its own: the
// fog colour, alpha reference and target size set while another one drew reach it all the same.
TEST_F(States, StatesSetWhileAnotherProgramDrewReachEveryProgram)
{
    // Gives an 8 x 8 quad starting at the given x, in red with alpha 0x80. Red at the pixel
    // therefore means that no fog was applied.
    auto foggedQuad = [](float left) {
        std::vector<Vertex> corners = quad(left, 0, left + 8, 8, 0x80FF0000);
        for (Vertex& v : corners)
            v.specular = 0x00000000;   // all fog
        return corners;
    };
    // Switches only the two enables and leaves fog colour and alpha reference alone, so the draws
    // below depend on values set earlier, under another combination.
    auto use = [this](bool fog, bool alphaTest) {
        device_->setRenderState(RenderState::FogEnable, fog ? 1 : 0);
        device_->setRenderState(RenderState::AlphaTestEnable, alphaTest ? 1 : 0);
    };
    device_->setTextureStageState(0, StageState::AlphaArg1, ArgDiffuse);
    device_->setRenderState(RenderState::AlphaFunc, CompareGreater);
    device_->setRenderState(RenderState::AlphaRef, 0x7F);
    device_->setRenderState(RenderState::FogColor, 0x0000FF);
    // The back buffer is cleared only here. The five quads stand side by side at x = 0, 8, 16, 24
    // and 32, so each keeps its result until the checks at x = 4, 12, 20, 28 and 36.
    device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);

    // Fog alone draws with blue as fog colour, and the alpha test alone then draws with 0x7F as
    // reference. These are the old values that must not turn up again further down.
    use(true, false);
    draw(PrimitiveType::TriangleList, foggedQuad(0));
    use(false, true);
    draw(PrimitiveType::TriangleList, quad(8, 0, 16, 8, 0x80FF0000));
    // Both changed while the program with fog and the alpha test draws.
    device_->setRenderState(RenderState::FogColor, 0x00FF00);
    device_->setRenderState(RenderState::AlphaRef, 0x80);
    use(true, true);
    draw(PrimitiveType::TriangleList, foggedQuad(16));
    // Fog alone last drew with blue; a value kept from then would make this quad blue instead of
    // green.
    use(true, false);
    draw(PrimitiveType::TriangleList, foggedQuad(24));
    // The alpha test alone last drew with 0x7F. Were that still in force, 0x80 would pass and
    // leave red where black is expected.
    use(false, true);
    draw(PrimitiveType::TriangleList, quad(32, 0, 40, 8, 0x80FF0000));

    EXPECT_EQ(pixel(4, 4), 0x0000FFu);
    EXPECT_EQ(pixel(12, 4), 0xFF0000u) << "alpha 0x80 passes greater than 0x7F";
    EXPECT_EQ(pixel(20, 4), 0u) << "alpha 0x80 fails greater than 0x80";
    EXPECT_EQ(pixel(28, 4), 0x00FF00u) << "the fog colour set while another program drew";
    EXPECT_EQ(pixel(36, 4), 0u) << "the reference set while another program drew";

    // A target of another size, then the back buffer again, with one program throughout.
    device_->setRenderState(RenderState::AlphaTestEnable, 0);
    Texture* texture = nullptr;
    // At 16 x 16 the target differs from the back buffer in both directions, so a quad placed by
    // the back buffer's size would end somewhere else than at pixel 8.
    ASSERT_EQ(device_->createTexture(16, 16, 1, UsageRenderTarget, Format::X8R8G8B8, Pool::Default, &texture), Ok);
    Surface* small = nullptr;
    texture->surfaceLevel(0, &small);
    Surface* screen = nullptr;
    device_->renderTarget(&screen);
    ASSERT_EQ(device_->setRenderTarget(small, nullptr), Ok);
    device_->clear(ClearTarget, 0, 1.0f, 0);
    draw(PrimitiveType::TriangleList, quad(0, 0, 8, 8, 0xFFFFFFFF));
    // Pixels (7, 7) and (8, 8) lie on either side of the quad's corner, which pins its size to the
    // pixel.
    EXPECT_EQ(pixel(7, 7), 0xFFFFFFu);
    EXPECT_EQ(pixel(8, 8), 0u);
    ASSERT_EQ(device_->setRenderTarget(screen, nullptr), Ok);
    // Drawn below the earlier row of quads, where the back buffer is still black, so the corner
    // can be checked the same way.
    draw(PrimitiveType::TriangleList, quad(0, 16, 8, 24, 0xFFFFFFFF));
    EXPECT_EQ(pixel(7, 23), 0xFFFFFFu);
    EXPECT_EQ(pixel(8, 24), 0u);
    screen->release();
    small->release();
    texture->release();
}

TEST_F(States, FogComesAfterTexturingAndBeforeBlending)
{
    // Fogged fully to white, then added onto a grey target: white saturates whatever the texture.
    Texture* texture = makeTexture(2, 2, Format::X8R8G8B8, {0x000000});
    device_->setTexture(0, texture);
    device_->setRenderState(RenderState::FogEnable, 1);
    // The fog colour is added to the grey target: 0x40 + 0x10 = 0x50, 0x80 + 0x10 = 0x90 and 0x00
    // + 0x10 = 0x10. Fog applied before the black texture would be multiplied away and leave
    // 0x101010; fog applied after the blend would leave 0x408000.
    device_->setRenderState(RenderState::FogColor, 0x408000);
    device_->setRenderState(RenderState::AlphaBlendEnable, 1);
    device_->setRenderState(RenderState::SrcBlend, BlendOne);
    device_->setRenderState(RenderState::DestBlend, BlendOne);
    device_->clear(ClearTarget | ClearZBuffer, 0xFF101010, 1.0f, 0);
    // A specular of 0 makes the fog complete, so nothing of the textured colour is left in the
    // source.
    std::vector<Vertex> vertices = texturedQuad(0, 0, 8, 8);
    for (Vertex& v : vertices)
        v.specular = 0;
    draw(PrimitiveType::TriangleList, vertices);
    EXPECT_EQ(pixel(4, 4), 0x509010u);
    // The texture is unbound before the test gives up its reference.
    device_->setTexture(0, nullptr);
    texture->release();
}

TEST_F(States, TheFontLayoutDrawsWithoutSpecular)
{
    // x, y, z, rhw, diffuse, u, v: 28 bytes.
    struct FontVertex {
        float x, y, z, rhw;
        uint32_t diffuse;
        float u, v;
    };
    // The struct's size is also the stride given to setStreamSource, so padding would shift every
    // vertex after the first.
    static_assert(sizeof(FontVertex) == 28);
    // Three corners make one triangle over the top left half of an 8 x 8 square, and pixel (1, 1)
    // is well inside it.
    const FontVertex corners[] = {{0, 0, 0.9f, 1, 0xFF00FF00, 0, 0}, {8, 0, 0.9f, 1, 0xFF00FF00, 1, 0},
                                  {0, 8, 0.9f, 1, 0xFF00FF00, 0, 1}};
    VertexBuffer* buffer = nullptr;
    ASSERT_EQ(device_->createVertexBuffer(sizeof corners, UsageWriteOnly | UsageDynamic, 0, Pool::Default, &buffer), Ok);
    void* memory = nullptr;
    ASSERT_EQ(buffer->lock(0, 0, &memory, LockDiscard), Ok);
    std::memcpy(memory, corners, sizeof corners);
    buffer->unlock();
    device_->setRenderState(RenderState::FogEnable, 1);   // no specular: no fog either
    device_->setVertexShader(FvfFontVertex);
    device_->setStreamSource(0, buffer, sizeof(FontVertex));
    device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
    EXPECT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 0, 1), Ok);
    EXPECT_EQ(pixel(1, 1), 0x00FF00u);
    // Starting at vertex 1, a triangle needs vertices 1 to 3, which end at byte 112, but the
    // buffer holds three vertices or 84 bytes.
    EXPECT_EQ(device_->drawPrimitive(PrimitiveType::TriangleList, 1, 1), InvalidCall) << "past the buffer's end";
    // Takes the buffer off the stream before its reference is released.
    device_->setStreamSource(0, nullptr, 0);
    buffer->release();
}

}  // namespace
}  // namespace gfx::test
