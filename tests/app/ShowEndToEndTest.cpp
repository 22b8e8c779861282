// The whole show with the content maker's files: the built-in script loads them, the player runs
// to the script's exit, and a capture of the whole show shows a picture at every moment except the
// script's own black and white ones. The content is made once per suite into a temporary folder,
// with the music cut short (the stream still has to be a valid MP3 for the loading pass).

#include "app/DeviceSetup.h"
#include "platform/audio/Audio.h"
#include "platform/gfx/gl/GlAdapter.h"
#include "timeline/BuiltinScript.h"
#include "timeline/Demo.h"
#include "timeline/ObservedLoadCommands.h"
#include "timeline/LoadingPass.h"
#include "music/MusicPlayer.h"
#include "tools/ToolTestSupport.h"
#include "tools/capture/Capture.h"
#include "tools/capture/ContactSheet.h"
#include "tools/check/Checker.h"
#include "tools/showmaker/Generate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using tooltest::InFolder;
using tooltest::TempFolder;

constexpr int ExitTick = 14100;

// The show's own loading commands, counting the script commands that succeed.
class CountingCommands final : public ObservedLoadCommands {
public:
    int carriedOut = 0;

private:
    void commandDone(bool ok) override { carriedOut += ok ? 1 : 0; }
};

// The moments the script means to show one flat colour, at the ticks of the whole show. A frame in
// one of these may be empty; anywhere else it must show something.
struct FlatMoment {
    int from, to;       // ticks, to exclusive
    const char* why;
};
constexpr FlatMoment flatMoments[] = {
    {0, 220, "the opening fades in from black"},
    {1160, 1240 + 40, "the opening's white flash, the cut to black, section 1 fades in from black"},
    {1880, 1880 + 40, "section 2 fades in from black"},
    {2520, 2520 + 30, "section 3 fades in from white"},
    {3160, 3160 + 40, "section 4 fades in from black"},
    {3800, 3800 + 80, "section 5 fades in from black"},
    {9600, 9650 + 60, "section 5 fades to white, section 6 fades in from white"},
    {10290, 10290 + 40, "section 7 fades in from black"},
    {11570, 11570 + 40, "section 9 fades in from black"},
    {12210, 12210 + 40, "section 10 fades in from black"},
    {12810, 12850 + 100, "section 10 fades to black, the closing fades in from black"},
    {13800, ExitTick, "the final fade to black"},
};

const FlatMoment* flatMomentAt(double tick)
{
    for (const FlatMoment& moment : flatMoments)
        if (tick >= moment.from && tick < moment.to)
            return &moment;
    return nullptr;
}

// Whether a rectangle of an image is one colour: no channel varies by more than a few steps.
bool isFlat(const FrameImage& image, int left, int top, int width, int height)
{
    uint8_t low[3] = {255, 255, 255};
    uint8_t high[3] = {0, 0, 0};
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], image.pixel(x, y)[c]);
                high[c] = std::max(high[c], image.pixel(x, y)[c]);
            }
    for (int c = 0; c < 3; ++c)
        if (high[c] - low[c] > 6)
            return false;
    return true;
}

// Builds a contact sheet of the capture and notes every frame that is one flat colour.
class SheetAndFlatFrames final : public FrameSink {
public:
    explicit SheetAndFlatFrames(int32_t every) : every_(every) {}

    bool start(const CaptureRange& range, std::string*) override
    {
        from_ = range.from;
        to_ = range.to;
        return true;
    }
    bool take(int64_t, double tick, const FrameImage& image, const int16_t*, int, std::string*) override
    {
        if (!sheet)
            sheet = std::make_unique<ContactSheet>(from_, to_, every_, image.width, image.height);
        sheet->addFrame(image, tick);
        if (isFlat(image, 0, 0, image.width, image.height))
            flatTicks.push_back(tick);
        ++frames;
        return true;
    }
    bool finish(std::string*) override { return true; }

    std::unique_ptr<ContactSheet> sheet;
    std::vector<double> flatTicks;
    int64_t frames = 0;

private:
    int32_t every_;
    int32_t from_ = 0;
    int32_t to_ = 0;
};

class ShowEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempFolder;
        showmaker::GenerateOptions options;
        options.musicTicks = 40;    // two seconds of music are enough to load
        result_ = new showmaker::GenerateResult(showmaker::generateContent((folder_->path() / "data").string(), options));
    }
    static void TearDownTestSuite()
    {
        delete result_;
        delete folder_;
    }
    void SetUp() override { ASSERT_TRUE(result_->ok) << result_->error; }

    static std::filesystem::path root() { return folder_->path(); }

    static TempFolder* folder_;
    static showmaker::GenerateResult* result_;
};

TempFolder* ShowEndToEnd::folder_ = nullptr;
showmaker::GenerateResult* ShowEndToEnd::result_ = nullptr;

TEST_F(ShowEndToEnd, TheBuiltInScriptLoadsEveryFileTheContentMakerWrote)
{
    InFolder inside(root());
    audio::setManualOutput(true);
    Graphics graphics;
    Settings settings;
    settings.width = 160;
    settings.height = 120;
    std::string why;
    ASSERT_FALSE(gfx::failed(createGraphics(graphics, gfx::createGlAdapter(), nullptr, settings, &why))) << why;

    Demo demo;
    demo.device = graphics.device;
    demo.screenWidth = settings.width;
    demo.screenHeight = settings.height;
    demo.primaryBatch = &graphics.primaryBatch;
    demo.lineBatch = &graphics.lineBatch;
    demo.depthFormat = graphics.depthFormat;
    CountingCommands commands;
    LoadReport report;
    EXPECT_TRUE(runLoadingDriver(demo, commands, builtinScript, report)) << report.failure.reason;
    EXPECT_FALSE(report.lineLimit);

    // Seven scenes, three pictures with their masks, the music, three render-target pictures.
    EXPECT_EQ(commands.carriedOut, 17);
    EXPECT_NEAR(demo.loadingProgress, 1.0 - std::pow(0.9, 17), 1e-9) << "about 0.83";
    EXPECT_EQ(demo.exitTick, ExitTick);
    EXPECT_NE(demo.music, nullptr);

    releaseLoadedShow(demo);
    audio::freeLibrary();
    audio::setManualOutput(false);
    releaseGraphics(graphics);
}

TEST_F(ShowEndToEnd, TheBuiltInShowChecksClean)
{
    CheckOptions options;
    options.folder = root().string();
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(runCheck(options, out), 0);
    std::rewind(out);
    char line[1024] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    EXPECT_STREQ(line, "no problems found\n");
    std::fclose(out);
}

TEST_F(ShowEndToEnd, ThePlayerStartedNearTheEndExitsWithStatusOneAtTheExitTickAndSaysNothing)
{
    // 100 ticks before the exit: five seconds of show after loading. The time limit only keeps a
    // hung player from hanging the test. It runs as on a server: no display, no desktop session
    // and no video driver named, so that SDL looks for one itself, and no library may speak.
    const std::string errors = (root() / "stderr.txt").string();
    const std::string command = "cd '" + root().string() +
                                "' && env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "
                                "timeout 120 '" SARVELIN_PLAYER
                                "' x 160 120 32 window 14000 > /dev/null 2> '" + errors + "'";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "124 means the player did not end within the limit";
    EXPECT_EQ(tooltest::readFile(errors), "");
    EXPECT_GE(seconds, 4.5) << "the player ended before it had played the last 100 ticks";
}

TEST_F(ShowEndToEnd, EveryFrameOfTheWholeShowShowsAPictureOutsideTheScriptsFlatMoments)
{
    // A tiny capture at one frame a second (one frame every 20 ticks) keeps the run short.
    constexpr int32_t Every = 200;
    CaptureOptions options;
    options.width = 64;
    options.height = 48;
    options.fps = 1;
    options.progress = false;
    SheetAndFlatFrames sink(Every);
    {
        InFolder inside(root());
        ASSERT_EQ(runCapture(options, {&sink}), 0);
    }
    ASSERT_EQ(sink.frames, ExitTick / 20);

    for (double tick : sink.flatTicks)
        EXPECT_NE(flatMomentAt(tick), nullptr) << "the frame at tick " << tick << " is one flat colour";

    // The contact sheet: every tile outside the flat moments shows something.
    ASSERT_NE(sink.sheet, nullptr);
    const SheetLayout& layout = sink.sheet->layout();
    const int64_t tiles = sheetTileCount(0, ExitTick, Every);
    ASSERT_EQ(tiles, ExitTick / Every + 1);
    int flatTiles = 0;
    for (int64_t i = 0; i < tiles; ++i) {
        const int column = static_cast<int>(i % layout.columns);
        const int row = static_cast<int>(i / layout.columns);
        const int tick = static_cast<int>(i) * Every;
        const bool flat = isFlat(sink.sheet->image(), column * layout.tileWidth,
                                 row * (layout.tileHeight + layout.labelHeight), layout.tileWidth, layout.tileHeight);
        flatTiles += flat ? 1 : 0;
        if (flat) {
            EXPECT_NE(flatMomentAt(tick), nullptr) << "the tile of tick " << tick << " is empty";
        }
    }
    EXPECT_GE(flatTiles, 1) << "the show opens black";
}

} // namespace
