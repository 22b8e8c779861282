// Exact seeks and reloads on a short show made by the test: a textured panel that moves, two
// lights with lens flares that fade slowly (the panel hides the right one from about tick 77 to the
// key switch at 80, so it fades out and back in, and the left one until about tick 43; the
// frames that decide their fades differ), a flare-size setting, a texture turn, a key switch to another
// motion and a music switch between two WAV streams. Every frame the preview shows after a sequence of seeks
// must equal the frame a capture from tick 0 draws at that tick, and the music must stand where
// playing from the start puts it.

#include "chart/ChartLayout.h"
#include "lightwave/LwobWriter.h"
#include "lightwave/LwsWriter.h"
#include "media/FramePng.h"
#include "music/MusicPlayer.h"
#include "platform/audio/Audio.h"
#include "timeline/Demo.h"
#include "tools/ToolTestSupport.h"
#include "tools/capture/Capture.h"
#include "tools/preview/Preview.h"
#include "tools/showmaker/Image.h"
#include "tools/showmaker/Shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

using tooltest::InFolder;
using tooltest::TempFolder;

// The size must match the 160x120 given to the preview binary further down, as its shots are
// compared byte for byte with frames captured at this size.
constexpr int Width = 160;
constexpr int Height = 120;
// Ticks run at 20 a second, so 60 frames a second make three captured frames a tick.
constexpr int Fps = 60;
// The tick of the switchmusic line in the script below; the two must change together.
constexpr int SwitchTick = 100;

const char* const script = "loadscene room data\\room.lws\n"
                           "loadkeys roomkeys data\\roomkeys.lws\n"
                           "loadstream data\\first.wav\n"
                           "playmusic 0\n"
                           "playscene room 0 0.5\n"
                           "slowflares room 10 1\n"
                           "flaresize room 40 2\n"
                           "rottexture room Wall 20 60 0 0 6\n"
                           "switchkeys roomkeys 80\n"
                           "switchmusic 100 data\\second.wav\n"
                           "exit 140\n";

lightwave::Key keyAt(double frame, showmaker::Vec3 position)
{
    lightwave::Key key;
    key.frame = frame;
    key.position = position;
    return key;
}

// The room: the panel moving along one line, two flaring lights on either side, the camera in
// front, fog for the flares' alpha.
std::string roomScene(showmaker::Vec3 from, showmaker::Vec3 to)
{
    lightwave::Scene scene;
    scene.lastFrame = 60;
    // Two keys, at frames 0 and 60, carry the panel along its line. The scene and its second
    // motion differ only in the end points passed in, so after the key switch everything but the
    // panel's path stays the same.
    scene.objects.push_back({"data\\panel.lwo", {keyAt(0, from), keyAt(60, to)}});
    lightwave::LightItem light;
    light.motion = {keyAt(0, {1.8, 1.2, 2.0})};
    light.flare = 0.15;
    scene.lights.push_back(light);
    // The same light is pushed twice with only its motion changed, so both flares have equal
    // strength and sit mirrored at x 1.8 and -1.8.
    light.motion = {keyAt(0, {-1.8, 1.2, 2.0})};
    scene.lights.push_back(light);
    scene.camera = {keyAt(0, {0.0, 0.0, -5.0})};
    scene.fogDistance = 40.0;
    scene.fogColor = {20, 30, 60};
    return lightwave::writeLws(scene);
}

// Writes the images, the panel object, the two motions, the two streams and the script into the
// folder. The scripts and scenes name these files by paths relative to that folder, so whatever
// loads them has to run inside it.
void makeContent(const TempFolder& folder)
{
    std::filesystem::create_directories(folder.path() / "data");
    // A checkerboard of eight by eight squares, so that a turn of the texture changes the picture.
    // At u 0.2 and v 0.05 the squares are 1 and 0, the sum is odd and the colour is yellow; at 0.2
    // and 0.2 the sum is 2 and it is blue.
    showmaker::Image wall(64, 64);
    wall.shade([](float u, float v) {
        return ((static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2) ? showmaker::Color{0.9f, 0.8f, 0.2f}
                                                                         : showmaker::Color{0.1f, 0.3f, 0.8f};
    });
    ASSERT_TRUE(showmaker::writeJpeg(wall, folder.file("data/wall.jpg")));
    showmaker::Image lens(32, 32);
    lens.shade([](float u, float v) {
        // Brightness falls evenly from 1 in the middle to 0 at a distance of 0.5: at 0.25 it is
        // 0.5. The corners lie further out and are held at 0, where the formula would turn
        // negative.
        const float d = std::hypot(u - 0.5f, v - 0.5f);
        return showmaker::grey(d < 0.5f ? 1.0f - 2.0f * d : 0.0f);
    });
    ASSERT_TRUE(showmaker::writeJpeg(lens, folder.file("data/lens.jpg")));

    lightwave::Surface surface;
    surface.name = "Wall";
    surface.texture.projection = lightwave::Projection::Planar;
    surface.texture.image = "data\\wall.jpg";
    surface.texture.size = {2.0, 2.0, 1.0};
    tooltest::writeFile(folder.file("data/panel.lwo"),
                        lightwave::writeLwob(showmaker::meshObject(showmaker::panel(2.0, 2.0), surface)));
    tooltest::writeFile(folder.file("data/room.lws"), roomScene({-1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}));
    // The second motion runs along y instead of x, so the panel visibly jumps at the key switch
    // and uncovers the light it was hiding.
    tooltest::writeFile(folder.file("data/roomkeys.lws"), roomScene({0.0, -1.0, 0.0}, {0.0, 1.0, 0.0}));

    // A sawtooth that depends on the sample index alone. With a period of 400 it climbs from -4000
    // to 3980, with 150 only to -1020, so the two streams have different content and all values
    // fit 16 bits.
    const auto tone = [](int period) {
        return [period](int i, int) { return static_cast<int16_t>((i % period) * 20 - 4000); };
    };
    tooltest::writeFile(folder.file("data/first.wav"), tooltest::wavFile(10 * 44100, tone(400)));
    tooltest::writeFile(folder.file("data/second.wav"), tooltest::wavFile(10 * 44100, tone(150)));
    tooltest::writeFile(folder.file("show.txt"), script);
}

// Keeps the frames of a capture.
class FrameKeeper final : public FrameSink {
public:
    bool start(const CaptureRange&, std::string*) override { return true; }
    bool take(int64_t, double, const FrameImage& image, const int16_t*, int, std::string*) override
    {
        frames.push_back(image.rgb);
        return true;
    }
    bool finish(std::string*) override { return true; }

    std::vector<std::vector<uint8_t>> frames;
};

// The options shared by all captures here. Tests that capture only a range change from and to, and
// swap the sheet for another output.
CaptureOptions captureOptions(const std::string& scriptFile)
{
    CaptureOptions options;
    options.width = Width;
    options.height = Height;
    options.fps = Fps;
    options.scriptFile = scriptFile;
    options.progress = false;
    options.sheetFile = "sheet.png";       // the capture needs an output; the frames are kept
    return options;
}

// The content and the reference capture from tick 0 are made once for the whole suite, as they
// serve every test. Each test then gets a new preview of the same show in the same folder. Because
// the folder is shared, a test that changes the script, the scene or the bookmarks has to put them
// back.
class PreviewSeek : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        makeContent(*folder);
        // The capture reads show.txt by a relative path, so the folder must be entered first. It
        // is left again when this function returns, and each test enters it anew.
        InFolder inside(folder->path());
        FrameKeeper keeper;
        ASSERT_EQ(runCapture(captureOptions("show.txt"), {&keeper}), 0);
        // Set only once the capture has succeeded. After a failure the pointer stays null, which
        // SetUp checks, so no test compares against missing frames.
        captured = new std::vector<std::vector<uint8_t>>(std::move(keeper.frames));
    }
    static void TearDownTestSuite()
    {
        delete captured;
        delete folder;
    }

    void SetUp() override
    {
        ASSERT_NE(captured, nullptr);
        // Entered before the preview opens, since the script name is relative, and left only after
        // the preview is gone.
        inside = std::make_unique<InFolder>(folder->path());
        // The music advances only when rendered, so its position after a seek stays readable.
        audio::setManualOutput(true);
        PreviewOptions options;
        options.scriptFile = "show.txt";
        open(options);
    }
    // Opens and starts a preview of these options at the test size in place of the current one.
    void open(PreviewOptions options)
    {
        preview.reset();
        options.width = Width;
        options.height = Height;
        std::string error;
        preview = Preview::open(options, &error);
        ASSERT_NE(preview, nullptr) << error;
        ASSERT_TRUE(preview->start(&error)) << error;
    }
    void TearDown() override
    {
        // The reverse of SetUp: the preview goes first, while manual output and the folder it was
        // opened in still hold.
        preview.reset();
        audio::setManualOutput(false);
        inside.reset();
    }

    // Reads the frame at the preview's present tick. It uses EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    std::vector<uint8_t> frame()
    {
        FrameImage image;
        EXPECT_TRUE(preview->readFrame(image));
        return image.rgb;
    }
    // Whole ticks only: tick 70 is frame 70 * 60 / 20 = 210. A tick beyond the capture throws
    // instead of reading past the end.
    static const std::vector<uint8_t>& capturedAt(int tick) { return captured->at(static_cast<size_t>(tick * Fps / 20)); }

    // Plain pointers, so that the suite's teardown decides when the folder and frames go, not the
    // end of the program.
    static TempFolder* folder;
    static std::vector<std::vector<uint8_t>>* captured;
    std::unique_ptr<InFolder> inside;
    std::unique_ptr<Preview> preview;
};

TempFolder* PreviewSeek::folder = nullptr;
std::vector<std::vector<uint8_t>>* PreviewSeek::captured = nullptr;

TEST_F(PreviewSeek, EverySequenceOfSeeksShowsTheFramePlayingFromTheStartDraws)
{
    // The cases share one preview, so each starts from where the one before ended: "forward past
    // the key switch" begins at 70, goes back to 30 and then on to 90. Ticks 79 and 84 lie inside
    // a fade, where the picture depends on earlier frames and not on the tick alone. Seeking twice
    // to 84 must not carry the fade further.
    const struct {
        const char* name;
        std::vector<double> seeks;  // the last is where the frame is taken
    } cases[] = {
        {"forward from the start", {70}},
        {"forward past the key switch", {30, 90}},
        {"backward across the key switch", {120, 70}},
        {"backward across the flare setting", {90, 30}},
        {"backward into the texture turn", {130, 45}},
        {"forward out of the texture turn", {45, 65}},
        {"backward across the music switch", {125, 95}},
        {"to the start and back", {110, 0, 110}},
        {"between ticks", {77.0 + 1.0 / 3.0}},
        {"into the flare's fade out", {79}},
        {"into the flare's fade in", {84}},
        {"twice to a tick in the fade", {84, 84}},
        {"back into the fade", {130, 84}},
    };
    for (const auto& c : cases) {
        for (double tick : c.seeks)
            preview->seek(tick);
        const double last = c.seeks.back();
        // Rounding, not truncating, finds the frame of a tick between whole ones: 77 1/3 times 3
        // may come out just under 232 and would otherwise pick frame 231.
        const size_t index = static_cast<size_t>(std::lround(last * Fps / 20));
        EXPECT_TRUE(frame() == captured->at(index)) << c.name << ": the frame at tick " << last;
    }
}

// Guards the seek test against passing for nothing: if the flare setting at 40 or the key switch
// at 80 left the picture unchanged, seeks that missed them would go unnoticed. The last check
// seeks twice to 70 and wants the same frame.
TEST_F(PreviewSeek, TheFeaturesOfTheShowChangeTheFramesSeeksAreCheckedOn)
{
    EXPECT_NE(capturedAt(39), capturedAt(41)) << "the flare grows at its setting";
    EXPECT_NE(capturedAt(79), capturedAt(81)) << "the panel takes the other motion at the key switch";
    preview->seek(70);
    const std::vector<uint8_t> afterTurn = frame();
    preview->seek(70);
    EXPECT_EQ(frame(), afterTurn);
}

TEST_F(PreviewSeek, ACaptureFromATickDrawsWhatACaptureFromTheStartDrawsThere)
{
    // The ticks fall in the texture turn, in the flare's fade out and fade in, after the key
    // switch and after the music switch. A capture that simply started at 79 or 84, without the
    // frames before, would get the fade wrong.
    for (int from : {45, 79, 84, 90, 125}) {
        CaptureOptions late = captureOptions("show.txt");
        late.from = from;
        late.to = from + 1;
        // A directory of frames replaces the sheet as the output; the comparison itself uses only
        // the frames the keeper took.
        late.sheetFile.clear();
        late.framesDir = "late-frames";
        FrameKeeper keeper;
        ASSERT_EQ(runCapture(late, {&keeper}), 0);
        // The first frame kept is the one at the tick the range starts from, so its index is 0
        // here but three times the tick in the reference.
        EXPECT_TRUE(keeper.frames.front() == capturedAt(from)) << "from tick " << from;
    }
}

// Parts 2 and 3 of a run from tick 70 to 90 start at ticks 76.67 and 83.33, as the flare fades out
// and back in.
TEST_F(PreviewSeek, APartStartsWithTheFrameTheWholeCaptureDrawsThere)
{
    for (int part : {2, 3}) {
        CaptureOptions split = captureOptions("show.txt");
        split.from = 70;
        split.to = 90;
        split.sheetFile.clear();
        split.videoFile = "part.mp4";     // a part writes a video, its sound and its manifest
        split.part = {part, 3, false};
        FrameKeeper keeper;
        ASSERT_EQ(runCapture(split, {&keeper}), 0);
        ASSERT_FALSE(keeper.frames.empty());
        // The 20 ticks make 60 frames, 20 to a part. Part 2 therefore starts at frame 210 + 20 =
        // 230 of the whole capture and part 3 at 250.
        EXPECT_TRUE(keeper.frames.front() == captured->at(70 * Fps / 20 + (part - 1) * 20)) << "part " << part;
    }
}

// Checks which stream plays and how far into it. The first starts at tick 0, so its position
// equals the tick; the second starts at the switch, so tick 120 is 20 ticks in. The order of the
// cases crosses the switch forward, backward and forward again.
TEST_F(PreviewSeek, TheMusicStandsWherePlayingFromTheStartPutsIt)
{
    const struct {
        double tick;
        const char* file;
        double ticksIn;
    } cases[] = {
        {60, "first.wav", 60},
        {120, "second.wav", 120 - SwitchTick},
        {30, "first.wav", 30},
        {SwitchTick + 5, "second.wav", 5},
    };
    for (const auto& c : cases) {
        preview->seek(c.tick);
        FrameImage image;
        ASSERT_TRUE(preview->readFrame(image));     // the frame at the tick, as the preview draws it
        const music::MusicPlayer* player = preview->demo().music;
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(std::filesystem::path(player->currentFile()).filename(), c.file) << "at tick " << c.tick;
        EXPECT_TRUE(player->playing()) << "at tick " << c.tick;
        // An exact comparison is possible because manual output keeps the stream from running on
        // between the seek and this line.
        EXPECT_EQ(audio::channelPosition(player->current()), static_cast<int64_t>(c.ticksIn * music::BytesPerTick))
            << "at tick " << c.tick;
    }
}

// A reload must keep the tick and show the new script there; one that fails must leave the loaded
// show as it was and say why.
TEST_F(PreviewSeek, AReloadShowsTheChangedScriptAndAFailedOneKeepsTheOldShow)
{
    preview->pause();
    preview->seek(50);
    const std::vector<uint8_t> before = frame();
    EXPECT_TRUE(before == capturedAt(50));

    std::string changed = script;
    // The added 20 starts the scene 20 frames later. At half a frame a tick, tick 50 showed scene
    // frame 25 and now shows 45.
    changed.replace(changed.find("playscene room 0 0.5"), 20, "playscene room 0 0.5 20");
    tooltest::writeFile("show.txt", changed);
    ASSERT_TRUE(preview->reload()) << preview->lastError();
    EXPECT_DOUBLE_EQ(preview->tick(), 50.0);
    const std::vector<uint8_t> after = frame();
    EXPECT_NE(after, before) << "the panel stands 20 frames further";
    // The suite's reference frames belong to the unchanged script, so the changed one needs its
    // own capture, of tick 50 only.
    CaptureOptions changedCapture = captureOptions("show.txt");
    changedCapture.from = 50;
    changedCapture.to = 51;
    changedCapture.sheetFile.clear();
    changedCapture.framesDir = "changed-frames";
    FrameKeeper keeper;
    ASSERT_EQ(runCapture(changedCapture, {&keeper}), 0);
    EXPECT_TRUE(after == keeper.frames.front());

    tooltest::writeFile("show.txt", "loadscene room data\\missing.lws\n" + changed);
    EXPECT_FALSE(preview->reload());
    EXPECT_EQ(preview->lastError().rfind("reload: show.txt:1: loadscene room: ", 0), 0u) << preview->lastError();
    EXPECT_TRUE(frame() == after) << "the show loaded before plays on";
    // The next tests open the same file, so the shared script is restored.
    tooltest::writeFile("show.txt", script);
}

// Runs the real program as a child process, which inherits the current folder and so finds the
// files by their short names. The seek back from 120 to 70 crosses the music and key switches, and
// the step of 20 to 90 crosses the key switch again.
TEST_F(PreviewSeek, TheBinaryCarriesOutItsActionsFile)
{
    tooltest::writeFile("actions.txt", "# seeks, then shots of the frames\n"
                                       "pause\n"
                                       "seek 120\n"
                                       "seek 70\n"
                                       "shot seventy.png\n"
                                       "step 20\n"
                                       "shot ninety.png\n"
                                       "quit\n");
    const std::string command = std::string(SARVELIN_PREVIEW) +
                                " --script show.txt --size 160x120 --actions actions.txt 2> preview-errors.txt";
    // The program's stderr goes to a file so that a failure can show it here.
    ASSERT_EQ(std::system(command.c_str()), 0) << tooltest::readFile("preview-errors.txt");
    for (const auto& [file, tick] : {std::pair{"seventy.png", 70}, std::pair{"ninety.png", 90}}) {
        FrameImage expected;
        expected.resize(Width, Height);
        expected.rgb = capturedAt(tick);
        std::string error;
        // The expected picture goes through a PNG writer too, so the files can be compared byte
        // for byte instead of being decoded.
        ASSERT_TRUE(writePng("expected.png", expected, &error)) << error;
        EXPECT_EQ(tooltest::readFile(file), tooltest::readFile("expected.png")) << file;
    }
}

// An actions file without quit ends the run at its end; a shot that cannot be written is one line
// on stderr and status 1 once the run is over, the shots after it still taken.
TEST_F(PreviewSeek, AShotThatCannotBeWrittenIsToldAndFailsTheRun)
{
    tooltest::writeFile("actions.txt", "pause\n"
                                       "shot missing-folder/z.png\n"
                                       "shot after.png\n");
    // A picture left by an earlier run would make the last check pass by itself. Removing a file
    // that is not there is no error.
    std::filesystem::remove("after.png");
    // A run that never ends is stopped by timeout, which answers 124.
    const std::string command = "timeout 120 " + std::string(SARVELIN_PREVIEW) +
                                " --script show.txt --size 160x120 --actions actions.txt 2> preview-errors.txt";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so it has to be taken apart. A run
    // killed by a signal fails here, and one stopped by timeout fails the next check with 124
    // instead of 1.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The whole of stderr is compared, so the message must appear once and nothing may come with
    // it.
    EXPECT_EQ(tooltest::readFile("preview-errors.txt"),
              "sarvelin-preview: cannot write missing-folder/z.png: No such file or directory\n");
    EXPECT_TRUE(std::filesystem::exists("after.png"));
}

}  // namespace

namespace {

// A preview of a scene file with no script, in place of the one SetUp opened. It plays one frame a
// tick and starts over at frame 60, so tick 70 shows frame 70 - 60 = 10. Tick 20 is checked to
// differ, as a panel standing still would pass too.
TEST_F(PreviewSeek, ASceneAloneLoopsAtItsLastFrameWithOneFrameATick)
{
    PreviewOptions options;
    options.sceneFile = "data/room.lws";
    ASSERT_NO_FATAL_FAILURE(open(options));
    preview->seek(10);
    const std::vector<uint8_t> tenth = frame();
    preview->seek(20);
    EXPECT_NE(frame(), tenth) << "the panel moves";
    preview->seek(70);
    EXPECT_EQ(frame(), tenth) << "frame 70 is frame 10 of a scene that ends at 60";
    // The scene is named after its file, room.lws.
    EXPECT_STREQ(preview->demo().plan.currentScene->name, "room");
}

// Calls the check for changes directly, so it does not depend on the watch option or on waiting.
// What changes is a scene the script loads, not the script itself: the files behind the show are
// watched as well.
TEST_F(PreviewSeek, WatchingReloadsWhenAFileOfTheShowChanges)
{
    preview->seek(50);
    const std::vector<uint8_t> before = frame();
    EXPECT_FALSE(preview->reloadIfChanged()) << "nothing has changed";

    // The other motion for the room: the panel stands elsewhere at the same tick.
    std::filesystem::copy_file("data/room.lws", "room-kept.lws");
    std::filesystem::copy_file("data/roomkeys.lws", "data/room.lws", std::filesystem::copy_options::overwrite_existing);
    // The time is pushed two seconds on so that the change is seen even where file times are
    // coarse and the copy would carry the same time as the old file.
    std::filesystem::last_write_time("data/room.lws",
                                     std::filesystem::last_write_time("data/room.lws") + std::chrono::seconds(2));
    EXPECT_TRUE(preview->reloadIfChanged());
    EXPECT_TRUE(preview->lastError().empty()) << preview->lastError();
    EXPECT_NE(frame(), before);
    // The original scene goes back, as later tests load it from the shared folder.
    std::filesystem::copy_file("room-kept.lws", "data/room.lws", std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

// The timeline strip, the loop range and the bookmarks on the same show.
namespace {

// The bookmarks file of the show, removed when the test ends: the folder is shared.
class BookmarksFileRemoved {
public:
    // A destructor runs even when an ASSERT leaves the test early. It also runs before TearDown,
    // while the test's folder is still the current one, so the relative name finds the file.
    ~BookmarksFileRemoved() { std::filesystem::remove("show.txt.bookmarks"); }
};

// Three clicks, of which only the last counts: the strip must be shown and the click must lie on
// it. After that the strip must not leak into the frames read for comparison unless it is asked
// for.
TEST_F(PreviewSeek, AClickOnTheStripSeeksExactlyToTheTickUnderIt)
{
    preview->pause();
    preview->seek(10);
    const TimelineStrip& strip = preview->strip();
    // The geometry and the view can be asked for while the strip is hidden, which lets the first
    // click aim at a place that would count if it were shown.
    const int y = strip.geometry().rowTop(ChartRow::Scenes) + 1;
    const int x = static_cast<int>(strip.view().xOf(83.0));

    preview->click(x, y);
    EXPECT_DOUBLE_EQ(preview->tick(), 10.0) << "the strip is hidden: a click does nothing";

    preview->showTimeline(true);
    preview->click(x, strip.geometry().top - 1);
    EXPECT_DOUBLE_EQ(preview->tick(), 10.0) << "a click above the strip does nothing";

    preview->click(x, y);
    // The x was cut to a whole pixel, so it may no longer stand at exactly 83. The expected tick
    // is worked out from that pixel, and the click must land on the nearest whole tick.
    const double expected = std::round(strip.tickAt(x));
    EXPECT_NEAR(expected, 83.0, 1.0);
    EXPECT_DOUBLE_EQ(preview->tick(), expected);
    EXPECT_TRUE(frame() == capturedAt(static_cast<int>(expected))) << "the frame at tick " << expected;

    // The strip is drawn over the shown frame only: the next frame read holds none of it.
    preview->showFrame();
    EXPECT_TRUE(frame() == capturedAt(static_cast<int>(expected)));
    FrameImage withStrip;
    ASSERT_TRUE(preview->readFrame(withStrip, true));
    // Rows are stored from the top with three bytes a pixel, so this is the offset of the strip's
    // first row: a strip from row 80 would begin at 80 * 160 * 3 = 38400.
    const size_t stripStart = static_cast<size_t>(strip.geometry().top) * Width * 3;
    const std::vector<uint8_t>& plain = capturedAt(static_cast<int>(expected));
    // Split at the strip's first row, the bytes before it must equal the plain frame, and those
    // after it must differ somewhere.
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(stripStart),
                           withStrip.rgb.begin()))
        << "above the strip, the show's frame";
    EXPECT_FALSE(std::equal(plain.begin() + static_cast<std::ptrdiff_t>(stripStart), plain.end(),
                            withStrip.rgb.begin() + static_cast<std::ptrdiff_t>(stripStart)))
        << "the strip in the shot asked with it";
}

// With the mouse on an event the answer is that event's line; with it elsewhere, the event that
// started last at the playhead.
TEST_F(PreviewSeek, HoveringAnEventNamesItsScriptLine)
{
    preview->showTimeline(true);
    const TimelineStrip& strip = preview->strip();
    // Only a move is sent, no button, two pixels below the row's top edge so that the point lies
    // inside the row.
    const auto hover = [&](ChartRow row, double tick) {
        preview->mouse({win::MouseAction::Move, win::MouseButton::None,
                        static_cast<int>(strip.view().xOf(tick)), strip.geometry().rowTop(row) + 2, 0});
    };
    hover(ChartRow::SceneChanges, 80.0);
    EXPECT_EQ(preview->eventPlace(), "show.txt:9") << "the key switch";
    hover(ChartRow::Music, SwitchTick);
    EXPECT_EQ(preview->eventPlace(), "show.txt:10") << "the music switch";
    // Off the strip, the event under the playhead.
    preview->mouse({win::MouseAction::Move, win::MouseButton::None, 0, 0, 0});
    // At tick 30 the music, the scene and the slow flares run since earlier ticks, the turn since
    // 20, and the flare size comes only at 40.
    preview->seek(30);
    EXPECT_EQ(preview->eventPlace(), "show.txt:8") << "the texture turn, which started last";
}

// The view is followed through the strip's own conversions: a zoom must keep the tick under the
// mouse in place, and a drag must carry that tick along with the mouse.
TEST_F(PreviewSeek, TheWheelZoomsAboutTheMouseAndARightDragPans)
{
    const TimelineStrip& strip = preview->strip();
    const int y = strip.geometry().rowTop(ChartRow::Scenes) + 1;
    const int x = static_cast<int>(strip.view().xOf(70.0));
    const double whole = strip.view().to - strip.view().from;
    const auto send = [&](win::MouseAction action, win::MouseButton button, int at, int wheel = 0) {
        preview->mouse({action, button, at, y, wheel});
    };
    // Sent while the strip is hidden, where the wheel must leave the view alone.
    send(win::MouseAction::Wheel, win::MouseButton::None, x, 2);
    EXPECT_DOUBLE_EQ(strip.view().to - strip.view().from, whole) << "the strip is hidden";

    preview->showTimeline(true);
    const double underMouse = strip.tickAt(x);
    send(win::MouseAction::Wheel, win::MouseButton::None, x, 2);
    // Each click inward leaves 0.8 of the span, so two leave 0.8 * 0.8 = 0.64: a view of 100 ticks
    // would shrink to 64.
    EXPECT_NEAR(strip.view().to - strip.view().from, whole * 0.64, 1e-9) << "two clicks in";
    EXPECT_NEAR(strip.tickAt(x), underMouse, 1e-9) << "the tick under the mouse stays";

    const double before = preview->tick();
    send(win::MouseAction::Down, win::MouseButton::Right, x);
    // The move carries no button, so the preview has to remember the right button from its press
    // to its release.
    send(win::MouseAction::Move, win::MouseButton::None, x + 10);
    send(win::MouseAction::Up, win::MouseButton::Right, x + 10);
    // The tick that was under x has to be ten pixels further right, where the mouse now is.
    EXPECT_NEAR(strip.tickAt(x + 10), underMouse, 1e-9) << "the chart follows the mouse";
    EXPECT_DOUBLE_EQ(preview->tick(), before) << "a pan does not seek";
}

// Plays three wraps of a range that holds the music switch and the second half of the loop in the
// other stream, so a wrap has to bring back the tick, the picture and the first stream together.
TEST_F(PreviewSeek, ALoopPlaysItsRangeAgainAndAgainWithTheMusicInStep)
{
    // Across the music switch at 100: each wrap goes back to the first stream.
    preview->loop(90, 110);
    preview->seek(90);
    int wraps = 0;
    double last = preview->tick();
    // The limit of 70 steps ends the test if the loop does not wrap: three rounds of the 20-tick
    // range need about 60.
    for (int step = 0; step < 70 && wraps < 3; ++step) {
        preview->advance(50.0);     // a tick
        preview->showFrame();
        // Play only moves forward within the range, so a smaller tick than the last one is the
        // sign of a wrap.
        if (preview->tick() >= last) {
            last = preview->tick();
            continue;
        }
        ++wraps;
        last = preview->tick();
        // The wrap lands on the start itself: nothing of the step that reached the end is carried
        // over.
        EXPECT_DOUBLE_EQ(preview->tick(), 90.0) << "wrap " << wraps;
        EXPECT_TRUE(frame() == capturedAt(90)) << "wrap " << wraps;
        const music::MusicPlayer* player = preview->demo().music;
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(std::filesystem::path(player->currentFile()).filename(), "first.wav") << "wrap " << wraps;
        // The first stream must stand at the position for tick 90, as if it had played from tick
        // 0, not start afresh.
        EXPECT_EQ(audio::channelPosition(player->current()), 90 * music::BytesPerTick) << "wrap " << wraps;
    }
    EXPECT_EQ(wraps, 3);

    preview->setLooping(false);
    preview->seek(105);
    for (int step = 0; step < 10; ++step)
        preview->advance(50.0);
    // Ten steps from 105 pass the range's end at 110, so a loop still active would have gone back
    // to 90.
    EXPECT_DOUBLE_EQ(preview->tick(), 115.0) << "without looping, play goes on past the range";
}

// Bookmarks are written to a file beside the script as they are set, one a line with the tick
// first, in order of tick. A tick holds one bookmark, so setting 40 again replaces its name.
TEST_F(PreviewSeek, BookmarksSurviveAReloadAndARestart)
{
    const BookmarksFileRemoved removed;
    preview->bookmark(120, "the end");
    preview->bookmark(40, "");
    preview->bookmark(40, "drop");      // the same tick: named anew
    EXPECT_EQ(tooltest::readFile("show.txt.bookmarks"), "40 drop\n120 the end\n");

    // Reads the preview at the moment of the call, so after the restart it lists the bookmarks of
    // the new one.
    const auto ticksAndNames = [&] {
        std::vector<std::pair<int32_t, std::string>> kept;
        for (const Bookmark& b : preview->bookmarks())
            kept.emplace_back(b.tick, b.name);
        return kept;
    };
    const std::vector<std::pair<int32_t, std::string>> expected = {{40, "drop"}, {120, "the end"}};
    ASSERT_TRUE(preview->reload()) << preview->lastError();
    EXPECT_EQ(ticksAndNames(), expected) << "after a reload";
    PreviewOptions options;
    options.scriptFile = "show.txt";
    ASSERT_NO_FATAL_FAILURE(open(options));
    EXPECT_EQ(ticksAndNames(), expected) << "after a restart";

    preview->seek(0);
    // True goes to the next bookmark after the present tick, false to the one before it. At the
    // last one a further step leaves the tick where it is.
    preview->seekToBookmark(true);
    EXPECT_DOUBLE_EQ(preview->tick(), 40.0);
    preview->seekToBookmark(true);
    EXPECT_DOUBLE_EQ(preview->tick(), 120.0);
    preview->seekToBookmark(true);
    EXPECT_DOUBLE_EQ(preview->tick(), 120.0) << "none after the last";
    preview->seekToBookmark(false);
    EXPECT_DOUBLE_EQ(preview->tick(), 40.0);

    tooltest::writeFile("show.txt.bookmarks", "40 drop\nsoon\n");
    EXPECT_TRUE(preview->reload()) << "the show itself loads";
    EXPECT_EQ(preview->lastError().rfind("show.txt.bookmarks:2: a bookmark starts with its tick", 0), 0u)
        << preview->lastError();
}

// Aims a click in the fixture's own preview, then lets the program carry it out. The places agree
// because both have the same script and size.
TEST_F(PreviewSeek, TheBinaryDrivesTheStripFromItsActionsFile)
{
    const BookmarksFileRemoved removed;
    // Where the click lands, from a strip of the same geometry.
    preview->showTimeline(true);
    const TimelineStrip& strip = preview->strip();
    const int x = static_cast<int>(strip.view().xOf(64.0));
    const int y = strip.geometry().rowTop(ChartRow::Fades);
    // Worked out from the whole pixel, as the click is: the tick can differ a little from the 64
    // aimed at.
    const int tick = static_cast<int>(std::lround(strip.tickAt(x)));
    // The strip is turned on before the click, because a hidden one ignores it. The shot lacks the
    // word "timeline", so it must hold the plain frame although the strip is on.
    tooltest::writeFile("strip-actions.txt", "pause\n"
                                             "timeline on\n"
                                             "click " + std::to_string(x) + " " + std::to_string(y) + "\n"
                                             "shot clicked.png\n"
                                             "bookmark 30 intro\n"
                                             "quit\n");
    const std::string command = std::string(SARVELIN_PREVIEW) +
                                " --script show.txt --size 160x120 --actions strip-actions.txt 2> preview-errors.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << tooltest::readFile("preview-errors.txt");
    FrameImage expected;
    expected.resize(Width, Height);
    expected.rgb = capturedAt(tick);
    std::string error;
    ASSERT_TRUE(writePng("expected.png", expected, &error)) << error;
    EXPECT_EQ(tooltest::readFile("clicked.png"), tooltest::readFile("expected.png")) << "the frame at tick " << tick;
    // Setting the bookmark through the actions file must write the same kind of line as setting it
    // in a preview.
    EXPECT_EQ(tooltest::readFile("show.txt.bookmarks"), "30 intro\n");
}

}  // namespace
