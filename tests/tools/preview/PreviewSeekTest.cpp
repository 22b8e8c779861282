// Exact seeks and reloads on a short show made by the test: a textured panel that moves, a light
// with a lens flare that fades slowly (the panel hides it from about tick 77 to the key switch at
// 80, so it fades out and back in), a flare-size setting, a texture turn, a key switch to another
// motion and a music switch between two WAV streams. Every frame the preview shows after a sequence of seeks
// must equal the frame a capture from tick 0 draws at that tick, and the music must stand where
// playing from the start puts it.

#include "music/MusicPlayer.h"
#include "platform/audio/Audio.h"
#include "timeline/Demo.h"
#include "tools/capture/Capture.h"
#include "tools/capture/PngWriter.h"
#include "tools/preview/Preview.h"
#include "tools/showmaker/Image.h"
#include "tools/showmaker/LwobWriter.h"
#include "tools/showmaker/LwsWriter.h"
#include "tools/showmaker/Shapes.h"
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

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

constexpr int Width = 160;
constexpr int Height = 120;
constexpr int Fps = 60;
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

showmaker::MotionKey keyAt(double frame, showmaker::Vec3 position)
{
    showmaker::MotionKey key;
    key.frame = frame;
    key.position = position;
    return key;
}

// The room: the panel moving along one line, a flaring light, the camera in front, fog for the
// flare's alpha.
std::string roomScene(showmaker::Vec3 from, showmaker::Vec3 to)
{
    showmaker::SceneDescription scene;
    scene.lastFrame = 60;
    scene.objects.push_back({"data\\panel.lwo", {keyAt(0, from), keyAt(60, to)}});
    showmaker::SceneLightEntry light;
    light.motion = {keyAt(0, {1.8, 1.2, 2.0})};
    light.flare = 0.15;
    scene.lights.push_back(light);
    scene.camera = {keyAt(0, {0.0, 0.0, -5.0})};
    scene.fogDistance = 40.0;
    scene.fogColor = {20, 30, 60};
    return showmaker::writeLws(scene);
}

void makeContent(const TempFolder& folder)
{
    std::filesystem::create_directories(folder.path() / "data");
    showmaker::Image wall(64, 64);
    wall.shade([](float u, float v) {
        return ((static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2) ? showmaker::Color{0.9f, 0.8f, 0.2f}
                                                                         : showmaker::Color{0.1f, 0.3f, 0.8f};
    });
    ASSERT_TRUE(showmaker::writeJpeg(wall, folder.file("data/wall.jpg")));
    showmaker::Image lens(32, 32);
    lens.shade([](float u, float v) {
        const float d = std::hypot(u - 0.5f, v - 0.5f);
        return showmaker::grey(d < 0.5f ? 1.0f - 2.0f * d : 0.0f);
    });
    ASSERT_TRUE(showmaker::writeJpeg(lens, folder.file("data/lens.jpg")));

    showmaker::Surface surface;
    surface.name = "Wall";
    surface.texture.map = showmaker::TextureMap::Planar;
    surface.texture.image = "data\\wall.jpg";
    surface.texture.size = {2.0, 2.0, 1.0};
    const std::vector<uint8_t> panel = showmaker::writeLwob(showmaker::panel(2.0, 2.0), surface);
    tooltest::writeFile(folder.file("data/panel.lwo"), std::string(panel.begin(), panel.end()));
    tooltest::writeFile(folder.file("data/room.lws"), roomScene({-1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}));
    tooltest::writeFile(folder.file("data/roomkeys.lws"), roomScene({0.0, -1.0, 0.0}, {0.0, 1.0, 0.0}));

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

class PreviewSeek : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        makeContent(*folder);
        InFolder inside(folder->path());
        FrameKeeper keeper;
        ASSERT_EQ(runCapture(captureOptions("show.txt"), {&keeper}), 0);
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
        preview.reset();
        audio::setManualOutput(false);
        inside.reset();
    }

    std::vector<uint8_t> frame()
    {
        FrameImage image;
        EXPECT_TRUE(preview->readFrame(image));
        return image.rgb;
    }
    static const std::vector<uint8_t>& capturedAt(int tick) { return captured->at(static_cast<size_t>(tick * Fps / 20)); }

    static TempFolder* folder;
    static std::vector<std::vector<uint8_t>>* captured;
    std::unique_ptr<InFolder> inside;
    std::unique_ptr<Preview> preview;
};

TempFolder* PreviewSeek::folder = nullptr;
std::vector<std::vector<uint8_t>>* PreviewSeek::captured = nullptr;

TEST_F(PreviewSeek, EverySequenceOfSeeksShowsTheFramePlayingFromTheStartDraws)
{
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
        const size_t index = static_cast<size_t>(std::lround(last * Fps / 20));
        EXPECT_TRUE(frame() == captured->at(index)) << c.name << ": the frame at tick " << last;
    }
}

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
    for (int from : {45, 79, 84, 90, 125}) {
        CaptureOptions late = captureOptions("show.txt");
        late.from = from;
        late.to = from + 1;
        late.sheetFile.clear();
        late.framesDir = "late-frames";
        FrameKeeper keeper;
        ASSERT_EQ(runCapture(late, {&keeper}), 0);
        EXPECT_TRUE(keeper.frames.front() == capturedAt(from)) << "from tick " << from;
    }
}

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
        EXPECT_EQ(audio::channelPosition(player->current()), static_cast<int64_t>(c.ticksIn * music::BytesPerTick))
            << "at tick " << c.tick;
    }
}

TEST_F(PreviewSeek, AReloadShowsTheChangedScriptAndAFailedOneKeepsTheOldShow)
{
    preview->pause();
    preview->seek(50);
    const std::vector<uint8_t> before = frame();
    EXPECT_TRUE(before == capturedAt(50));

    std::string changed = script;
    changed.replace(changed.find("playscene room 0 0.5"), 20, "playscene room 0 0.5 20");
    tooltest::writeFile("show.txt", changed);
    ASSERT_TRUE(preview->reload()) << preview->lastError();
    EXPECT_DOUBLE_EQ(preview->tick(), 50.0);
    const std::vector<uint8_t> after = frame();
    EXPECT_NE(after, before) << "the panel stands 20 frames further";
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
    tooltest::writeFile("show.txt", script);
}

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
    ASSERT_EQ(std::system(command.c_str()), 0) << tooltest::readFile("preview-errors.txt");
    for (const auto& [file, tick] : {std::pair{"seventy.png", 70}, std::pair{"ninety.png", 90}}) {
        FrameImage expected;
        expected.resize(Width, Height);
        expected.rgb = capturedAt(tick);
        std::string error;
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
    std::filesystem::remove("after.png");
    // A run that never ends is stopped by timeout, which answers 124.
    const std::string command = "timeout 120 " + std::string(SARVELIN_PREVIEW) +
                                " --script show.txt --size 160x120 --actions actions.txt 2> preview-errors.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(tooltest::readFile("preview-errors.txt"),
              "sarvelin-preview: cannot write missing-folder/z.png: No such file or directory\n");
    EXPECT_TRUE(std::filesystem::exists("after.png"));
}

}  // namespace

namespace {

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
    EXPECT_STREQ(preview->demo().plan.currentScene->name, "room");
}

TEST_F(PreviewSeek, WatchingReloadsWhenAFileOfTheShowChanges)
{
    preview->seek(50);
    const std::vector<uint8_t> before = frame();
    EXPECT_FALSE(preview->reloadIfChanged()) << "nothing has changed";

    // The other motion for the room: the panel stands elsewhere at the same tick.
    std::filesystem::copy_file("data/room.lws", "room-kept.lws");
    std::filesystem::copy_file("data/roomkeys.lws", "data/room.lws", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::last_write_time("data/room.lws",
                                     std::filesystem::last_write_time("data/room.lws") + std::chrono::seconds(2));
    EXPECT_TRUE(preview->reloadIfChanged());
    EXPECT_TRUE(preview->lastError().empty()) << preview->lastError();
    EXPECT_NE(frame(), before);
    std::filesystem::copy_file("room-kept.lws", "data/room.lws", std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
