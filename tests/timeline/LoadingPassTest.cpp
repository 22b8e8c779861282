/*
 * Tests the loading stage of a show, in which a script's loading commands are read in order and
 * handed to a LoadCommands object while progress figures are drawn. A recording LoadCommands
 * stands in for the real loader; it logs the calls and can be told to fail one of them. One
 * fixture runs the loading pass alone, the other runs the driver around it, which also sets up the
 * crossfader, font and fader and touches the pictures. The last test calls the show's own commands
 * to check the reasons they give for a failure.
 */
#include "TimelineTestSupport.h"

#include "platform/gfx/recording/RecordingDevice.h"
#include "timeline/BuiltinScript.h"
#include "timeline/LoadCommands.h"
#include "timeline/LoadingPass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Writes down every command with its fields; a command named in failOn fails.
class RecordingCommands : public LoadCommands {
public:
    bool loadScene(Demo&, const char* name, const char* file, std::string& why) override
    {
        return note("loadscene", name, file, why);
    }
    bool loadKeys(Demo&, const char* name, const char* file, std::string& why) override
    {
        return note("loadkeys", name, file, why);
    }
    bool loadPic(Demo&, const char* name, const char* file, std::string& why) override
    {
        return note("loadpic", name, file, why);
    }
    bool loadPict(Demo&, const char* name, uint32_t key, const char* file, std::string& why) override
    {
        // The key arrives as a parsed number and is logged in decimal in front of the file name,
        // so 00ff00 shows up as 65280.
        return note("loadpict", name, std::to_string(key) + " " + file, why);
    }
    bool loadPica(Demo&, const char* name, const char* file, std::string& why) override
    {
        return note("loadpica", name, file, why);
    }
    bool loadAlpha(Demo&, const char* name, const char* file, std::string& why) override
    {
        return note("loadalpha", name, file, why);
    }
    bool loadText(Demo&, const char* name, const char* file, std::string& why) override
    {
        return note("loadtext", name, file, why);
    }
    bool loadKeymap(Demo&, const char* name, const char* file, std::string& why) override
    {
        return note("loadkeymap", name, file, why);
    }
    bool setFont(Demo&, const char* keymap, const char* picture, std::string& why) override
    {
        return note("setfont", keymap, picture, why);
    }
    bool createPic(Demo&, const char* name, std::string& why) override { return note("createpic", name, "", why); }
    bool loadMod(Demo&, const char* file, std::string& why) override { return note("loadmod", "", file, why); }
    bool loadStream(Demo&, const char* file, std::string& why) override
    {
        return note("loadstream", "", file, why);
    }

    void createLoadingFont(Demo&) override { steps.push_back("font"); }
    void drawLoadingText(Demo&, float x, float y, uint32_t color, const char* text) override
    {
        figures.push_back({x, y, color, text});
    }
    bool setUpCrossfader(Demo&, std::string& why) override
    {
        steps.push_back("crossfader");
        // The reason is filled in on success too, so a caller may read it only after a false
        // result.
        why = "no cross-fade texture";
        return failOn != "crossfader";
    }
    void atScriptLine(int32_t line) override { lines.push_back(line); }
    void setUpFader(Demo&) override { steps.push_back("fader"); }
    void touchPicture(Demo&, Picture& picture) override { steps.push_back(std::string("touch ") + picture.name); }

    struct Figure {
        float x, y;
        uint32_t color;
        std::string text;
    };
    std::vector<std::string> commands;
    std::vector<std::string> steps;
    std::vector<Figure> figures;
    std::vector<int32_t> lines;
    // Holds one command name at a time, in the lower-case spelling that note() is given, or
    // "crossfader" for that setup step.
    std::string failOn;

private:
    // The call is logged before its result is decided, so a command that fails still appears in
    // both commands and steps. As in setUpCrossfader, the reason is written whatever the result.
    bool note(const char* command, const std::string& first, const std::string& second, std::string& why)
    {
        commands.push_back(std::string(command) + "|" + first + "|" + second);
        steps.push_back(command);
        why = second + ": no such file";
        return failOn != command;
    }
};

class LoadingPassTest : public ::testing::Test {
protected:
    // Turns the line ends into CR LF, because a line without them is treated differently by the
    // pass, and runs the pass once. The converted text is a member, so it outlasts the call. The
    // failure is reset for each run but the recorded commands are not: a test that loads several
    // scripts sees their calls added up.
    bool load(std::string_view script)
    {
        text = crlf(script);
        test.demo.script = text;
        failure = ScriptProblem{};
        return runLoadingPass(test.demo, commands, failure);
    }

    TestDemo test;
    RecordingCommands commands;
    std::string text;
    ScriptProblem failure;
};

TEST_F(LoadingPassTest, CarriesOutLoadingCommandsInOrderAndSkipsEverythingElse)
{
    // The script mixes the forms a line can take: upper case, leading blanks, a tab between
    // fields, a commented-out command, and a timeline command that belongs to another pass. The
    // file name of loadalpha contains a blank and is followed by two more.
    EXPECT_TRUE(load("// a comment\n"
                     "\n"
                     "   \t\n"
                     "LOADPIC Title data\\title.jpg\n"
                     "playscene a 0 1\n"
                     "loadscene tunnel data\\tunnel.lws\n"
                     "  loadalpha Title\tdata\\title mask.jpg  \n"
                     "//loadpic x data\\x.jpg\n"
                     "loadpict key 00ff00 data\\k.jpg\n"
                     "loadpica a data\\a.png\n"
                     "loadtext credits data\\credits.txt\n"
                     "loadkeymap font data\\font.txt\n"
                     "setfont font fontpic\n"
                     "createpic view1 and the rest is ignored\n"
                     "loadkeys tunnelkeys data\\keys.lws\n"
                     "loadmod data\\song.xm\n"
                     "loadstream data\\song.mp3\n"));
    // A file name runs to the end of its line, so the blank inside "title mask.jpg" and the two
    // after it are kept. The tab after Title ends the name like a blank does. Commands without a
    // name, loadmod and loadstream, leave the first field empty, and createpic drops the words
    // after its name.
    const std::vector<std::string> expected = {
        "loadpic|Title|data\\title.jpg",
        "loadscene|tunnel|data\\tunnel.lws",
        "loadalpha|Title|data\\title mask.jpg  ",
        "loadpict|key|65280 data\\k.jpg",
        "loadpica|a|data\\a.png",
        "loadtext|credits|data\\credits.txt",
        "loadkeymap|font|data\\font.txt",
        "setfont|font|fontpic",
        "createpic|view1|",
        "loadkeys|tunnelkeys|data\\keys.lws",
        "loadmod||data\\song.xm",
        "loadstream||data\\song.mp3",
    };
    EXPECT_EQ(commands.commands, expected);
    EXPECT_EQ(commands.figures.size(), expected.size()) << "one progress figure per command";
}

TEST_F(LoadingPassTest, AFailingCommandFailsThePassAndNothingAfterItRuns)
{
    commands.failOn = "loadscene";
    // Two commands are logged because the recorder notes loadscene before refusing it. One figure
    // is drawn because the figure follows a command that succeeded, and loadpic b is not reached.
    EXPECT_FALSE(load("loadpic a data\\a.jpg\nloadscene s data\\s.lws\nloadpic b data\\b.jpg\n"));
    EXPECT_EQ(commands.commands.size(), 2u);
    EXPECT_EQ(commands.figures.size(), 1u);
}

TEST_F(LoadingPassTest, AFailureNamesItsScriptLineCommandNameAndReason)
{
    const struct {
        const char* failOn;
        std::string script;
        const char* expected;
    } cases[] = {
        {"loadpic", "// title\n\nLoadPic endtitle data\\endtitle.jpg\n",
         "<built-in>:3: LoadPic endtitle: data\\endtitle.jpg: no such file"},
        {"loadstream", "playscene a 0 1\nloadstream data\\song.mp3\n",
         "<built-in>:2: loadstream: data\\song.mp3: no such file"},
        {"", "loadpict p green data\\p.jpg\n",
         "<built-in>:1: loadpict p: the colour key \"green\" is not a hexadecimal number"},
        {"", "\n\nloadpic p " + std::string(256, 'f') + "\n", ""},
    };
    for (const auto& c : cases) {
        commands.failOn = c.failOn;
        EXPECT_FALSE(load(c.script)) << c.script;
        const std::string line = describeScriptProblem(failure, "<built-in>");
        // The empty entry marks the case with 256 letters f, one more than a file name may have,
        // whose message is spelled out below instead of in the table.
        if (*c.expected)
            EXPECT_EQ(line, c.expected);
        else
            EXPECT_EQ(line, "<built-in>:3: loadpic p: the file name is longer than 255 characters");
    }
}

TEST_F(LoadingPassTest, CommandsAreToldTheScriptLineTheyStandOn)
{
    EXPECT_TRUE(load("createpic a\n// comment\n\nplayscene a 0 1\ncreatepic b\n  createpic c\n"));
    // Lines are counted from 1 and include those the pass skips: the comment, the blank line and
    // playscene take 2 to 4, which puts the second createpic on 5 and the indented one on 6.
    EXPECT_EQ(commands.lines, (std::vector<int32_t>{1, 5, 6}));
}

TEST_F(LoadingPassTest, ALastLineWithoutCrLfEndsThePass)
{
    // What happens to an unfinished last line depends on its command. Six of them are dropped and
    // six are still carried out, and in neither case does the pass report a failure.
    const struct {
        const char* lastLine;
        bool carriedOut;
    } cases[] = {
        {"loadscene s data\\s.lws", false}, {"loadkeys k data\\k.lws", false}, {"loadpic p data\\p.jpg", false},
        {"loadpict p 0 data\\p.jpg", false}, {"loadmod data\\m.xm", false},  {"loadstream data\\m.mp3", false},
        {"loadpica p data\\p.png", true},   {"loadalpha p data\\m.jpg", true}, {"loadtext t data\\t.txt", true},
        {"loadkeymap k data\\k.txt", true}, {"setfont k p", true},            {"createpic view", true},
    };
    for (const auto& c : cases) {
        TestDemo fresh;
        RecordingCommands recording;
        // Only the first line goes through crlf(); the last is joined on afterwards so that it
        // stays without a line end.
        const std::string script = crlf("createpic first\n") + c.lastLine;
        fresh.demo.script = script;
        ScriptProblem problem;
        EXPECT_TRUE(runLoadingPass(fresh.demo, recording, problem)) << c.lastLine;
        // The first createpic has a proper line end and accounts for one command and the single
        // figure. A second command is expected only where the table says the last line is carried
        // out.
        EXPECT_EQ(recording.commands.size(), c.carriedOut ? 2u : 1u) << c.lastLine;
        EXPECT_EQ(recording.figures.size(), 1u) << "no figure for the last line: " << c.lastLine;
    }
}

TEST_F(LoadingPassTest, NamesAndFileNamesLongerThan255CharactersFailTheLoad)
{
    // One character over the limit; substr(1) below cuts it to the 255 that still fit.
    const std::string longName(256, 'n');
    const std::string fitting(255, 'f');
    EXPECT_TRUE(load("loadpic " + longName.substr(1) + " " + fitting + "\n"));
    EXPECT_FALSE(load("loadpic " + longName + " data\\p.jpg\n"));
    // The 255 letters plus one more make 256, so the same limit is tested on a file name, and in
    // the next line on the second field of setfont.
    EXPECT_FALSE(load("loadpic p " + fitting + "f\n"));
    EXPECT_FALSE(load("setfont font " + longName + "\n"));
    // The recorder adds up the four loads, so a count of one proves that the three long lines were
    // refused before their command was called.
    EXPECT_EQ(commands.commands.size(), 1u) << "only the fitting line is carried out";
}

TEST_F(LoadingPassTest, AColourKeyThatIsNotHexadecimalFailsTheLoad)
{
    EXPECT_FALSE(load("loadpict p green data\\p.jpg\n"));
    // The key is parsed before the command is called, so the recorder sees nothing.
    EXPECT_TRUE(commands.commands.empty());
}

TEST_F(LoadingPassTest, AScriptWithoutLoadingCommandsSucceedsWithoutAFigure)
{
    EXPECT_TRUE(load("playscene a 0 1\n// nothing to load\n"));
    EXPECT_TRUE(load(""));
    EXPECT_TRUE(load("playscene a 0 1"));
    EXPECT_TRUE(commands.figures.empty());
}

TEST(LoadingProgressTest, CreepsTowardsOneAndIsWrittenWithTwoDecimals)
{
    // Each step covers a tenth of what is left, which gives 1 - 0.9^n after n commands: 0.1, then
    // 0.19, then 0.271, written as 0.27. After 60 commands the value is about 0.998, so the text
    // already reads 1.00 although the progress is still below one.
    const struct {
        int commands;
        const char* text;
    } cases[] = {{1, "0.10"}, {2, "0.19"}, {3, "0.27"}, {17, "0.83"}, {60, "1.00"}};
    for (const auto& c : cases) {
        double progress = 0.0;
        for (int i = 0; i < c.commands; ++i)
            progress = nextLoadingProgress(progress);
        // The closed form is compared with a small tolerance because the loop gathers a rounding
        // error at each step.
        EXPECT_NEAR(progress, 1.0 - std::pow(0.9, c.commands), 1e-12);
        EXPECT_LT(progress, 1.0);
        char text[16];
        formatLoadingProgress(progress, text);
        EXPECT_STREQ(text, c.text) << c.commands << " commands";
    }
}

class LoadingDriverTest : public ::testing::Test {
protected:
    // The driver takes the screen size from the demo, so it is set to the same 800 by 600 as the
    // device.
    LoadingDriverTest() : device(gfx::RecordingDevice::create(800, 600))
    {
        test.demo.device = device;
        test.demo.screenWidth = 800;
        test.demo.screenHeight = 600;
    }
    ~LoadingDriverTest() override
    {
        // The probe surface is there only if the driver got far enough to make it. It is released
        // before the device it came from.
        if (test.demo.probeSurface)
            test.demo.probeSurface->release();
        device->release();
    }

    gfx::RecordingDevice* device;
    TestDemo test;
    RecordingCommands commands;
    LoadReport report;
};

TEST_F(LoadingDriverTest, TheBuiltinScriptLoadsSeventeenResourcesAndShowsProgressUpTo083)
{
    ASSERT_TRUE(runLoadingDriver(test.demo, commands, builtinScript, report));
    EXPECT_EQ(commands.commands.size(), 17u);
    // A folder holding the first file is taken to hold the show (BuiltinShowFiles.h).
    EXPECT_EQ(commands.commands.front(), "loadscene|black|" + std::string(builtinScriptFirstFile));
    ASSERT_EQ(commands.figures.size(), 17u);
    const auto& last = commands.figures.back();
    EXPECT_EQ(last.text, "0.83");
    // With 17 commands the progress is about 0.8332, and half of that across 800 pixels puts the
    // figure near x = 333.3.
    EXPECT_NEAR(last.x, 800 * (1.0 - std::pow(0.9, 17)) * 0.5, 1e-3);
    EXPECT_EQ(last.y, 150.0f);
    // The alpha byte follows the progress with the fraction dropped: 0.8332 x 255 is about 212.5
    // and gives 212, and the first figure's 0.1 x 255 = 25.5 gives 25. The colour below it stays
    // white.
    EXPECT_EQ(last.color, (212u << 24) | 0xFFFFFFu);
    EXPECT_EQ(commands.figures.front().color, (25u << 24) | 0xFFFFFFu);

    // Each figure clears the screen and is presented.
    EXPECT_EQ(device->countCalls("present"), 17u);
    EXPECT_EQ(device->countCalls("clear"), 17u);
    EXPECT_EQ(device->vertexShader(), gfx::FvfBatchVertex);

    // The driver's steps in order: the crossfader (the show crossfades) and the font before the
    // pass, the fader after it.
    EXPECT_EQ(commands.steps.front(), "crossfader");
    EXPECT_EQ(commands.steps.at(1), "font");
    // The fader can be the last step here because the recorder adds no pictures to the demo; with
    // pictures the touches come after it.
    EXPECT_EQ(commands.steps.back(), "fader");
    EXPECT_NE(test.demo.probeSurface, nullptr);
    // The exit tick comes from the script's timeline, which shows that the driver ran the timeline
    // pass as well as the loading pass.
    EXPECT_EQ(test.demo.exitTick, 14100);
}

TEST_F(LoadingDriverTest, EveryPictureIsTouchedOnceFromTheLastLoadedToTheFirst)
{
    test.addPicture("first");
    test.addPicture("second");
    // The script has no crossfade and no loading command, so the steps that remain are the ones
    // the driver takes by itself.
    ASSERT_TRUE(runLoadingDriver(test.demo, commands, "playscene a 0 1\r\n", report));
    const std::vector<std::string> expected = {"font", "fader", "touch second", "touch first"};
    EXPECT_EQ(commands.steps, expected) << "no crossfader without crossfades";
    // The driver also hands the screen size on to the picture, taken from the demo and not from
    // the picture's own file.
    EXPECT_EQ(test.demo.pictures.head->screenWidth, 800);
    EXPECT_EQ(test.demo.pictures.head->screenHeight, 600);
}

TEST_F(LoadingDriverTest, TheScriptEndsAtItsFirstZeroByte)
{
    // The zero byte is added as a string of length one, since a literal would end at it. The
    // second loadpic behind it is well formed, so a driver that read on would log two commands.
    const std::string script = crlf("loadpic a data\\a.jpg\n") + std::string(1, '\0') + crlf("loadpic b data\\b.jpg\n");
    ASSERT_TRUE(runLoadingDriver(test.demo, commands, script, report));
    EXPECT_EQ(commands.commands.size(), 1u);
}

TEST_F(LoadingDriverTest, AFailedPassFailsTheDriverBeforeTheFader)
{
    commands.failOn = "createpic";
    EXPECT_FALSE(runLoadingDriver(test.demo, commands, builtinScript, report));
    // The last step is the refused createpic itself, so the driver stopped inside the pass.
    EXPECT_NE(commands.steps.back(), "fader");
    EXPECT_EQ(report.failure.command, "createpic");
    EXPECT_GT(report.failure.line, 1);
}

TEST_F(LoadingDriverTest, ACrossfaderThatCannotBeMadeFailsTheDriverWithoutAScriptLine)
{
    commands.failOn = "crossfader";
    EXPECT_FALSE(runLoadingDriver(test.demo, commands, builtinScript, report));
    // The crossfader is set up before the loading pass, so its failure leaves the script's loading
    // commands untouched.
    EXPECT_TRUE(commands.commands.empty()) << "nothing is loaded";
    // A problem that belongs to no script line is described by its reason alone, without script
    // name or line number.
    EXPECT_EQ(describeScriptProblem(report.failure, "<built-in>"), "no cross-fade texture");
}

TEST_F(LoadingDriverTest, ARepeatThatReachesTheLineLimitIsToldOnItsLineAndLoadingGoesOn)
{
    // A million repeats of one line go far past the limit of 100000 lines read. The createpic
    // before the block shows that loading still runs.
    const std::string script = crlf("createpic a\nplayscene a 0 1\nREPEAT 1000000 1\nplayscene a 0 1\n"
                                    "endrepeat\nexit 100\n");
    ASSERT_TRUE(runLoadingDriver(test.demo, commands, script, report));
    ASSERT_TRUE(report.lineLimit);
    EXPECT_EQ(describeScriptProblem(*report.lineLimit, "show.txt"),
              "show.txt:3: REPEAT: the block reaches the timeline's limit of 100000 lines read: the rest of its "
              "repeats and every line after it are not read");
    EXPECT_EQ(test.demo.exitTick, -1) << "the exit after the block is not read";
    EXPECT_EQ(commands.commands.size(), 1u);
}

TEST_F(LoadingDriverTest, AScriptWithinTheLineLimitHasNoNotice)
{
    ASSERT_TRUE(runLoadingDriver(test.demo, commands, builtinScript, report));
    EXPECT_FALSE(report.lineLimit);
}

// The show's own commands report a failure as a reason naming the file or the missing name; none
// of them ends the process.
TEST(ShowLoadCommandsTest, FailuresAreReasonsNamingWhatIsMissing)
{
    TestDemo test;
    ShowLoadCommands commands;
    // Each case wraps one call so that a single loop can check them all. The lambdas hold test and
    // commands by reference, so a record left behind by one case would still be there for the
    // next.
    const struct {
        std::function<bool(std::string&)> run;
        const char* expected;
    } cases[] = {
        {[&](std::string& why) { return commands.setFont(test.demo, "font", "fontpic", why); },
         "no keymap named \"font\" is loaded"},
        {[&](std::string& why) { return commands.loadAlpha(test.demo, "nothing", "data\\mask.jpg", why); },
         "no picture \"nothing\" has been loaded"},
        {[&](std::string& why) { return commands.loadText(test.demo, "credits", "no\\such\\file.txt", why); },
         "no\\such\\file.txt: no such file"},
        {[&](std::string& why) { return commands.loadKeymap(test.demo, "font", "no\\such\\keys.txt", why); },
         "no\\such\\keys.txt: no such file"},
        {[&](std::string& why) { return commands.loadScene(test.demo, "s", "no\\such\\scene.lws", why); },
         "no\\such\\scene.lws: no such file"},
        {[&](std::string& why) { return commands.loadKeys(test.demo, "k", "no\\such\\keys.lws", why); },
         "no\\such\\keys.lws: no such file"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(c.run(why)) << c.expected;
        EXPECT_EQ(why, c.expected);
    }
    // A text or keymap whose file cannot be read must not leave an empty record in the lists,
    // where a later lookup by name would find it.
    EXPECT_EQ(test.demo.texts.count, 0);
    EXPECT_EQ(test.demo.keymaps.count, 0);
}

}  // namespace
