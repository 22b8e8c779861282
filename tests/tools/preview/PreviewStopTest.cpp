// Ctrl+C (SIGINT) and SIGTERM end the preview the way Escape does: status 0 and not a word, even
// while an actions file is waiting.

#include "ProcessSupport.h"
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace std::chrono_literals;

TEST(PreviewStop, SignalsEndThePreviewAsEscapeDoes)
{
    tooltest::TempFolder folder;
    tooltest::writeFile(folder.file("long.txt"), "exit 100000\n");
    tooltest::writeFile(folder.file("actions.txt"), "wait 600000\nquit\n");
    for (const int signal : {SIGINT, SIGTERM}) {
        processtest::Child preview(
            {"/bin/sh", "-c",
             "exec '" SARVELIN_PREVIEW "' long.txt --size 64x48 --actions actions.txt 2> errors.txt"},
            {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}, folder.path());
        ASSERT_TRUE(preview.started());
        EXPECT_EQ(preview.waitFor(2s), -1) << "the preview ended before the signal";
        preview.signal(signal);
        EXPECT_EQ(preview.waitFor(30s), 0) << strsignal(signal);
        EXPECT_EQ(tooltest::readFile(folder.file("errors.txt")), "") << strsignal(signal);
    }
}

}  // namespace
