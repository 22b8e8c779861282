// The font rasteriser: "Arial" resolves to an installed metric-compatible face, and characters
// are drawn white on black into their cells, cut off at the buffer's edges.

#include "platform/font/FontFace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FontFace, ArialResolvesToABoldMetricCompatibleFace)
{
    font::FontFace face;
    ASSERT_TRUE(face.open("Arial", 25, true, false));
    EXPECT_NE(face.file().find("Bold"), std::string::npos) << face.file();

    const font::CellSize blank = face.cellSize(' ');
    const font::CellSize wide = face.cellSize('W');
    const font::CellSize narrow = face.cellSize('i');
    // Arial's line is about 1.15 em; its bold W is wider than its i.
    EXPECT_GE(blank.height, 27);
    EXPECT_LE(blank.height, 30);
    EXPECT_EQ(wide.height, blank.height);
    EXPECT_GT(wide.width, narrow.width);
    EXPECT_GT(narrow.width, 0);
}

TEST(FontFace, RefusesHeightsOfZeroOrLess)
{
    font::FontFace face;
    EXPECT_FALSE(face.open("Arial", 0, false, false));
    EXPECT_FALSE(face.open("Arial", -3, false, false));
    EXPECT_FALSE(face.isOpen());
}

TEST(FontFace, DrawsWhiteGlyphsOnBlackInsideTheCell)
{
    font::FontFace face;
    ASSERT_TRUE(face.open("Arial", 20, false, false));
    const int width = 64;
    const int height = 40;
    std::vector<uint32_t> pixels(size_t(width) * height, 0x00123456u);
    font::PixelBuffer buffer{pixels.data(), width, height, width};
    face.drawCell('H', 10, 5, buffer);
    const font::CellSize cell = face.cellSize('H');

    int white = 0;
    bool greyOnly = true;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * width + x];
            const bool inCell = x >= 10 && x < 10 + cell.width && y >= 5 && y < 5 + cell.height;
            if (!inCell) {
                EXPECT_EQ(p, 0x00123456u) << "outside the cell at " << x << ", " << y;
                continue;
            }
            greyOnly = greyOnly && p == (p & 0xFF) * 0x010101u;
            if (p == 0x00FFFFFFu)
                ++white;
        }
    }
    EXPECT_TRUE(greyOnly);
    EXPECT_GT(white, 20);    // the stems of the H
}

TEST(FontFace, CellsPastTheBufferEdgesAreCutOff)
{
    font::FontFace face;
    ASSERT_TRUE(face.open("Arial", 30, true, true));
    std::vector<uint32_t> pixels(16 * 16, 0);
    font::PixelBuffer buffer{pixels.data(), 16, 16, 16};
    const int positions[][2] = {{-20, -20}, {-5, 3}, {10, 10}, {15, -30}, {100, 100}};
    for (const auto& at : positions)
        face.drawCell('W', at[0], at[1], buffer);
    SUCCEED();    // the sanitizers check that nothing was written outside the buffer
}

}  // namespace
