// The preview's command line and its actions file.

#include "tools/preview/Actions.h"
#include "tools/preview/PreviewOptions.h"
#include "tools/preview/ShowFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One call sets every field and must succeed. Then a table of bad command lines runs, each of
// which must be refused with a message containing its own text. The argument list starts with the
// first option: no program name stands in front.
TEST(PreviewOptions, ReadsEveryOptionAndRefusesWhatIsWrong)
{
    PreviewOptions options;
    std::string error;
    ASSERT_TRUE(parsePreviewOptions({"--script", "my.txt", "--size", "640x480", "--from", "400", "--full-screen",
                                     "--watch", "--actions", "run.txt"},
                                    options, &error))
        << error;
    EXPECT_EQ(options.scriptFile, "my.txt");
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 480);
    EXPECT_EQ(options.from, 400);
    EXPECT_TRUE(options.fullScreen);
    EXPECT_TRUE(options.watch);
    EXPECT_EQ(options.actionsFile, "run.txt");

    // Each entry pairs a whole command line with a piece of the message it must give. A lone
    // argument without dashes counts as the script, so two of them clash, and so does either way
    // of naming a script together with --scene. A single-dash word such as -l is refused as an
    // argument, not taken as a file name.
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } wrong[] = {
        {{"--size", "640"}, "bad value \"640\" for --size"},
        {{"--from", "-3"}, "bad value \"-3\" for --from"},
        {{"--script"}, "--script needs a file name"},
        {{"--loop"}, "unknown option --loop"},
        {{"-l"}, "unexpected argument"},
        {{"a.txt", "b.txt"}, "one script only: a.txt and b.txt"},
        {{"--script", "a.txt", "--scene", "b.lws"}, "not both"},
        {{"a.txt", "--scene", "b.lws"}, "not both"},
    };
    // Every case parses into fresh options, so a script named by one case cannot make the next one
    // fail with "one script only".
    for (const auto& c : wrong) {
        PreviewOptions refused;
        EXPECT_FALSE(parsePreviewOptions(c.arguments, refused, &error)) << c.says;
        // The text may stand anywhere in the message, so wording around it can change without
        // breaking the test.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// A tempo must be above zero, since a beat at 0 beats a minute has no length. The offset takes
// fractions but no negative value.
TEST(PreviewOptions, TheStripsOptionsSetItsBeatGrid)
{
    PreviewOptions options;
    std::string error;
    ASSERT_TRUE(parsePreviewOptions({"--timeline", "--bpm", "128", "--beat-offset", "12.5"}, options, &error))
        << error;
    EXPECT_TRUE(options.timeline);
    EXPECT_DOUBLE_EQ(options.beatsPerMinute, 128.0);
    EXPECT_DOUBLE_EQ(options.beatOffset, 12.5);
    // The first element spells out the pair type so that the braced list has one; the entries
    // after it are plain braces converted to that type.
    for (const auto& [arguments, says] :
         {std::pair<std::vector<std::string>, const char*>{{"--bpm", "0"}, "bad value \"0\" for --bpm"},
          {{"--bpm"}, "--bpm needs a value"},
          {{"--beat-offset", "-1"}, "bad value \"-1\" for --beat-offset"}}) {
        PreviewOptions refused;
        EXPECT_FALSE(parsePreviewOptions(arguments, refused, &error)) << says;
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
}

TEST(PreviewOptions, HelpListsTheKeys)
{
    const std::string help = previewHelpText();
    // The single letters carry a trailing space so that they match as keys: a bare "F" would
    // already be found in "--actions FILE".
    for (const char* key : {"Space", "Left, Right", "PageUp, PageDown", "Home", "Comma, Period", "R ", "F ", "O ",
                            "H ", "Escape", "--actions FILE"})
        EXPECT_NE(help.find(key), std::string::npos) << key;
}

// Comments and blank lines yield no action but still count as lines, so an action's line is its
// place in the file. The good text gives eight actions, the table after it one refusal per kind of
// mistake.
TEST(PreviewActions, OneActionALineWithItsNumberOrFile)
{
    std::vector<Action> actions;
    std::string error;
    ASSERT_TRUE(parseActions("# a comment\r\n\nseek 120.5\npause\nresume\nstep -3\nwait 250\nreload\n"
                             "shot out.png\nquit\n",
                             "run.txt", actions, &error))
        << error;
    ASSERT_EQ(actions.size(), 8u);
    EXPECT_EQ(actions[0].kind, ActionKind::Seek);
    EXPECT_DOUBLE_EQ(actions[0].number, 120.5);
    EXPECT_EQ(actions[0].line, 3);
    EXPECT_EQ(actions[3].kind, ActionKind::Step);
    EXPECT_DOUBLE_EQ(actions[3].number, -3.0);
    EXPECT_EQ(actions[4].kind, ActionKind::Wait);
    EXPECT_EQ(actions[6].kind, ActionKind::Shot);
    EXPECT_EQ(actions[6].file, "out.png");
    EXPECT_EQ(actions[7].kind, ActionKind::Quit);

    const struct {
        const char* text;
        const char* error;
    } wrong[] = {
        {"pause\njump 3\n", "run.txt:2: unknown action \"jump\""},
        {"seek\n", "run.txt:1: seek needs a number, not \"\""},
        {"seek 1,5\n", "run.txt:1: seek needs a number, not \"1,5\""},
        {"wait -1\n", "run.txt:1: wait needs milliseconds"},
        {"shot\n", "run.txt:1: shot needs a file name"},
        {"pause now\n", "run.txt:1: unexpected \"now\" after pause"},
    };
    for (const auto& c : wrong) {
        std::vector<Action> refused;
        EXPECT_FALSE(parseActions(c.text, "run.txt", refused, &error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the message may go on after the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// The fields are shared between kinds: "on" is the switch of timeline, tells a loop range from
// "loop off", and marks a shot that includes the strip. "number" and "second" hold the two ends of
// a loop or the x and y of a click.
TEST(PreviewActions, TheTimelineWordsTakeTheirValues)
{
    std::vector<Action> actions;
    std::string error;
    ASSERT_TRUE(parseActions("timeline on\ntimeline off\nloop 40 80.5\nloop off\nbookmark 120 the drop\n"
                             "bookmark 7\nclick 300 700\nshot s.png timeline\n",
                             "run.txt", actions, &error))
        << error;
    ASSERT_EQ(actions.size(), 8u);
    EXPECT_EQ(actions[0].kind, ActionKind::Timeline);
    EXPECT_TRUE(actions[0].on);
    EXPECT_FALSE(actions[1].on);
    EXPECT_EQ(actions[2].kind, ActionKind::Loop);
    EXPECT_TRUE(actions[2].on);
    EXPECT_DOUBLE_EQ(actions[2].number, 40.0);
    EXPECT_DOUBLE_EQ(actions[2].second, 80.5);
    EXPECT_EQ(actions[3].kind, ActionKind::Loop);
    EXPECT_FALSE(actions[3].on);
    EXPECT_EQ(actions[4].kind, ActionKind::Bookmark);
    EXPECT_DOUBLE_EQ(actions[4].number, 120.0);
    // A bookmark's name is the rest of the line, spaces included; without one it is empty, not an
    // error.
    EXPECT_EQ(actions[4].name, "the drop");
    EXPECT_EQ(actions[5].name, "");
    EXPECT_EQ(actions[6].kind, ActionKind::Click);
    EXPECT_DOUBLE_EQ(actions[6].number, 300.0);
    EXPECT_DOUBLE_EQ(actions[6].second, 700.0);
    EXPECT_EQ(actions[7].kind, ActionKind::Shot);
    EXPECT_TRUE(actions[7].on) << "a shot with the strip";

    // A loop range must run forward, so 80 40 is refused although both are valid ticks. A bookmark
    // takes whole ticks only, unlike seek, which accepts 120.5. After a shot's file name the word
    // "timeline" is accepted, while "now" is not.
    const struct {
        const char* text;
        const char* error;
    } wrong[] = {
        {"timeline\n", "run.txt:1: timeline needs on or off"},
        {"loop 80 40\n", "run.txt:1: loop needs a start tick 0 or more and an end tick after it"},
        {"loop 40\n", "run.txt:1: loop needs two ticks, A and B, or off"},
        {"bookmark 12.5\n", "run.txt:1: bookmark needs a whole tick"},
        {"click 10\n", "run.txt:1: click needs two numbers"},
        {"shot s.png now\n", "run.txt:1: unexpected \"now\" after shot s.png"},
    };
    for (const auto& c : wrong) {
        std::vector<Action> refused;
        EXPECT_FALSE(parseActions(c.text, "run.txt", refused, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(PreviewScene, ASceneAloneIsOneLoadingLineAndOnePlaysceneAtOneFrameATick)
{
    // The scene gets its name from the file name without folder and extension, here "room", and
    // starts at frame 0 with one frame a tick.
    EXPECT_EQ(sceneScript("data/room.lws"), "loadscene room data/room.lws\r\nplayscene room 0 1\r\n");
    // Words of a script line are split at spaces, so the space in the name becomes an underscore.
    // The path ends its line and keeps its spaces.
    EXPECT_EQ(sceneScript("my scenes/big hall.lws"),
              "loadscene big_hall my scenes/big hall.lws\r\nplayscene big_hall 0 1\r\n");
}

}  // namespace
