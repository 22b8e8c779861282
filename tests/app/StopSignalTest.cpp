// Ctrl+C (SIGINT) and SIGTERM end the player the way closing its window does: status 0 and not a
// word, once the show plays (headless, a script of the test's that runs for a long time).

#include "ProcessSupport.h"
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace std::chrono_literals;

TEST(StopSignals, EndThePlayerAsClosingItsWindowDoes)
{
    tooltest::TempFolder folder;
    tooltest::writeFile(folder.file("long.txt"), "exit 100000\n");
    for (const int signal : {SIGINT, SIGTERM}) {
        const std::string errors = folder.file("errors.txt");
        processtest::Child player(
            {"/bin/sh", "-c", "exec '" SARVELIN_PLAYER "' --script long.txt --size 64x48 --window 2> errors.txt"},
            {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}, folder.path());
        ASSERT_TRUE(player.started());
        // Time to open, load and start playing.
        EXPECT_EQ(player.waitFor(2s), -1) << "the player ended before the signal";
        player.signal(signal);
        EXPECT_EQ(player.waitFor(30s), 0) << strsignal(signal);
        EXPECT_EQ(tooltest::readFile(errors), "") << strsignal(signal);
    }
}

}  // namespace
