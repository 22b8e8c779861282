/*
 * Runs small scripts through runTimelinePass and checks the event lists, ticks and notices that
 * come out. The fixture's read converts line endings and fills its demo, and eventsOf turns one of
 * the demo's linked lists into a vector that can be indexed in list order. Tests with a table of
 * cases build a new demo for each case, so events from one case cannot be counted in the next. The
 * last two tests take the show's built-in script instead and pass it on unconverted, since it has
 * to carry its own CR LF line ends.
 */
#include "TimelineTestSupport.h"

#include "timeline/BuiltinScript.h"
#include "timeline/Events.h"
#include "timeline/TimelinePass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The cast is unchecked, so Event must be the type that the given list really holds. The pointers
// still belong to the demo and are valid only while it lives.
template <class Event>
std::vector<const Event*> eventsOf(EventList& list)
{
    std::vector<const Event*> events;
    for (ListItem* item = list.head; item; item = item->next)
        events.push_back(static_cast<const Event*>(item));
    return events;
}

class TimelinePassTest : public ::testing::Test {
protected:
    void read(std::string_view script)
    {
        text = crlf(script);
        runTimelinePass(test.demo, text);
    }
    std::vector<const PlaySceneEvent*> playScenes() { return eventsOf<PlaySceneEvent>(test.demo.playScenes); }

    TestDemo test;
    std::string text;
};

// The two timeadd lines add up, so the scene starts at 100 + 100 + 5 = 205. The line gives no
// frame offset, which leaves it at 0.
TEST_F(TimelinePassTest, TimeaddMovesTheBaseAndMissingOffsetsAreZero)
{
    read("timeadd 100\ntimeadd 100\nplayscene tunnel 5 0.1\n");
    const auto events = playScenes();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_STREQ(events[0]->sceneName, "tunnel");
    EXPECT_EQ(events[0]->start, 205);
    EXPECT_DOUBLE_EQ(events[0]->speed, 0.1);
    EXPECT_EQ(events[0]->frameOffset, 0);
}

TEST_F(TimelinePassTest, RepeatBlocksAreReadCountPlusOneTimesAndTheBaseComesBack)
{
    // A count of n reads the block n + 1 times, moving the base by the step before each repeat. In
    // the first case the base is 50, so the scene starts at 50, 150 and 250; endrepeat then
    // restores 50 for scene b. Restoring also undoes any timeadd made inside the block, as the
    // third case shows with 10, 20, 30 and then 0.
    const struct {
        const char* name;
        const char* script;
        std::vector<int32_t> starts;
    } cases[] = {
        {"two repeats of 100", "timeadd 50\nrepeat 2 100\nplayscene a 0 1\nendrepeat\nplayscene b 0 1\n",
         {50, 150, 250, 50}},
        {"count 0 reads once", "repeat 0 100\nplayscene a 7 1\nendrepeat\nplayscene b 7 1\n", {7, 7}},
        {"timeadd inside accumulates", "repeat 2 0\ntimeadd 10\nplayscene a 0 1\nendrepeat\nplayscene b 0 1\n",
         {10, 20, 30, 0}},
        {"endrepeat without repeat is ignored", "timeadd 40\nendrepeat\nplayscene a 0 1\n", {40}},
        {"a second endrepeat is ignored", "repeat 1 5\nplayscene a 0 1\nendrepeat\ntimeadd 3\nendrepeat\nplayscene b 0 1\n",
         {0, 5, 3}},
        {"an inner repeat replaces the block", "repeat 5 1000\nrepeat 1 10\nplayscene a 0 1\nendrepeat\nplayscene b 0 1\n",
         {0, 10, 0}},
        {"a negative count reads once", "repeat -3 10\nplayscene a 0 1\nendrepeat\n", {0}},
    };
    for (const auto& c : cases) {
        TestDemo fresh;
        const std::string script = crlf(c.script);
        runTimelinePass(fresh.demo, script);
        std::vector<int32_t> starts;
        for (const PlaySceneEvent* event : eventsOf<PlaySceneEvent>(fresh.demo.playScenes))
            starts.push_back(event->start);
        EXPECT_EQ(starts, c.starts) << c.name;
    }
}

// Without a limit this script would add two billion events. The limit counts lines read, repeated
// ones included, and each round of the block reads more than the playscene line, so the number of
// events stays within it.
TEST_F(TimelinePassTest, AnEnormousRepeatCountStopsAtTheLineLimit)
{
    read("repeat 2000000000 1\nplayscene a 0 1\nendrepeat\n");
    EXPECT_GT(test.demo.playScenes.count, 1000);
    EXPECT_LE(test.demo.playScenes.count, timelineLineLimit);
}

TEST_F(TimelinePassTest, ReachingTheLineLimitGivesOneNoticeOnTheLineWhereReadingStopped)
{
    std::string manyLines;
    // The loop runs one time more than the limit, so the text goes past it before the exit line is
    // reached.
    for (int32_t i = 0; i <= timelineLineLimit; ++i)
        manyLines += "fadeto 0 0 1\n";
    // For a block the notice names the line of its repeat, here 3 because the blank line counts
    // too. For a plain script it names the first line left unread, 100001. The last case reads its
    // two-line body 1001 times, about 2000 lines, and so gives no notice.
    const struct {
        const char* what;
        std::string script;
        const char* expected;   // empty: no notice
        int32_t exitTick;       // the exit after the block or the many lines is not read
    } cases[] = {
        {"a repeat block", "exit 5\n\nrepeat 200000 1\nplayscene a 0 1\nendrepeat\nexit 100\n",
         "s:3: repeat: the block reaches the timeline's limit of 100000 lines read: the rest of its repeats and "
         "every line after it are not read",
         5},
        {"a script of more lines than the limit", manyLines + "exit 100\n",
         "s:100001: the timeline's limit of 100000 lines read is reached here: this line and every line after it "
         "are not read",
         -1},
        {"a block that ends within the limit", "repeat 1000 1\nplayscene a 0 1\nendrepeat\nexit 100\n", "", 100},
    };
    for (const auto& c : cases) {
        TestDemo fresh;
        const std::string script = crlf(c.script);
        const std::optional<ScriptProblem> notice = runTimelinePass(fresh.demo, script);
        EXPECT_EQ(notice ? describeScriptProblem(*notice, "s") : "", c.expected) << c.what;
        // An exit that was read before the limit keeps its tick, 5 in the first case. The value -1
        // means that no exit was read.
        EXPECT_EQ(fresh.demo.exitTick, c.exitTick) << c.what;
    }
}

// The limit can be passed in, and the notice then quotes that number. In full the block would give
// 51 events; with 10 lines allowed, some are kept but fewer than 10, and the exit after the block
// is never reached.
TEST_F(TimelinePassTest, ASmallerLineLimitStopsReadingThereAndNamesItself)
{
    const std::string script = crlf("repeat 50 1\nplayscene a 0 1\nendrepeat\nexit 100\n");
    const std::optional<ScriptProblem> notice = runTimelinePass(test.demo, script, nullptr, 10);
    ASSERT_TRUE(notice);
    EXPECT_EQ(describeScriptProblem(*notice, "s"),
              "s:1: repeat: the block reaches the timeline's limit of 10 lines read: the rest of its repeats and "
              "every line after it are not read");
    EXPECT_GT(test.demo.playScenes.count, 0);
    EXPECT_LT(test.demo.playScenes.count, 10);
    EXPECT_EQ(test.demo.exitTick, -1);
}

// Fields are read from left to right. The first one that does not fit ends the line's reading:
// values before it are kept, and it and everything after it keep their defaults. The event is
// still added.
TEST_F(TimelinePassTest, ScanningStopsAtTheFirstFieldThatDoesNotFit)
{
    read("crossfade b 10 20 x 9\n"      // speed does not fit: speed and offset keep their defaults
         "renderinpic orb view1 0 100 0.5 3\n"
         "showpic pic 0 100 0.1 0.2 0.3 0.4 0.5 0.6 0.7\n"   // second group cut short
         "rotatepic pic 1 2 0.5 0.5 0 nope\n"
         "fadeto ff8800 10 20 0.5\n"
         "fadefrom zz 10 20\n"
         "flaresize s 4 2.5\n"
         "hidetranspinfog s 4 0\n"
         "slowflares s 4 1\n"
         "rottexture s Rock 0 50 0 0.2\n"
         "switchkeys k 12\n");
    Demo& demo = test.demo;
    const auto crossfade = eventsOf<CrossfadeEvent>(demo.crossfades).at(0);
    EXPECT_EQ(crossfade->start, 10);
    EXPECT_EQ(crossfade->end, 20);
    // The 9 after the x would fit as a frame offset but is not taken, because reading has already
    // stopped at the speed.
    EXPECT_EQ(crossfade->speed, 0.0);
    EXPECT_EQ(crossfade->frameOffset, 0);

    const auto render = eventsOf<RenderInPictureEvent>(demo.renderInPictures).at(0);
    EXPECT_STREQ(render->sceneName, "orb");
    EXPECT_STREQ(render->pictureName, "view1");
    EXPECT_EQ(render->frameOffset, 3);

    const auto layer = eventsOf<PictureLayerEvent>(demo.pictureLayers).at(0);
    // A group is five values, here 0.1 to 0.5. The leftover 0.6 and 0.7 do not make a second one,
    // so the end state is a copy of the first group.
    EXPECT_DOUBLE_EQ(layer->to.centreX, 0.1) << "a second group without its last value is not used";
    EXPECT_DOUBLE_EQ(layer->to.opacity, 0.5);

    const auto rotation = eventsOf<RotatePictureEvent>(demo.rotatePictures).at(0);
    EXPECT_EQ(rotation->angleFrom, 0.0);
    EXPECT_EQ(rotation->angleTo, 0.0);

    // Both fade commands add to the same list in script order, and direction tells them apart.
    const auto fades = eventsOf<FadeEvent>(demo.fades);
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_EQ(fades[0]->color, 0xFF8800u);
    EXPECT_EQ(fades[0]->level, 0.5);
    EXPECT_EQ(fades[0]->direction, FadeTo);
    EXPECT_EQ(fades[1]->direction, FadeFrom);
    EXPECT_EQ(fades[1]->start, 0) << "nothing after the colour is read";
    // The level defaults to full strength, so a fade that gives none is a complete one.
    EXPECT_EQ(fades[1]->level, 1.0);

    // Three different commands share this list. The kind says which one an event came from, and
    // whether its value is in size or in flag.
    const auto settings = eventsOf<SceneSettingEvent>(demo.sceneSettings);
    ASSERT_EQ(settings.size(), 3u);
    EXPECT_EQ(settings[0]->kind, FlareSize);
    EXPECT_EQ(settings[0]->size, 2.5);
    EXPECT_EQ(settings[1]->kind, HideTransparentInFog);
    EXPECT_EQ(settings[1]->flag, 0);
    EXPECT_EQ(settings[2]->kind, SlowFlares);
    EXPECT_EQ(settings[2]->flag, 1);
    // The pass only records the setting; applied starts out false.
    EXPECT_FALSE(settings[2]->applied);

    const auto turn = eventsOf<RotTextureEvent>(demo.rotTextures).at(0);
    EXPECT_STREQ(turn->surfaceName, "Rock");
    EXPECT_EQ(turn->end, 50);
    EXPECT_EQ(turn->rates[1], 0.2);
    // Only two rates were given, 0 and 0.2, so the third stays 0.
    EXPECT_EQ(turn->rates[2], 0.0);

    const auto keys = eventsOf<SwitchKeysEvent>(demo.switchKeys).at(0);
    EXPECT_STREQ(keys->keysSceneName, "k");
    EXPECT_EQ(keys->start, 12);
}

// The first group is where a layer starts and the second is where it ends. With no second group
// the first is used for both, which keeps the layer still.
TEST_F(TimelinePassTest, AConstantLayerCopiesItsFirstGroup)
{
    read("showpic a 0 10 0.5 0.5 1 1 1\n"
         "addpic b 0 10 0.1 0.2 0.3 0.4 0.5 1 1 1 1 -1.0\n"
         "addpic c 0 10 0.1 0.2 0.3 0.4 0.5 1 1 1 1 0.25\n");
    const auto layers = eventsOf<PictureLayerEvent>(test.demo.pictureLayers);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0]->additive, 0);
    EXPECT_EQ(layers[0]->to.width, 1.0);
    EXPECT_EQ(layers[0]->to.opacity, 1.0);
    EXPECT_EQ(layers[1]->additive, 1);
    EXPECT_EQ(layers[1]->to.centreX, 0.1) << "a tenth value of exactly -1 means no second group";
    EXPECT_EQ(layers[1]->to.opacity, 0.5);
    EXPECT_EQ(layers[2]->to.centreX, 1.0);
    // Layer c differs from b only in its tenth value: 0.25 is an ordinary opacity, so its second
    // group counts and the layer ends at centre 1.
    EXPECT_EQ(layers[2]->to.opacity, 0.25);
}

// The quote decides how the first field is taken. Quoted words are the text itself, with literal
// 1; a bare word is stored as a name, with literal 0.
TEST_F(TimelinePassTest, ShowtextTakesQuotedWordsOrTheNameOfALoadedText)
{
    read("showtext \"hello, small world\" font 10 20 0.1 0.2 0.05 1\n"
         "showtext credits font 0 5 0 0 0.1 0 1 1 0.1 1\n"
         "showtext \"no closing quote font 1 2 3\n"
         "playscene a 0 1\n");
    const auto texts = eventsOf<TextEvent>(test.demo.showTexts);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_STREQ(texts[0]->text, "hello, small world");
    EXPECT_EQ(texts[0]->literal, 1);
    EXPECT_STREQ(texts[0]->keymapName, "font");
    EXPECT_EQ(texts[0]->start, 10);
    EXPECT_EQ(texts[0]->end, 20);
    EXPECT_EQ(texts[0]->to.topY, 0.2) << "constant text";
    EXPECT_STREQ(texts[1]->text, "credits");
    EXPECT_EQ(texts[1]->literal, 0);
    // Text has groups of four values, so the fifth number after the ticks is the left edge at the
    // end.
    EXPECT_EQ(texts[1]->to.leftX, 1.0);
    // With no closing quote the text runs to the end of its line and takes in the font and ticks,
    // but it must not swallow the line after it.
    EXPECT_STREQ(texts[2]->text, "no closing quote font 1 2 3");
    EXPECT_EQ(texts[2]->literal, 1);
    ASSERT_EQ(playScenes().size(), 1u) << "the next line is still read as a command";
}

// The name starts after the spaces that follow the tick and runs to the line end, so spaces inside
// it and after it are kept. The base applies here too: 100 + 1200 = 1300.
TEST_F(TimelinePassTest, SwitchmusicTakesTheRestOfTheLineAsItsFileName)
{
    read("timeadd 100\nswitchmusic 1200   data\\second part.mp3 \nswitchmusic 5 data\\last.mp3");
    const auto switches = eventsOf<SwitchMusicEvent>(test.demo.switchMusics);
    ASSERT_EQ(switches.size(), 1u) << "a line that the text ends in is not kept";
    EXPECT_EQ(switches[0]->start, 1300);
    EXPECT_STREQ(switches[0]->fileName, "data\\second part.mp3 ");
    EXPECT_FALSE(switches[0]->applied);
}

// Both commands set a single tick in the demo instead of adding to a list, and both are moved by
// the base: 30 + 10 = 40 and 30 + 500 = 530.
TEST_F(TimelinePassTest, PlaymusicAndExitAreTicksOfTheDemo)
{
    read("timeadd 30\nplaymusic 10\nexit 500\n");
    EXPECT_EQ(test.demo.playMusicTick, 40);
    EXPECT_EQ(test.demo.exitTick, 530);

    TestDemo without;
    const std::string script = crlf("exit\nplaymusic\n");
    runTimelinePass(without.demo, script);
    EXPECT_EQ(without.demo.exitTick, -1) << "an exit without its tick is ignored";
    EXPECT_EQ(without.demo.playMusicTick, -1);
}

// The whole first word has to match, so putting // in front of playscene is enough to disable the
// line. A loadscene line adds no playscene event either.
TEST_F(TimelinePassTest, CommandWordsMatchInAnyCaseAndOtherWordsAreSkipped)
{
    read("PLAYSCENE a 1 1\n//playscene b 2 1\nloadscene c data\\c.lws\nPlayScene d 3 1\nstray words 4\n");
    const auto events = playScenes();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_STREQ(events[0]->sceneName, "a");
    EXPECT_STREQ(events[1]->sceneName, "d");
}

// The cut is silent, and the rest of the long word is passed over as well; otherwise its remaining
// letters would be read as the start tick and 10 would be lost.
TEST_F(TimelinePassTest, LongNamesAreCutAt255Characters)
{
    read("playscene " + std::string(400, 'n') + " 10 0.5\n");
    const auto events = playScenes();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::string(events[0]->sceneName), std::string(255, 'n'));
    EXPECT_EQ(events[0]->start, 10);
    EXPECT_EQ(events[0]->speed, 0.5);
}

// The three ticks add up to 6442450941, which does not fit. The result is held at the largest
// 32-bit value, whereas wrapping round would give 2147483645.
TEST_F(TimelinePassTest, TicksStayWithin32Bits)
{
    read("timeadd 2147483647\ntimeadd 2147483647\nplayscene a 2147483647 1\n");
    EXPECT_EQ(playScenes().at(0)->start, 2147483647);
}

// These numbers pin down the built-in script as it stands, so a deliberate change to that script
// has to be matched here.
TEST(BuiltinScriptTest, TheTimelineOfTheShow)
{
    TestDemo test;
    Demo& demo = test.demo;
    runTimelinePass(demo, builtinScript);
    EXPECT_EQ(demo.exitTick, 14100);
    EXPECT_EQ(demo.playMusicTick, 0);
    EXPECT_EQ(demo.playScenes.count, 13);
    EXPECT_EQ(demo.crossfades.count, 2);
    EXPECT_EQ(demo.renderInPictures.count, 3);
    EXPECT_EQ(demo.pictureLayers.count, 7);
    EXPECT_EQ(demo.rotatePictures.count, 1);
    EXPECT_EQ(demo.fades.count, 20);
    EXPECT_EQ(demo.sceneSettings.count, 5);
    EXPECT_EQ(demo.rotTextures.count, 1);
    EXPECT_EQ(demo.switchKeys.count, 0);
    EXPECT_EQ(demo.showTexts.count, 0);
    EXPECT_EQ(demo.switchMusics.count, 0);

    // The opening lasts 1240 ticks; the last playscene (the closing) starts at 12850, and the
    // final fade to black takes the last 300 ticks.
    const auto scenes = eventsOf<PlaySceneEvent>(demo.playScenes);
    EXPECT_EQ(scenes[2]->start, 1240);
    EXPECT_EQ(scenes.back()->start, 12850);
    const auto fades = eventsOf<FadeEvent>(demo.fades);
    EXPECT_EQ(fades.back()->direction, FadeTo);
    EXPECT_EQ(fades.back()->color, 0u);
    EXPECT_EQ(fades.back()->start, 13800);
    // The last fade ends on the exit tick, 14100, so the screen is fully black when the show ends.
    EXPECT_EQ(fades.back()->end, 14100);
}

TEST(BuiltinScriptTest, EveryLineEndsWithCrLf)
{
    const std::string text = builtinScript;
    // This must stop the test on an empty text: size() - 2 would wrap round to a huge position and
    // substr would throw.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_EQ(text[i - 1], '\r') << "at " << i;
        }
        if (text[i] == '\r') {
            // If a CR were the last character, index i + 1 would equal size(). std::string defines
            // that element as a null character, so the check fails without reading past the end.
            EXPECT_EQ(text[i + 1], '\n') << "at " << i;
        }
    }
}

}  // namespace
