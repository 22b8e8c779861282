// Textures: formats and their locked layouts, the stage 0 operations, filters, addressing and
// mip levels, seen through the pixels they draw.

#include "GlDeviceFixture.h"

namespace gfx::test {
namespace {

using Textures = GlDeviceTest;

// Stage 0's colour and alpha operations with their arguments.
struct StageSetting {
    // Filled by position and all of one type, so a changed order would still compile and send
    // values to the wrong state.
    uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
};

// Sets the six states together, so a case takes no operation or argument over from the one before
// it. Filters and addressing stay as they are.
void setStage0(Device& device, const StageSetting& s)
{
    device.setTextureStageState(0, StageState::ColorOp, s.colorOp);
    device.setTextureStageState(0, StageState::ColorArg1, s.colorArg1);
    device.setTextureStageState(0, StageState::ColorArg2, s.colorArg2);
    device.setTextureStageState(0, StageState::AlphaOp, s.alphaOp);
    device.setTextureStageState(0, StageState::AlphaArg1, s.alphaArg1);
    device.setTextureStageState(0, StageState::AlphaArg2, s.alphaArg2);
}

// Stretches one texel over 8 x 8 pixels and reads a pixel inside. The 16-bit cases use fields that
// are all ones or all zeros, which widen to exactly 0xFF or 0x00, so the comparison needs no
// tolerance: 0xF800 in R5G6B5 has its five red bits set and draws as 0xFF0000.
TEST_F(Textures, EachFormatDrawsTheColourItsLockedBitsSay)
{
    struct Case {
        Format format;
        // The 16-bit formats use the low half alone. In A1R5G5B5, 0x83E0 is alpha 1, red 0, green
        // 31, blue 0; in A4R4G4B4, 0xF0F0 is alpha 15, red 0, green 15, blue 0.
        uint32_t texel;      // in the format's own layout
        uint32_t expected;   // 0x00RRGGBB drawn with the default modulate by white
    } cases[] = {
        {Format::A8R8G8B8, 0xFF336699, 0x336699},
        {Format::X8R8G8B8, 0x00336699, 0x336699},
        {Format::R5G6B5, 0xF800, 0xFF0000},
        {Format::R5G6B5, 0x07E0, 0x00FF00},
        {Format::R5G6B5, 0x001F, 0x0000FF},
        {Format::A1R5G5B5, 0xFC00, 0xFF0000},
        {Format::A1R5G5B5, 0x83E0, 0x00FF00},
        {Format::A4R4G4B4, 0xF0F0, 0x00FF00},
        {Format::A4R4G4B4, 0xF00F, 0x0000FF},
    };
    for (const Case& c : cases) {
        Texture* texture = makeTexture(4, 4, c.format, {c.texel});
        ASSERT_NE(texture, nullptr);
        device_->setTexture(0, texture);
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        draw(PrimitiveType::TriangleList, texturedQuad(0, 0, 8, 8));
        EXPECT_EQ(pixel(4, 4), c.expected) << "format " << int(c.format) << " texel " << std::hex << c.texel;
        device_->setTexture(0, nullptr);
        texture->release();
    }
}

// The odd widths matter: 3 texels of two bytes make a row of 6 bytes and 7 make 14, neither a
// multiple of 4, so rows padded to four bytes, GL's default alignment, would fail the pitch check.
TEST_F(Textures, LockedTexelsReadBackAsWrittenWithTightPitches)
{
    struct Case {
        Format format;
        uint32_t width;
        int pitch;
    } cases[] = {{Format::A8R8G8B8, 5, 20}, {Format::R5G6B5, 3, 6}, {Format::A4R4G4B4, 7, 14}};
    for (const Case& c : cases) {
        std::vector<uint32_t> texels(c.width * 3);
        // The values differ, so a swapped row or column shows. The second is 0x02040608, cut to
        // 0x0608 where a texel has two bytes.
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = static_cast<uint32_t>(0x01020304u * (i + 1)) & (bytesPerPixel(c.format) == 2 ? 0xFFFF : ~0u);
        Texture* texture = makeTexture(c.width, 3, c.format, texels);
        LockedRect locked;
        ASSERT_EQ(texture->lockRect(0, &locked, nullptr, LockReadOnly), Ok);
        EXPECT_EQ(locked.pitch, c.pitch);
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < c.width; ++x) {
                // Starts at zero because the 16-bit formats fill just two of its four bytes. The
                // comparison counts on a little-endian machine, where those are the low ones.
                uint32_t value = 0;
                // Steps in bytes by the reported pitch: in the 3-wide R5G6B5 texture, texel (2, 1)
                // lies at 1 * 6 + 2 * 2 = 10.
                std::memcpy(&value, static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * bytesPerPixel(c.format),
                            bytesPerPixel(c.format));
                EXPECT_EQ(value, texels[y * c.width + x]) << int(c.format) << " at " << x << ", " << y;
            }
        texture->unlockRect(0);
        texture->release();
    }
}

TEST_F(Textures, ARectangleLockChangesOnlyThatRectangle)
{
    Texture* texture = makeTexture(4, 4, Format::A8R8G8B8, {0xFF000000});
    LockedRect locked;
    // Left, top, right, bottom, with right and bottom outside: columns 1 and 2 of row 2, so two
    // texels.
    const Rect rect = {1, 2, 3, 3};
    ASSERT_EQ(texture->lockRect(0, &locked, &rect, 0), Ok);
    // The pointer handed out is already at the rectangle's corner, so index 0 is texel (1, 2).
    static_cast<uint32_t*>(locked.bits)[0] = 0xFFFFFFFF;
    static_cast<uint32_t*>(locked.bits)[1] = 0xFFFFFFFF;
    texture->unlockRect(0);
    ASSERT_EQ(texture->lockRect(0, &locked, nullptr, LockReadOnly), Ok);
    // Read as one run of sixteen, which needs rows without padding. Texel (1, 2) is then 2 * 4 + 1
    // = 9, and its neighbour 10.
    const auto* all = static_cast<const uint32_t*>(locked.bits);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(all[i], (i == 9 || i == 10) ? 0xFFFFFFFFu : 0xFF000000u) << i;
    texture->unlockRect(0);
    texture->release();
}

// A refused lock must leave the texture as it was: after three refusals a whole-level lock
// succeeds, and the refused second lock adds nothing to undo, so one unlock is enough and the next
// is refused.
TEST_F(Textures, LockingRefusesBadRectanglesAndSecondLocks)
{
    Texture* texture = makeTexture(4, 4, Format::A8R8G8B8, {0});
    LockedRect locked;
    // Right edge 5 on a texture 4 wide; the next one lies inside but has left equal to right and
    // covers no texel.
    const Rect outside = {2, 2, 5, 3};
    const Rect empty = {2, 2, 2, 3};
    EXPECT_EQ(texture->lockRect(0, &locked, &outside, 0), InvalidCall);
    EXPECT_EQ(texture->lockRect(0, &locked, &empty, 0), InvalidCall);
    EXPECT_EQ(texture->lockRect(1, &locked, nullptr, 0), InvalidCall);
    ASSERT_EQ(texture->lockRect(0, &locked, nullptr, 0), Ok);
    EXPECT_EQ(texture->lockRect(0, &locked, nullptr, 0), InvalidCall);
    EXPECT_EQ(texture->unlockRect(0), Ok);
    EXPECT_EQ(texture->unlockRect(0), InvalidCall);
    texture->release();
}

// Row 0 of the locked memory must meet v = 0 at the quad's top. GL counts window rows from the
// bottom, so a flip missed or made twice would swap the two colours.
TEST_F(Textures, VZeroIsTheFirstLockedRow)
{
    // Top row red, bottom row blue; drawn unflipped, red stays on top.
    Texture* texture = makeTexture(1, 2, Format::X8R8G8B8, {0xFF0000, 0x0000FF});
    device_->setTexture(0, texture);
    device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
    draw(PrimitiveType::TriangleList, texturedQuad(0, 0, 8, 8));
    EXPECT_EQ(pixel(4, 1), 0xFF0000u);
    EXPECT_EQ(pixel(4, 6), 0x0000FFu);
    device_->setTexture(0, nullptr);
    texture->release();
}

// Over black the blend leaves colour times alpha, so one pixel shows the result of both the colour
// and the alpha operation.
TEST_F(Textures, StageZeroOperationsCombineTextureAndDiffuse)
{
    // Texture 0x80FF8000 (alpha 0x80), diffuse 0x40808080 (alpha 0x40). Written with blending on
    // (source alpha, inverse source alpha) over black, so the alpha shows in the colour.
    struct Case {
        const char* name;
        uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1;
        // Modulate multiplies channels as fractions of 255: red 0xFF * 0x80 / 255 = 0x80, green
        // 0x80 * 0x80 / 255 = 0x40, blue 0, which makes 0x804000. The modulated alpha is 0x80 *
        // 0x40 / 255 = 0x20. Disabling the colour operation turns off the alpha operation too, so
        // that case expects the diffuse alpha 0x40 although it selects the texture's.
        uint32_t expectedRgb;   // before blending
        uint32_t expectedAlpha;
    } cases[] = {
        {"modulate texture by diffuse", OpModulate, ArgTexture, ArgDiffuse, OpSelectArg1, ArgTexture, 0x804000, 0x80},
        {"select the texture", OpSelectArg1, ArgTexture, ArgDiffuse, OpSelectArg1, ArgTexture, 0xFF8000, 0x80},
        {"select the diffuse as argument 2", OpSelectArg2, ArgTexture, ArgDiffuse, OpSelectArg1, ArgDiffuse, 0x808080,
         0x40},
        {"current is the diffuse at stage 0", OpSelectArg1, ArgCurrent, ArgTexture, OpSelectArg1, ArgCurrent, 0x808080,
         0x40},
        {"disabled stage passes the diffuse", OpDisable, ArgTexture, ArgTexture, OpSelectArg1, ArgTexture, 0x808080,
         0x40},
        {"alpha modulated", OpSelectArg1, ArgTexture, ArgDiffuse, OpModulate, ArgTexture, 0xFF8000, 0x20},
    };
    Texture* texture = makeTexture(2, 2, Format::A8R8G8B8, {0x80FF8000});
    device_->setTexture(0, texture);
    device_->setRenderState(RenderState::AlphaBlendEnable, 1);
    device_->setRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    device_->setRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    for (const Case& c : cases) {
        setStage0(*device_, {c.colorOp, c.colorArg1, c.colorArg2, c.alphaOp, c.alphaArg1, ArgDiffuse});
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        draw(PrimitiveType::TriangleList, texturedQuad(0, 0, 8, 8, 0x40808080));
        const uint32_t got = pixel(4, 4);
        for (int shift = 0; shift <= 16; shift += 8) {
            const double channel = ((c.expectedRgb >> shift) & 0xFF) * (c.expectedAlpha / 255.0);
            // The slack covers rounding in the stage, in the blend and in the expected bytes.
            EXPECT_NEAR(double((got >> shift) & 0xFF), channel, 2.0) << c.name << " channel " << shift;
        }
    }
    device_->setTexture(0, nullptr);
    texture->release();
}

TEST_F(Textures, AStageWithoutATexturePassesTheDiffuseWhereItWouldReadTheTexture)
{
    // Nothing bound, diffuse 0x40336699, drawn without blending into a target that keeps alpha.
    // Where an operation reads the texture the stage passes the diffuse colour and alpha through,
    // as Direct3D drivers do; an operation that does not read it combines as set.
    struct Case {
        const char* name;
        StageSetting stage;
        // The last case is the diffuse multiplied by itself: 0x33 squared over 255 is 10.2 or
        // 0x0A, 0x66 gives 40.8 or 0x29, 0x99 gives 91.8 or 0x5C. Its alpha selects argument 2, so
        // the texture named as argument 1 is not read and the alpha stays 0x40.
        uint32_t expected;   // 0xAARRGGBB
    } cases[] = {
        {"select the texture",
         {OpSelectArg1, ArgTexture, ArgDiffuse, OpSelectArg1, ArgTexture, ArgDiffuse}, 0x40336699},
        {"modulate texture by diffuse",
         {OpModulate, ArgTexture, ArgDiffuse, OpModulate, ArgTexture, ArgDiffuse}, 0x40336699},
        {"the texture as argument 2",
         {OpSelectArg2, ArgDiffuse, ArgTexture, OpModulate, ArgDiffuse, ArgTexture}, 0x40336699},
        {"the device's default stage",
         {OpModulate, ArgTexture, ArgCurrent, OpSelectArg1, ArgTexture, ArgCurrent}, 0x40336699},
        {"the texture as both arguments",
         {OpModulate, ArgTexture, ArgTexture, OpModulate, ArgTexture, ArgTexture}, 0x40336699},
        {"operations that do not read the texture",
         {OpModulate, ArgDiffuse, ArgCurrent, OpSelectArg2, ArgTexture, ArgDiffuse}, 0x400A295C},
    };
    // Comes before the stage is set, because the states have to reach the device that then draws.
    ASSERT_TRUE(makeDevice({}, Format::A8R8G8B8));
    for (const Case& c : cases) {
        setStage0(*device_, c.stage);
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        draw(PrimitiveType::TriangleList, texturedQuad(0, 0, 8, 8, 0x40336699));
        // Row 4, column 4 of the raw pixels, because the alpha byte is compared as well; hence the
        // loop up to shift 24.
        const uint32_t got = pixels()[4 * Width + 4];
        for (int shift = 0; shift <= 24; shift += 8)
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 1)
                << c.name << " channel " << shift << std::hex << ": got " << got;
    }
}

// The texture is blue and the diffuse 0x336699. Sampled and modulated it would draw 0x000099; the
// diffuse unchanged shows that the stage acts as if nothing were bound.
TEST_F(Textures, ASystemMemoryTextureIsNeverSampled)
{
    Texture* texture = makeTexture(2, 2, Format::X8R8G8B8, {0x0000FF}, 1, Pool::SystemMemory);
    device_->setTexture(0, texture);
    device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
    draw(PrimitiveType::TriangleList, texturedQuad(0, 0, 8, 8, 0xFF336699));
    EXPECT_EQ(pixel(4, 4), 0x336699u);
    device_->setTexture(0, nullptr);
    texture->release();
}

// Pixel x covers u from x * u1 / 8 to (x + 1) * u1 / 8, and the white texel begins at u = 0.5. For
// u1 = 2, pixel 5 covers 1.25 to 1.5: wrapping brings that to 0.25 to 0.5, the black texel, while
// clamping holds it at the right edge, the white one.
TEST_F(Textures, FiltersAndAddressModesChooseTexels)
{
    // A 2 x 1 texture, black then white, sampled across an 8-pixel-wide quad.
    struct Case {
        const char* name;
        uint32_t filter, address;
        float u1;                 // u at the quad's right edge
        uint32_t x;               // pixel looked at
        int expected;             // red channel
    } cases[] = {
        {"point: left half black", FilterPoint, AddressWrap, 1, 1, 0},
        {"point: right half white", FilterPoint, AddressWrap, 1, 6, 255},
        {"linear: the middle is grey", FilterLinear, AddressClamp, 1, 4, 128},
        {"wrap repeats the texture", FilterPoint, AddressWrap, 2, 5, 0},
        {"clamp holds the edge texel", FilterPoint, AddressClamp, 2, 5, 255},
    };
    Texture* texture = makeTexture(2, 1, Format::X8R8G8B8, {0x000000, 0xFFFFFF});
    device_->setTexture(0, texture);
    for (const Case& c : cases) {
        device_->setTextureStageState(0, StageState::MinFilter, c.filter);
        device_->setTextureStageState(0, StageState::MagFilter, c.filter);
        device_->setTextureStageState(0, StageState::AddressU, c.address);
        device_->setTextureStageState(0, StageState::AddressV, c.address);
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        draw(PrimitiveType::TriangleList, texturedQuad(0, 0, 8, 8, 0xFFFFFFFF, c.u1, 1));
        // The slack of 40 is for the linear case. Sampled at u = 0.5 it gives 128, but at 4.5 / 8
        // = 0.5625 white weighs 0.625 and gives 159. Black and white stay far apart all the same.
        EXPECT_NEAR(int(pixel(c.x, 3) >> 16), c.expected, 40) << c.name;
    }
    device_->setTexture(0, nullptr);
    texture->release();
}

// The longer side sets the count: 16 halves four times down to 1, which makes five levels, 0 to 4.
// The height reaches 1 at level 2 and stays there instead of falling to 0.
TEST_F(Textures, LevelsZeroMakesTheWholeChain)
{
    Texture* texture = nullptr;
    ASSERT_EQ(device_->createTexture(16, 4, 0, UsageNone, Format::A8R8G8B8, Pool::Managed, &texture), Ok);
    ASSERT_EQ(texture->levelCount(), 5u);
    const uint32_t widths[] = {16, 8, 4, 2, 1};
    const uint32_t heights[] = {4, 2, 1, 1, 1};
    for (uint32_t level = 0; level < 5; ++level) {
        SurfaceDesc desc;
        ASSERT_EQ(texture->levelDesc(level, &desc), Ok);
        EXPECT_EQ(desc.width, widths[level]);
        EXPECT_EQ(desc.height, heights[level]);
        EXPECT_EQ(desc.format, Format::A8R8G8B8);
        EXPECT_EQ(desc.pool, Pool::Managed);
    }
    SurfaceDesc desc;
    EXPECT_EQ(texture->levelDesc(5, &desc), InvalidCall);
    texture->release();
}

// Eight texels over two pixels are 4 texels a pixel, and log2(4) = 2 is the level a mip filter
// picks.
TEST_F(Textures, TheMipFilterPicksSmallerLevelsWhenMinifying)
{
    // Level 0 red, level 1 green, level 2 blue: an 8 x 8 texture drawn 2 x 2 reads level 2 with a
    // mip filter, level 0 without.
    Texture* texture = nullptr;
    // The chain stops at 2 x 2, short of 1 x 1. A GL texture that lacks levels it is expected to
    // have is incomplete under a mip filter, so the second case also depends on GL knowing where
    // this chain ends.
    ASSERT_EQ(device_->createTexture(8, 8, 3, UsageNone, Format::X8R8G8B8, Pool::Managed, &texture), Ok);
    fillLevel(texture, 0, Format::X8R8G8B8, {0xFF0000});
    fillLevel(texture, 1, Format::X8R8G8B8, {0x00FF00});
    fillLevel(texture, 2, Format::X8R8G8B8, {0x0000FF});
    device_->setTexture(0, texture);
    struct Case {
        uint32_t mipFilter;
        uint32_t expected;
    } cases[] = {{FilterNone, 0xFF0000}, {FilterPoint, 0x0000FF}};
    for (const Case& c : cases) {
        device_->setTextureStageState(0, StageState::MipFilter, c.mipFilter);
        device_->clear(ClearTarget | ClearZBuffer, 0, 1.0f, 0);
        draw(PrimitiveType::TriangleList, texturedQuad(0, 0, 2, 2));
        EXPECT_EQ(pixel(0, 0), c.expected) << "mip filter " << c.mipFilter;
    }
    device_->setTexture(0, nullptr);
    texture->release();
}

// Uses failed() and not one exact code, so a case may be refused with whichever error suits it.
TEST_F(Textures, CreationRefusesWhatCannotBeMade)
{
    struct Case {
        const char* name;
        uint32_t width, height, usage;
        Format format;
        Pool pool;
    } cases[] = {
        {"zero width", 0, 4, UsageNone, Format::A8R8G8B8, Pool::Managed},
        {"depth format", 4, 4, UsageNone, Format::D16, Pool::Managed},
        {"unknown format", 4, 4, UsageNone, Format::Unknown, Pool::Managed},
        {"render target outside the default pool", 4, 4, UsageRenderTarget, Format::X8R8G8B8, Pool::Managed},
        {"larger than the device allows", 1u << 20, 4, UsageNone, Format::A8R8G8B8, Pool::Managed},
    };
    for (const Case& c : cases) {
        // A made-up non-null value that is not followed, so that null afterwards proves the
        // refusing call cleared the pointer.
        Texture* texture = reinterpret_cast<Texture*>(1);
        EXPECT_TRUE(failed(device_->createTexture(c.width, c.height, 1, c.usage, c.format, c.pool, &texture)))
            << c.name;
        EXPECT_EQ(texture, nullptr) << c.name;
    }
}

}  // namespace
}  // namespace gfx::test
