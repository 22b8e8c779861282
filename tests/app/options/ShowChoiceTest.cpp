// Choosing the show on a command line: the options and the one positional argument, then the
// checks of a show folder, against folders written by the test.

#include "app/options/ShowChoice.h"

#include "app/options/BuiltinShowFiles.h"

#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using tooltest::InFolder;
using tooltest::TempFolder;

// Runs command lines through the show options in a temporary folder holding a good show folder, an
// empty one and a lone script. The helper feeds the arguments to takeShowOption one by one, then
// calls settleShowChoice, and folds the outcome into one string that a table row can compare.
// Later tests call the steps after that directly: entering the chosen folder, and finding the
// built-in show's files when nothing was chosen. Names are mostly relative, so the working folder
// decides what they mean.
class ShowChoiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.path() / "myshow");
        std::filesystem::create_directories(folder.path() / "empty");
        tooltest::writeFile(folder.file("myshow/show.txt"), "exit 10\r\n");
        tooltest::writeFile(folder.file("own.txt"), "exit 10\r\n");
    }

    // Every argument taken as a tool takes them (positional allowed); "error: ..." on failure.
    std::string choose(const std::vector<std::string>& arguments, ShowChoice& show)
    {
        InFolder inside(folder.path());
        std::string error;
        for (size_t i = 0; i < arguments.size(); ++i) {
            // The call must move i past an option's value. Otherwise the loop would read the
            // own.txt of "--script own.txt" again as a positional argument.
            const OptionTaken taken = takeShowOption(arguments, i, true, show, &error);
            if (taken == OptionTaken::Failed)
                return "error: " + error;
            if (taken == OptionTaken::No)
                return "not taken: " + arguments[i];
        }
        // The folder checks come only after the last argument, since script and folder may arrive
        // in either order.
        if (!settleShowChoice(show, &error))
            return "error: " + error;
        return "script " + show.scriptFile + " in " + (show.folder.empty() ? "." : show.folder);
    }

    TempFolder folder;
};

TEST_F(ShowChoiceTest, TheOptionsAndTheArgumentNameTheScriptAndTheFolder)
{
    const std::string own = (folder.path() / "own.txt").string();
    // A positional argument that is a folder counts as the show, anything else as the script, even
    // a missing file. A script given beside a folder becomes absolute, because its relative name
    // would be lost once the folder is entered. With no arguments the script name stays empty,
    // hence the two spaces in the first result.
    const struct {
        std::vector<std::string> arguments;
        std::string expected;
    } cases[] = {
        {{}, "script  in ."},
        {{"--script", "own.txt"}, "script own.txt in ."},
        {{"own.txt"}, "script own.txt in ."},
        {{"--show", "myshow"}, "script show.txt in myshow"},
        {{"myshow"}, "script show.txt in myshow"},
        {{"--script", "own.txt", "--show", "myshow"}, "script " + own + " in myshow"},
        {{"own.txt", "myshow"}, "script " + own + " in myshow"},
        {{"missing.txt"}, "script missing.txt in ."},
        {{"--show", "empty"}, "error: no show.txt in the show folder empty"},
        {{"--show", "nowhere"}, "error: no show folder nowhere"},
        {{"--show", "own.txt"}, "error: own.txt is not a folder"},
        {{"--show"}, "error: --show needs a folder (see --help)"},
        {{"--script", ""}, "error: --script needs a file name (see --help)"},
        {{"own.txt", "--script", "other.txt"}, "error: one script only: own.txt and other.txt"},
        {{"myshow", "empty"}, "error: one show folder only: myshow and empty"},
        {{"-x"}, "not taken: -x"},
        {{"--size"}, "not taken: --size"},
    };
    for (const auto& c : cases) {
        ShowChoice show;
        EXPECT_EQ(choose(c.arguments, show), c.expected) << testing::PrintToString(c.arguments);
    }
}

TEST_F(ShowChoiceTest, AFolderThatCannotBeReadIsRefused)
{
    // Permission bits do not stop root, so the refusal could not happen there.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every folder";
    std::filesystem::permissions(folder.path() / "myshow", std::filesystem::perms::none);
    ShowChoice show;
    const std::string result = choose({"--show", "myshow"}, show);
    // Restored before the check, so the folder is readable again whatever the result.
    std::filesystem::permissions(folder.path() / "myshow", std::filesystem::perms::owner_all);
    EXPECT_EQ(result.rfind("error: cannot read the show folder myshow: ", 0), 0u) << result;
}

TEST_F(ShowChoiceTest, InsideTheFolderTheScriptOpensAndOutputsKeepTheirStartingFolder)
{
    InFolder inside(folder.path());
    // Script first, then folder: only the folder is chosen, and settling fills in show.txt.
    ShowChoice show{"", "myshow"};
    std::string error;
    ASSERT_TRUE(settleShowChoice(show, &error)) << error;
    // Must come before enterShowFolder: it fixes the output path while the starting folder is
    // still the working one.
    const std::string output = fromStartingFolder("out/sheet.png");
    EXPECT_EQ(namedFromStart(show, show.scriptFile), "myshow/show.txt");
    ASSERT_TRUE(enterShowFolder(show, &error)) << error;
    // The bare name show.txt opens only because the working folder is now myshow.
    EXPECT_EQ(tooltest::readFile(show.scriptFile), "exit 10\r\n");
    EXPECT_EQ(output, (folder.path() / "out/sheet.png").string());
}

// The built-in show reads its files from the working folder when the script's first file is there
// (as written or in another letter case), and from the installed copy otherwise; a show chosen on
// the command line never moves.
TEST_F(ShowChoiceTest, TheBuiltinShowReadsTheWorkingFoldersFilesOrTheInstalledCopy)
{
    const std::string installed = folder.file("installed");
    const struct {
        const char* name;
        std::string firstFile;      // written into the working folder; empty: none
        ShowChoice chosen;
        std::string installedFolder;
        std::string expectedFolder;
    } cases[] = {
        {"the working folder holds the show", "data/black.lws", {}, installed, ""},
        {"its files in another letter case", "DATA/Black.LWS", {}, installed, ""},
        {"a folder without the show", "", {}, installed, installed},
        {"nothing installed", "", {}, "", ""},
        {"a script file", "", {"own.txt", ""}, installed, ""},
        {"a show folder", "", {"show.txt", "myshow"}, installed, "myshow"},
    };
    for (const auto& c : cases) {
        // A new folder for each row, so that no row finds the files of the one before.
        TempFolder working;
        if (!c.firstFile.empty()) {
            std::filesystem::create_directories((working.path() / c.firstFile).parent_path());
            tooltest::writeFile(working.file(c.firstFile), "LWSC\n");
        }
        InFolder inside(working.path());
        ShowChoice show = c.chosen;
        findBuiltinShowFiles(show, c.installedFolder);
        EXPECT_EQ(show.folder, c.expectedFolder) << c.name;
        // Only the folder may change; the script name stays as chosen, empty for the built-in
        // show.
        EXPECT_EQ(show.scriptFile, c.chosen.scriptFile) << c.name;
    }
}

}  // namespace
