// The player run where the show's files are missing: it ends at once with status 1 and exactly one
// line naming the script line, the command, the file and the reason.

#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

TEST(PlayerLoadFailure, PrintsOneLineNamingTheScriptLineAndExitsWithStatusOne)
{
    tooltest::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string errors = folder.file("stderr.txt");
    const std::string command = "cd '" + folder.path().string() + "' && timeout 120 '" SARVELIN_PLAYER
                                "' x 160 120 32 window 0 > /dev/null 2> '" + errors + "'";
    const int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(tooltest::readFile(errors), "sarvelin: <built-in>:3: loadscene black: data\\black.lws: no such file\n");
}

}  // namespace
