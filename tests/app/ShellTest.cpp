#include "app/Shell.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellWindow, IsTheTitledClientAreaAtOneHundredOneHundredAndIsShown)
{
    const Settings settings = parseCommandLine("x 800 600 16 window 400");
    const win::WindowSettings window = showWindowSettings(settings);
    EXPECT_EQ(window.title, " s a r v e l i n");
    EXPECT_EQ(window.x, 100);
    EXPECT_EQ(window.y, 100);
    EXPECT_EQ(window.width, 800);
    EXPECT_EQ(window.height, 600);
    EXPECT_TRUE(window.windowed);
    // A hidden window would never be shown, and the show would play unseen.
    EXPECT_FALSE(window.hidden);
}

TEST(ShellWindow, IsFullScreenWithoutTheModeWord)
{
    EXPECT_FALSE(showWindowSettings(parseCommandLine("x 640 480")).windowed);
}

}  // namespace
