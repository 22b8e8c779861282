// Pictures, layers, fades and text drawn on the headless OpenGL device, checked by the pixels
// read back from its back buffer. Fixture images are written as PNG files and go through the
// picture loaders.

#include "layers/BitmapText.h"
#include "layers/Fader.h"
#include "layers/FontAtlas.h"
#include "layers/LayerTestSupport.h"
#include "layers/LoadingProgress.h"
#include "layers/PictureLayer.h"
#include "platform/gfx/gl/GlAdapter.h"

#include <cstring>

namespace {

using fixtures::Pixels;

// Colours are opaque ARGB. Values read back by screen() have no top byte, so the tests mask these
// constants with 0xFFFFFF before comparing.
constexpr uint32_t Red = 0xFFFF0000u;
constexpr uint32_t Green = 0xFF00FF00u;
constexpr uint32_t Blue = 0xFF0000FFu;
constexpr uint32_t Yellow = 0xFFFFFF00u;

// Returns the largest difference among red, green and blue, leaving alpha out: 0x606060 against
// 0x5F6061 gives 1. It serves the tests where blending may round either way.
int channelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// Keeps one real device, a shared vertex batch and the pictures made on that device. Pictures come
// from picture() or loaded() after makeDevice, and they end together with the device in
// dropDevice.
class LayerPixelTest : public ::testing::Test {
protected:
    static constexpr int32_t Width = 64;
    static constexpr int32_t Height = 48;

    // A fatal failure here keeps the test body from running without a device.
    void SetUp() override { ASSERT_TRUE(makeDevice(gfx::GlOptions{})); }

    void TearDown() override
    {
        dropDevice();
        std::filesystem::remove_all(directory);
    }

    // Starts by dropping what exists, so a test can call it again to get a device with other
    // options. Pictures from before that call are deleted by it.
    bool makeDevice(const gfx::GlOptions& options)
    {
        dropDevice();
        adapter = gfx::createGlAdapter(options);
        if (!adapter)
            return false;
        gfx::PresentParameters parameters;
        parameters.backBufferWidth = Width;
        parameters.backBufferHeight = Height;
        // This format has no alpha channel, so the top byte of a pixel read back carries no
        // meaning; screen() clears it.
        parameters.backBufferFormat = gfx::Format::X8R8G8B8;
        parameters.depthStencilFormat = gfx::Format::D24S8;
        if (gfx::failed(adapter->createDevice(nullptr, parameters, &device)))
            return false;
        layertest::applyShowDefaults(device);
        // dropDevice reset the batch to a fresh one, so its capacity is set again before the
        // buffer is created.
        batch.capacity = VertexBatch::standardCapacity;
        if (!batch.create(device))
            return false;
        directory = fixtures::scratchDirectory("layer-pixels");
        return true;
    }

    // Textures and the batch go before the device that made them, and the device before its
    // adapter. The pointers are cleared at the end, so a second call, or one after a failed
    // makeDevice, does no harm.
    void dropDevice()
    {
        for (Picture* p : pictures) {
            // A picture whose loading failed, or that was never loaded, may have no texture.
            if (p->texture)
                p->texture->release();
            delete p;
        }
        pictures.clear();
        batch.release();
        batch = VertexBatch{};
        if (device)
            device->release();
        if (adapter)
            adapter->release();
        device = nullptr;
        adapter = nullptr;
    }

    // The fixture owns the picture and the caller must not delete it. The batch pointer stays good
    // because dropDevice assigns a new value to the same member instead of replacing the object.
    Picture* picture()
    {
        auto* p = new Picture;
        pictures.push_back(p);
        p->device = device;
        p->batch = &batch;
        p->screenWidth = Width;
        p->screenHeight = Height;
        return p;
    }

    std::string write(const std::string& name, const Pixels& image, bool withAlpha = false)
    {
        const std::string path = directory + "/" + name;
        EXPECT_TRUE(fixtures::writeBytes(path, fixtures::encodePng(image, withAlpha)));
        return path;
    }

    // A picture from a PNG file through loadPicture.
    Picture* loaded(const Pixels& image, bool withAlpha = false)
    {
        // The picture is made first, so the count in the file name already includes it: the first
        // file is picture1.png, the next picture2.png, and files do not overwrite one another.
        Picture* p = picture();
        EXPECT_EQ(loadPicture(p, write("picture" + std::to_string(pictures.size()) + ".png", image, withAlpha).c_str()), 1);
        return p;
    }

    // Quarters: red top-left, green top-right, blue bottom-left, yellow bottom-right.
    static Pixels quarters(uint32_t side = 2)
    {
        Pixels p = Pixels::filled(side, side, Red);
        for (uint32_t y = 0; y < side; ++y) {
            for (uint32_t x = 0; x < side; ++x) {
                // With a side of 4, columns 0 and 1 are left and 2 and 3 are right. The side
                // should be even for equal quarters.
                const bool right = x >= side / 2;
                const bool bottom = y >= side / 2;
                p.at(x, y) = bottom ? (right ? Yellow : Blue) : (right ? Green : Red);
            }
        }
        return p;
    }

    void clearTo(uint32_t color) { device->clear(gfx::ClearTarget | gfx::ClearZBuffer, color, 1.0f, 0); }

    // Returns the back buffer row by row from the top as 0xRRGGBB. If the lock fails the result is
    // all black, since the vector starts out as zeros.
    std::vector<uint32_t> screen()
    {
        std::vector<uint32_t> out(size_t(Width) * Height, 0);
        gfx::Surface* target = nullptr;
        // The device hands out its own reference to the surface, which is released below once the
        // rows are copied.
        device->renderTarget(&target);
        gfx::LockedRect locked;
        if (!gfx::failed(target->lockRect(&locked, nullptr, gfx::LockReadOnly))) {
            // Rows are copied one at a time because the pitch of the locked surface may be larger
            // than 64 x 4 bytes.
            for (int32_t y = 0; y < Height; ++y)
                std::memcpy(&out[size_t(y) * Width], static_cast<const uint8_t*>(locked.bits) + y * locked.pitch, Width * 4);
            target->unlockRect();
        }
        target->release();
        for (uint32_t& p : out)
            p &= 0xFFFFFF;
        return out;
    }

    // Each call reads back the whole screen, so tests that look at many pixels loop over one
    // screen() result instead.
    uint32_t pixel(int32_t x, int32_t y) { return screen()[size_t(y) * Width + x]; }

    gfx::Adapter* adapter = nullptr;
    gfx::Device* device = nullptr;
    VertexBatch batch;
    // Raw owning pointers, freed in dropDevice while the device still exists.
    std::vector<Picture*> pictures;
    std::string directory;
};

TEST_F(LayerPixelTest, FullScreenShowpicStretchesThePictureOverTheScreen)
{
    Picture* p = loaded(quarters());
    clearTo(0xFF000000u);
    setLayerRectangle(*p, 0.5, 0.5, 1.0, 1.0);
    drawLayerBlended(*p, 1.0);
    // The corner pixels lie outside the outer texel centres: the first is sampled at u = 0.5 / 64
    // = 0.008, the texel centre is at 0.25. With clamped addresses they show one pure colour even
    // under linear filtering.
    EXPECT_EQ(pixel(0, 0), Red & 0xFFFFFF);
    EXPECT_EQ(pixel(Width - 1, 0), Green & 0xFFFFFF);
    EXPECT_EQ(pixel(0, Height - 1), Blue & 0xFFFFFF);
    EXPECT_EQ(pixel(Width - 1, Height - 1), Yellow & 0xFFFFFF);
}

TEST_F(LayerPixelTest, HalfOpacityShowpicBlendsHalfway)
{
    Picture* p = loaded(Pixels::filled(2, 2, 0xFFFFFFFFu));
    clearTo(0xFF000000u);
    setLayerRectangle(*p, 0.5, 0.5, 1.0, 1.0);
    drawLayerBlended(*p, 0.5);    // vertex alpha 128, modulated with the texture's 255
    EXPECT_EQ(pixel(Width / 2, Height / 2), 0x808080u);
}

TEST_F(LayerPixelTest, AddpicAddsWhateverTheTexturesAlpha)
{
    Picture* p = loaded(Pixels::filled(2, 2, 0x00404040u), true);    // fully transparent texels
    clearTo(0xFF202020u);
    setLayerRectangle(*p, 0.5, 0.5, 1.0, 1.0);
    drawLayerBlended(*p, 1.0);
    EXPECT_EQ(pixel(10, 10), 0x202020u);    // showpic honours the texture's alpha: nothing shows
    // The screen is not cleared between these draws, so each one adds to the last: 0x20 + 0x40 =
    // 0x60, and then half of 0x40 more gives 0x80.
    drawLayerAdded(*p, 1.0);
    EXPECT_LE(channelDistance(pixel(10, 10), 0x606060u), 1);
    drawLayerAdded(*p, 0.5);
    EXPECT_LE(channelDistance(pixel(10, 10), 0x808080u), 1);    // + 0x40 x 128 / 255
}

TEST_F(LayerPixelTest, QuarterTurnMovesTheTopLeftQuarterToTheBottomLeft)
{
    Picture* p = loaded(quarters(4));
    clearTo(0xFF000000u);
    // A 24 x 24 square in the middle of the 64 x 48 screen, turned 90 degrees counter-clockwise.
    setLayerRectangle(*p, 0.5, 0.5, 24.0 / Width, 24.0 / Height);
    rotateLayer(*p, 0.5, 0.5, 90);
    drawLayerBlended(*p, 1.0);
    // The square covers x from 20 to 44 and y from 12 to 36. Each sampled pixel centre is 2.5
    // pixels in from both edges, well within its 12-pixel quarter, so no neighbouring colour mixes
    // in.
    EXPECT_EQ(pixel(22, 33), Red & 0xFFFFFF);       // bottom-left of the square
    EXPECT_EQ(pixel(22, 14), Green & 0xFFFFFF);     // top-left: the top-right quarter
    EXPECT_EQ(pixel(41, 33), Blue & 0xFFFFFF);      // bottom-right: the bottom-left quarter
    EXPECT_EQ(pixel(41, 14), Yellow & 0xFFFFFF);
    EXPECT_EQ(pixel(5, 5), 0u);
}

TEST_F(LayerPixelTest, QuarterTextureRectangleShowsOnlyTheTopLeftQuarter)
{
    Picture* p = loaded(quarters(4));
    clearTo(0xFF000000u);
    setTextureRectangle(*p, 0.0, 0.0, 0.5, 0.5);
    // Linear filtering would blend in the next quarter near the right and bottom edges: the last
    // column samples u = 0.496, just short of the border at 0.5. Point sampling keeps every pixel
    // pure.
    device->setTextureStageState(0, gfx::StageState::MinFilter, gfx::FilterPoint);
    device->setTextureStageState(0, gfx::StageState::MagFilter, gfx::FilterPoint);
    drawPictureRect(*p, 0.5, 0.5, 1.0, 1.0, 1.0);
    for (const uint32_t value : screen())
        ASSERT_EQ(value, Red & 0xFFFFFF);
}

TEST_F(LayerPixelTest, FadesCoverTheScreenWithTheirColourAtTheirOpacity)
{
    Fader fader;
    // The fader draws through the fixture's batch and device, so it must be set up again if
    // makeDevice replaces the device.
    fader.setup(Width, Height, &batch, device);
    struct Case {
        uint32_t color;
        double opacity;
        uint32_t expected;
    };
    const Case cases[] = {
        {0xFFFFFF, 0.5, 0x808080},    // fadeto white halfway: vertex alpha 128
        {0xFFFFFF, 0.1, 0x1A1A1A},    // vertex alpha 26
        {0xFF0000, 1.0, 0xFF0000},
    };
    for (const Case& c : cases) {
        // Each case starts from black, so the result is the fade colour times its alpha: 255 x 26
        // / 255 = 26, or 0x1A, for the second one.
        clearTo(0xFF000000u);
        fader.drawFade(c.color, c.opacity);
        EXPECT_EQ(pixel(0, 0), c.expected) << c.opacity;
        EXPECT_EQ(pixel(Width - 1, Height - 1), c.expected) << c.opacity;
    }
}

TEST_F(LayerPixelTest, KeyedPictureShowsWhatIsBelowWherePureGreenWas)
{
    Pixels image = Pixels::filled(2, 1, 0xFF00FF00u);
    // One step away from the key colour. It has to stay visible, which shows that the key matches
    // exactly and not within a tolerance.
    image.at(1, 0) = 0xFF00FE00u;
    Picture* p = picture();
    ASSERT_EQ(loadKeyedPicture(p, write("keyed.png", image).c_str(), 0x00FF00), 1);
    clearTo(0xFFFF0000u);
    // Point sampling gives each of the two texels a clean half of the screen, 32 pixels wide.
    // Pixel 10 then falls on the keyed texel and pixel 50 on the other.
    device->setTextureStageState(0, gfx::StageState::MinFilter, gfx::FilterPoint);
    device->setTextureStageState(0, gfx::StageState::MagFilter, gfx::FilterPoint);
    drawPictureRect(*p, 0.5, 0.5, 1.0, 1.0, 1.0);
    EXPECT_EQ(pixel(10, 20), 0xFF0000u);
    EXPECT_EQ(pixel(50, 20), 0x00FE00u);
}

TEST_F(LayerPixelTest, AlphaMaskRedByteBecomesTheCoverage)
{
    Picture* p = loaded(Pixels::filled(4, 4, 0xFFFFFFFFu));
    // The mask's three channels differ, 0x80, 0xFF and 0x00, so taking coverage from green or blue
    // would give white or black instead of the grey expected below.
    ASSERT_EQ(mergeAlphaMask(p, write("mask.png", Pixels::filled(4, 4, 0xFF80FF00u)).c_str()), 1);
    clearTo(0xFF000000u);
    setLayerRectangle(*p, 0.5, 0.5, 1.0, 1.0);
    drawLayerBlended(*p, 1.0);
    EXPECT_EQ(pixel(Width / 2, Height / 2), 0x808080u);
}

TEST_F(LayerPixelTest, LittleTextureMemoryGivesAReducedOpaquePicture)
{
    gfx::GlOptions options;
    // 0x300000 bytes are 3 MiB, little enough for the loader to take its reduced path.
    options.availableTextureMem = 0x300000;
    ASSERT_TRUE(makeDevice(options));
    Picture* p = loaded(quarters(8));
    gfx::SurfaceDesc desc;
    ASSERT_EQ(p->texture->levelDesc(0, &desc), gfx::Ok);
    // The reduced size is fixed and not a fraction of the source: this 8 x 8 picture comes out as
    // 256 x 256.
    EXPECT_EQ(desc.width, 256u);
    EXPECT_EQ(desc.height, 256u);
    EXPECT_EQ(desc.format, gfx::Format::R5G6B5);
    // That file was never written, yet the call succeeds: a reduced opaque picture has no alpha
    // bits to fill, so the mask is passed over.
    ASSERT_EQ(mergeAlphaMask(p, (directory + "/unused-mask.png").c_str()), 1);
    clearTo(0xFF000000u);
    setLayerRectangle(*p, 0.5, 0.5, 1.0, 1.0);
    drawLayerBlended(*p, 1.0);
    // Red and yellow survive 16-bit colour exactly, because channels at 0 or full scale expand
    // back to 0 and 255.
    EXPECT_EQ(pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(pixel(Width - 1, Height - 1), 0xFFFF00u);

    // A keyed picture is reduced to one bit of alpha: the key still turns transparent.
    Pixels keyed = Pixels::filled(2, 1, 0xFF00FF00u);
    keyed.at(1, 0) = 0xFFFFFFFFu;
    Picture* k = picture();
    ASSERT_EQ(loadKeyedPicture(k, write("keyed-small.png", keyed).c_str(), 0x00FF00), 1);
    ASSERT_EQ(k->texture->levelDesc(0, &desc), gfx::Ok);
    EXPECT_EQ(desc.format, gfx::Format::A1R5G5B5);
    clearTo(0xFF0000FFu);
    device->setTextureStageState(0, gfx::StageState::MinFilter, gfx::FilterPoint);
    device->setTextureStageState(0, gfx::StageState::MagFilter, gfx::FilterPoint);
    drawPictureRect(*k, 0.5, 0.5, 1.0, 1.0, 1.0);
    // The keyed half lets the blue background through, and the white half covers it.
    EXPECT_EQ(pixel(10, 20), 0x0000FFu);
    EXPECT_EQ(pixel(50, 20), 0xFFFFFFu);
}

TEST_F(LayerPixelTest, BitmapTextDrawsTheGlyphCellsOfTheFontPicture)
{
    // A 4 x 4 font picture: the glyph of 'A' is its white left half, ' ' is its black right half.
    Pixels glyphs = Pixels::filled(4, 4, 0xFF000000u);
    for (uint32_t y = 0; y < 4; ++y) {
        glyphs.at(0, y) = 0xFFFFFFFFu;
        glyphs.at(1, y) = 0xFFFFFFFFu;
    }
    Picture* font = loaded(glyphs);
    Keymap keymap;
    std::string failure;
    // A starts at texel 0 and the blank at texel 2. Both advance 2 of 4 texels, 0.5 of the
    // texture, and the line height of 4 is stored as 0.999.
    const std::string text = "w 4 h 4 l 4\nA 0 0 2\n  2 0 2\n";
    ASSERT_TRUE(parseKeymap(keymap, text.data(), text.size(), failure));
    keymap.fontPicture = font;
    clearTo(0xFF000000u);
    // Height 0.5 of 48 = 24 pixels; k = (4 x 0.5) / (4 x 0.999) x 0.75, so each glyph is
    // 0.1877 of 64 = 12 pixels wide.
    drawBitmapText(keymap, 0.0, 0.25, 0.5, 1.0, "A A");
    // The three cells cover about x 0 to 12, 12 to 24 and 24 to 36, and y 12 to 36. The samples
    // are taken inside the first A, the blank and the second A, then above the text and to its
    // right.
    EXPECT_EQ(pixel(5, 24), 0xFFFFFFu);
    EXPECT_EQ(pixel(18, 24), 0u);
    EXPECT_EQ(pixel(29, 24), 0xFFFFFFu);
    EXPECT_EQ(pixel(5, 5), 0u);
    EXPECT_EQ(pixel(50, 24), 0u);
}

TEST_F(LayerPixelTest, LoadingFigureIsWrittenInWhite)
{
    FontAtlas atlas;
    atlas.createFontAtlas("Arial", 12, FontAtlas::flagBold);
    // The atlas needs its typeface chosen first, then its texture built on the device and its
    // buffers created, before it can draw.
    ASSERT_EQ(atlas.buildFontAtlas(device), gfx::Ok);
    ASSERT_EQ(atlas.createFontBuffers(), gfx::Ok);
    double progress = 0.9;    // the next figure reads 0.91, nearly opaque
    drawLoadingProgress(atlas, device, Width, Height, progress);
    // present() showed the frame; draw again without presenting to read the pixels.
    device->clear(gfx::ClearTarget | gfx::ClearZBuffer, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(atlas.drawFontText(2, 12, 0xFFFFFFFFu, "0.91", 0), gfx::Ok);
    // Counts pixels by their blue byte, which is enough for white on black; the 0xC0 limit leaves
    // out faint glyph edges. The low bound of 20 allows for glyph shapes that differ between
    // systems.
    int bright = 0;
    for (const uint32_t value : screen())
        bright += (value & 0xFF) > 0xC0;
    EXPECT_GT(bright, 20);
    device->setVertexShader(gfx::FvfBatchVertex);
}

}  // namespace
