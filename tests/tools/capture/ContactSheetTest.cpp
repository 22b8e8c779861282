/*
 * Checks the contact sheet at three levels: how many tiles a tick range gives, how the tiles are
 * laid out, and what is drawn into the finished image. The first two call plain functions on
 * tables of cases. The drawing tests build a ContactSheet, hand it single-coloured frames in
 * rising tick order and read pixels back from image(), so the colour found in a tile tells which
 * frame went into it.
 */
#include "tools/capture/ContactSheet.h"

#include "platform/font/FontFace.h"

#include <gtest/gtest.h>

namespace {

// Three bytes are written per pixel in the order red, green, blue, over the buffer that resize()
// has sized.
FrameImage solidFrame(int width, int height, uint8_t red, uint8_t green, uint8_t blue)
{
    FrameImage image;
    image.resize(width, height);
    for (size_t i = 0; i < image.rgb.size(); i += 3) {
        image.rgb[i] = red;
        image.rgb[i + 1] = green;
        image.rgb[i + 2] = blue;
    }
    return image;
}

// Tiles stand at multiples of the step counted from tick 0, not from the start of the range: 150
// to 250 in steps of 200 has one, at 200. The start is included and the end is not, so 201 to 399
// has none.
TEST(ContactSheet, OneTileForEveryMultipleOfTheStepInTheRange)
{
    struct Case {
        int32_t from, to, every;
        int64_t tiles;
    };
    const Case cases[] = {
        {0, 1250, 200, 7},      // 0, 200, ... 1200
        {0, 1200, 200, 6},      // 1200 itself is not drawn
        {1, 1201, 200, 6},      // 200 ... 1200
        {150, 250, 200, 1},
        {201, 399, 200, 0},
        {0, 5, 1, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheetTileCount(c.from, c.to, c.every), c.tiles) << c.from << ".." << c.to << " every " << c.every;
}

// Frames are shrunk to a width of 160 in their own proportions, so 1920 x 1080 gives 160 x 90,
// while a 100 x 50 frame is not enlarged. Each row adds an 18-pixel label band, and 17 tiles need
// three rows of eight columns.
TEST(ContactSheet, LayoutTilesEightSmallFramesARow)
{
    struct Case {
        int64_t tiles;
        int frameWidth, frameHeight;
        int columns, rows, tileWidth, tileHeight, width, height;
    };
    const Case cases[] = {
        {7, 1024, 768, 7, 1, 160, 120, 7 * 160, 120 + 18},
        {17, 1024, 768, 8, 3, 160, 120, 8 * 160, 3 * (120 + 18)},
        {3, 100, 50, 3, 1, 100, 50, 300, 50 + 18},
        {8, 1920, 1080, 8, 1, 160, 90, 1280, 90 + 18},
    };
    for (const Case& c : cases) {
        const SheetLayout layout = sheetLayout(c.tiles, c.frameWidth, c.frameHeight);
        EXPECT_EQ(layout.columns, c.columns) << c.tiles;
        EXPECT_EQ(layout.rows, c.rows) << c.tiles;
        EXPECT_EQ(layout.tileWidth, c.tileWidth) << c.tiles;
        EXPECT_EQ(layout.tileHeight, c.tileHeight) << c.tiles;
        EXPECT_EQ(layout.width, c.width) << c.tiles;
        EXPECT_EQ(layout.height, c.height) << c.tiles;
    }
}

TEST(ContactSheet, TakesTheFirstFrameAtOrAfterEachTileTick)
{
    // Frames every 3 ticks from 0 to 27, a tile every 10 ticks: the frames at 0, 12 and 21.
    ContactSheet sheet(0, 30, 10, 320, 240);
    for (int k = 0; k < 10; ++k) {
        // The shade names the frame: 80 is frame 4 at tick 12, and 140 is frame 7 at tick 21.
        const uint8_t shade = static_cast<uint8_t>(20 * k);
        sheet.addFrame(solidFrame(320, 240, shade, 255, 0), 3.0 * k);
    }
    const FrameImage& image = sheet.image();
    ASSERT_EQ(image.width, 3 * 160);
    ASSERT_EQ(image.height, 120 + 18);
    const uint8_t expected[] = {0, 80, 140};
    for (int tile = 0; tile < 3; ++tile) {
        const uint8_t* centre = image.pixel(tile * 160 + 80, 60);
        EXPECT_EQ(centre[0], expected[tile]) << "tile " << tile;
        EXPECT_EQ(centre[1], 255) << "tile " << tile;
    }
}

TEST(ContactSheet, WritesTheTickUnderEachTile)
{
    font::FontFace face;
    // The labels need a system font, so a machine without one skips the test instead of failing
    // it.
    if (!face.open("Sans", 12, false, false))
        GTEST_SKIP() << "no font for the labels on this machine";
    ContactSheet sheet(0, 20, 10, 160, 120);
    sheet.addFrame(solidFrame(160, 120, 0, 0, 0), 0.0);
    sheet.addFrame(solidFrame(160, 120, 0, 0, 0), 10.0);
    const FrameImage& image = sheet.image();
    int lit = 0;
    // Rows from 120 down are the label band under the first tile; the black tile above them is not
    // counted.
    for (int y = 120; y < image.height; ++y)
        for (int x = 0; x < 160; ++x)
            lit += image.pixel(x, y)[0] > 128;
    EXPECT_GT(lit, 5);
}

}  // namespace
