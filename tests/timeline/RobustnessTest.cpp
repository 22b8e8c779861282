// Any script text, even random bytes or a script cut off anywhere, goes through both passes and
// the sequencer's decisions without a crash or an endless loop.

#include "TimelineTestSupport.h"

#include "timeline/BuiltinScript.h"
#include "timeline/FramePlan.h"
#include "timeline/LoadCommands.h"
#include "timeline/LoadingPass.h"
#include "timeline/TimelinePass.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Accepts every loading command and counts it. The comma expression raises the count first and
// then yields true as the result. Nothing is added to the demo, so the events of a script can find
// only the scenes and pictures that runEverything() puts there beforehand.
class AcceptingCommands : public LoadCommands {
public:
    bool loadScene(Demo&, const char*, const char*, std::string&) override { return ++count, true; }
    bool loadKeys(Demo&, const char*, const char*, std::string&) override { return ++count, true; }
    bool loadPic(Demo&, const char*, const char*, std::string&) override { return ++count, true; }
    bool loadPict(Demo&, const char*, uint32_t, const char*, std::string&) override { return ++count, true; }
    bool loadPica(Demo&, const char*, const char*, std::string&) override { return ++count, true; }
    bool loadAlpha(Demo&, const char*, const char*, std::string&) override { return ++count, true; }
    bool loadText(Demo&, const char*, const char*, std::string&) override { return ++count, true; }
    bool loadKeymap(Demo&, const char*, const char*, std::string&) override { return ++count, true; }
    bool setFont(Demo&, const char*, const char*, std::string&) override { return ++count, true; }
    bool createPic(Demo&, const char*, std::string&) override { return ++count, true; }
    bool loadMod(Demo&, const char*, std::string&) override { return ++count, true; }
    bool loadStream(Demo&, const char*, std::string&) override { return ++count, true; }
    void createLoadingFont(Demo&) override {}
    void drawLoadingText(Demo&, float, float, uint32_t, const char*) override {}
    bool setUpCrossfader(Demo&, std::string&) override { return true; }
    void setUpFader(Demo&) override {}
    void touchPicture(Demo&, Picture&) override {}
    int count = 0;
};

// Runs both passes over the script and plans a few frames of what came out. Returns how many
// events and loading commands the script made, so that a test can see it was not all noise.
int runEverything(const std::string& script)
{
    TestDemo test;
    // These four names are also among the pieces of randomScript(), so that random events can find
    // a scene or a picture and get past the check for missing resources.
    test.addScene("a");
    test.addScene("tunnel");
    test.addPicture("view1");
    test.addPicture("pic");
    AcceptingCommands commands;
    LoadReport report;
    // The result is ignored on purpose: a broken script may well fail to load, and the frames are
    // then planned from whatever the demo holds by that time.
    runLoadingDriver(test.demo, commands, script, report);
    FramePlan plan;
    // The times reach from before the show to 2147483647, the largest 32-bit tick, with a fraction
    // among them. One plan serves all of them, so what an earlier frame left in it is put to the
    // test too.
    for (double t : {-5.0, 0.0, 3.5, 100.0, 1240.0, 5000.0, 2147483647.0})
        planFrame(test.demo, t, plan);
    const Demo& demo = test.demo;
    return commands.count + demo.playScenes.count + demo.crossfades.count + demo.renderInPictures.count +
           demo.pictureLayers.count + demo.showTexts.count + demo.fades.count + demo.sceneSettings.count +
           demo.rotTextures.count + demo.switchKeys.count + demo.switchMusics.count + demo.rotatePictures.count;
}

// About one draw in four adds a raw byte and the others add a piece with a blank after it. The
// length is a lower bound, since the last piece may run past it.
std::string randomScript(std::mt19937& random, size_t length)
{
    // Besides command words and names the pieces hold awkward values: a lone quote, bare CR and
    // LF, a number too large for 32 bits, a hexadecimal prefix without digits, and a word of 300
    // letters that is longer than a script field.
    static const std::string pieces[] = {
        "playscene", "crossfade", "renderinpic", "switchkeys", "playmusic", "showpic", "addpic", "showtext",
        "rotatepic", "fadeto", "fadefrom", "hidetranspinfog", "flaresize", "slowflares", "rottexture",
        "switchmusic", "exit", "timeadd", "repeat", "endrepeat", "loadscene", "loadpic", "loadpict", "loadalpha",
        "setfont", "createpic", "loadstream", "a", "tunnel", "view1", "pic", "\"", "\r\n", "\r", "\n", " ", "\t",
        "0", "-1", "100", "99999999999", "0.5", "-1.0", "1e308", "ffffff", "0x", "//", std::string(300, 'x'),
    };
    std::string script;
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    while (script.size() < length) {
        if (kind(random) == 0)
            script += static_cast<char>(byte(random));
        else
            script += pieces[piece(random)] + " ";
    }
    return script;
}

TEST(RobustnessTest, EveryCutOfTheBuiltinScriptRunsThrough)
{
    const std::string script = builtinScript;
    // Steps of seven characters put the cuts at changing places within lines and words, starting
    // from the empty script, while keeping the number of runs down.
    for (size_t length = 0; length <= script.size(); length += 7)
        runEverything(script.substr(0, length));
}

TEST(RobustnessTest, RandomScriptsRunThrough)
{
    // A fixed seed gives the generator the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 random(20261215);
    int made = 0;
    // The lengths grow from 50 to 50 + 299 x 7 = 2143 characters.
    for (int i = 0; i < 300; ++i)
        made += runEverything(randomScript(random, 50 + i * 7));
    EXPECT_GT(made, 300) << "the random scripts should make events and loading commands";
}

TEST(RobustnessTest, RandomBytesRunThrough)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    // Pure bytes seldom form a command, so nothing is counted here; the test passes by coming to
    // its end.
    for (int i = 0; i < 100; ++i) {
        std::string script(500, ' ');
        for (char& c : script)
            c = static_cast<char>(byte(random));
        runEverything(script);
    }
}

}  // namespace
