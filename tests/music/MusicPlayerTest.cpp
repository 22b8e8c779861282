/*
 * Loads streams and modules into the music player, starts, switches and cues them, and reads the
 * result from rendered samples instead of a sound device. The coded WAV files carry their frame
 * number in the samples, so decodePosition tells from one rendered frame where playback stands.
 * The first tests drive a MusicPlayer directly; the later ones go through the show's functions,
 * which create or replace the player behind showPlayer. Manual output has to be on before the
 * first load, and the audio library is shared state that each test frees at its end.
 */
#include "music/MusicPlayer.h"

#include "music/LibraryVersion.h"
#include "music/ShowMusic.h"
#include "platform/audio/AudioFixtures.h"
#include "platform/system/Clock.h"

#include <gtest/gtest.h>

namespace {

using namespace audiofix;

// A tick is a twentieth of a second, so at 44100 frames a second it lasts 44100 / 20 = 2205
// frames. With two 16-bit channels a frame takes 4 bytes, which gives the 8820 bytes a tick used
// below.
constexpr int64_t FramesPerTick = 2205;

// The player on the audio library without an output device: the tests render what would have
// been played.
class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { audio::setManualOutput(true); }
    void TearDown() override
    {
        // Frees the library before the output mode goes back. The sinks and sources are cleared as
        // well, because the tests install lambdas that refer to their own local variables, and
        // those are gone by now.
        audio::freeLibrary();
        audio::setManualOutput(false);
        music::setLibraryVersionSource({});
        music::setMessageBoxSink({});
        sys::setMillisecondSource({});
    }

    static std::vector<int16_t> renderFrames(int frames)
    {
        // Two samples a frame, left and right interleaved, so frame n starts at index 2 * n.
        std::vector<int16_t> out(2 * static_cast<size_t>(frames));
        // A non-fatal check, since the fatal assertions of GoogleTest cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(audio::render(out.data(), frames)) << audio::lastError();
        return out;
    }

    // The player the show's functions make, deleted with the test.
    music::MusicPlayer* showPlayer = nullptr;
    // GoogleTest destroys the fixture after TearDown, so the player is deleted when the library
    // has already been freed.
    ~MusicPlayerTest() override { delete showPlayer; }

    static std::string codedStream()
    {
        // Static, so the large file is written at the first call and later calls get the same
        // path. Its 900000 frames reach just past tick 400, which starts at frame 400 * 2205 =
        // 882000.
        static const std::string path = writePositionCodedWav("coded.wav", 900000);
        return path;
    }

    static std::string tinyModule()
    {
        const std::string path = scratchPath("tiny.mod");
        writeBytes(path, modBytes());
        return path;
    }
};

TEST_F(MusicPlayerTest, PlayPositionsAStreamAt8820BytesATick)
{
    const int32_t ticks[] = {0, 1, 400};
    for (const int32_t tick : ticks) {
        SCOPED_TRACE("play(" + std::to_string(tick) + ")");
        music::MusicPlayer player(nullptr);
        ASSERT_TRUE(player.loadStream(codedStream().c_str())) << player.failure();
        // Loading leaves the flag off and play is not what sets it: startMusic does, as
        // TheMusicStartsOnceAtTheTickItIsDue shows.
        EXPECT_FALSE(player.playing()) << "the sequencer marks it";
        ASSERT_TRUE(player.play(tick));
        EXPECT_EQ(audio::channelPosition(player.stream()), tick * 8820);
        const auto played = renderFrames(100);
        EXPECT_EQ(decodePosition(played.data()), tick * FramesPerTick);
        // The last of the 100 frames, at index 2 * 99, must be 99 frames further on, which proves
        // that playback runs on without a gap or a repeat.
        EXPECT_EQ(decodePosition(&played[2 * 99]), tick * FramesPerTick + 99);
        player.free();
    }
}

TEST_F(MusicPlayerTest, AModuleIgnoresThePosition)
{
    std::vector<int16_t> heard[2];
    const int32_t ticks[] = {0, 400};
    for (int i = 0; i < 2; ++i) {
        // A new player for each round, so the second rendering cannot simply continue where the
        // first one stopped.
        music::MusicPlayer player(nullptr);
        ASSERT_TRUE(player.loadModule(tinyModule().c_str())) << player.failure();
        EXPECT_EQ(player.current(), player.module());
        ASSERT_TRUE(player.play(ticks[i]));
        heard[i] = renderFrames(22050);
        player.free();
    }
    // Two silent renderings would be equal as well, so some sound has to be there before the
    // comparison means anything.
    EXPECT_TRUE(std::any_of(heard[0].begin(), heard[0].end(), [](int16_t s) { return s != 0; }));
    EXPECT_EQ(heard[0], heard[1]);
}

TEST_F(MusicPlayerTest, TheMusicLoadedLastIsTheOnePlayed)
{
    music::MusicPlayer player(nullptr);
    ASSERT_TRUE(player.loadModule(tinyModule().c_str())) << player.failure();
    ASSERT_TRUE(player.loadStream(codedStream().c_str())) << player.failure();
    EXPECT_EQ(player.current(), player.stream());
    ASSERT_TRUE(player.play(3));
    EXPECT_EQ(decodePosition(renderFrames(1).data()), 3 * FramesPerTick);
    // The module is still loaded, but play starts the current music alone; the module must not
    // sound along with the stream.
    EXPECT_FALSE(audio::isPlaying(player.module()));
}

TEST_F(MusicPlayerTest, PlayWithNothingLoadedFails)
{
    music::MusicPlayer player(nullptr);
    EXPECT_FALSE(player.play(0));
    EXPECT_FALSE(player.failure().empty());
}

TEST_F(MusicPlayerTest, ALibraryOfAnotherVersionShowsItsMessageBeforeAnythingLoads)
{
    std::vector<std::pair<std::string, std::string>> boxes;
    music::setMessageBoxSink([&](const std::string& text, const std::string& caption) {
        boxes.emplace_back(text, caption);
    });
    // Replaces the version the library reports, so both loads below are refused and each shows its
    // own message.
    music::setLibraryVersionSource([] { return 3u; });
    music::MusicPlayer player(nullptr);
    EXPECT_FALSE(player.loadStream(codedStream().c_str()));
    EXPECT_FALSE(player.loadModule(tinyModule().c_str()));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first, "BASS version 2.0 was not loaded");
    EXPECT_EQ(boxes[0].second, "Incorrect BASS.DLL");
    EXPECT_EQ(player.current(), 0u);
    int16_t frame[2];
    // Rendering fails as long as the library has not been initialised, which shows that the
    // version check comes before any other use of it.
    EXPECT_FALSE(audio::render(frame, 1)) << "the library was initialised";
}

TEST_F(MusicPlayerTest, WithoutADisplayTheMessageGoesToStandardError)
{
    ::testing::internal::CaptureStderr();
    music::showMessageBox("BASS version 2.0 was not loaded", "Incorrect BASS.DLL");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Incorrect BASS.DLL: BASS version 2.0 was not loaded\n");
}

TEST_F(MusicPlayerTest, TheLoadingCommandsFindScriptPathsAndReportFailures)
{
    const std::string folder = scratchPath("Music");
    std::filesystem::create_directories(folder);
    const std::string wav = writePositionCodedWav("Music/Theme.WAV", 1000);
    // Written with backslashes and in other letter case than the file on disk, Music/Theme.WAV, so
    // loading has to translate the separators and match names without regard to case.
    std::string scriptPath = scratchFolder().string() + "\\MUSIC\\theme.wav";

    std::string failure;
    ASSERT_TRUE(music::loadMusicStream(showPlayer, nullptr, scriptPath, &failure)) << failure;
    ASSERT_NE(showPlayer, nullptr);
    EXPECT_NE(showPlayer->stream(), 0u);

    // Taken now because the next load puts another player behind showPlayer, and this handle could
    // no longer be asked for.
    const audio::Handle firstStream = showPlayer->stream();
    ASSERT_TRUE(music::loadMusicModule(showPlayer, nullptr, tinyModule(), &failure)) << failure;
    EXPECT_EQ(showPlayer->stream(), 0u) << "each line makes a new showPlayer";
    EXPECT_NE(audio::channelPosition(firstStream), -1) << "the first music stays loaded";
    EXPECT_NE(showPlayer->module(), 0u);

    const std::string missing = scratchPath("missing.mp3");
    EXPECT_FALSE(music::loadMusicStream(showPlayer, nullptr, missing, &failure));
    EXPECT_NE(failure.find(missing), std::string::npos) << failure;
    // The file exists and was loadable as a stream, so what fails here is its kind, not the path.
    EXPECT_FALSE(music::loadMusicModule(showPlayer, nullptr, wav, &failure));
    EXPECT_NE(failure.find("module"), std::string::npos) << failure;
}

struct StartCase {
    const char* name;
    bool havePlayer;
    // The tick at which the script wants the music to start; -1 when it asks for none.
    int32_t playMusicTick;
    // The show's time in ticks, with fractions. Music that starts late begins at the whole ticks
    // missed: 500.2 with a start at 100 gives 400, and 400.7 with a start at 0 gives 400 too.
    double t;
    bool alreadyPlaying;
    int64_t expectedTicks;  // -1: the music is not started
};

TEST_F(MusicPlayerTest, TheMusicStartsOnceAtTheTickItIsDue)
{
    const StartCase cases[] = {
        {"no player", false, 0, 10.0, false, -1},
        {"no playmusic", true, -1, 10.0, false, -1},
        {"not yet due", true, 100, 99.9, false, -1},
        {"already playing", true, 0, 10.0, true, -1},
        {"due on the tick", true, 100, 100.0, false, 0},
        {"a show started 400 ticks in", true, 0, 400.7, false, 400},
        {"due earlier", true, 100, 500.2, false, 400},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        music::MusicPlayer music(nullptr);
        ASSERT_TRUE(music.loadStream(codedStream().c_str())) << music.failure();
        // Sets the player's flag without making any sound. In the "already playing" case the flag
        // is therefore true while the library plays nothing, which proves that startMusic goes by
        // the flag.
        music.setPlaying(c.alreadyPlaying);
        std::string failure;
        // Having nothing to start counts as success, so this holds for the cases without a player
        // or a due tick as well.
        ASSERT_TRUE(music::startMusic(c.havePlayer ? &music : nullptr, c.playMusicTick, c.t, &failure));
        const bool started = c.expectedTicks >= 0;
        EXPECT_EQ(audio::isPlaying(music.stream()), started);
        EXPECT_EQ(music.playing(), started || c.alreadyPlaying);
        if (started) {
            EXPECT_EQ(decodePosition(renderFrames(1).data()), c.expectedTicks * FramesPerTick);
        }
        music.free();
    }
}

TEST_F(MusicPlayerTest, StartingWhenPlayFailsIsReported)
{
    music::MusicPlayer player(nullptr);  // nothing loaded
    std::string failure;
    EXPECT_FALSE(music::startMusic(&player, 0, 5.0, &failure));
    EXPECT_FALSE(failure.empty());
    // The flag stays off after a failure; were it set, startMusic would take the music for already
    // started at the next call.
    EXPECT_FALSE(player.playing());
}

TEST_F(MusicPlayerTest, ASwitchPlaysTheNewStreamFromItsStartAndShiftsTheTime)
{
    const std::string next = scratchPath("next.wav");
    // Ten marked frames, 7000 to 7009, and then silence: only playback from the very first frame
    // gives the values expected below.
    writeBytes(next, wavBytes({}, 44100, [](int64_t frame, int) { return frame < 10 ? 7000.0 + frame : 0.0; }));

    std::string failure;
    ASSERT_TRUE(music::loadMusicStream(showPlayer, nullptr, codedStream(), &failure)) << failure;
    ASSERT_TRUE(music::startMusic(showPlayer, 0, 400.0, &failure)) << failure;
    // Moves the old stream on, so the new one cannot start at its beginning merely because nothing
    // had been played yet.
    renderFrames(500);
    const audio::Handle old = showPlayer->stream();

    uint32_t now = 1000;
    sys::setMillisecondSource([&] { return now += 150; });  // each reading 150 ms later
    double timeShift = -2.0;
    music::MusicPlayer* const same = showPlayer;
    ASSERT_TRUE(music::switchMusic(showPlayer, nullptr, next, &timeShift, &failure)) << failure;
    EXPECT_EQ(showPlayer, same) << "the same showPlayer loads the new stream";
    // The 150 ms between the two clock readings are 150 * 0.02 = 3 ticks, taken off the shift: -2
    // becomes -5. The show's time thereby leaves out the time that the switch took.
    EXPECT_DOUBLE_EQ(timeShift, -2.0 - 150 * 0.02);
    EXPECT_EQ(audio::channelPosition(old), -1) << "the old stream is gone";
    EXPECT_EQ(showPlayer->current(), showPlayer->stream());
    const auto played = renderFrames(3);
    EXPECT_EQ(played[0], 7000);
    // Index 4 is the left sample of frame 2, hence 7000 + 2.
    EXPECT_EQ(played[4], 7002);
}

TEST_F(MusicPlayerTest, ASwitchWithoutMusicMakesAPlayerAndAFailedSwitchIsReported)
{
    double timeShift = 0.0;
    std::string failure;
    ASSERT_TRUE(music::switchMusic(showPlayer, nullptr, codedStream(), &timeShift, &failure)) << failure;
    ASSERT_NE(showPlayer, nullptr);
    // The first rendered frame is number 0, so a switch without earlier music also starts
    // playback, with no separate call to play.
    EXPECT_EQ(decodePosition(renderFrames(1).data()), 0);

    const std::string missing = scratchPath("gone.mp3");
    EXPECT_FALSE(music::switchMusic(showPlayer, nullptr, missing, &timeShift, &failure));
    EXPECT_NE(failure.find(missing), std::string::npos) << failure;
}

}  // namespace

namespace {

// A cue brings the player to the script's own music or a switched stream, at a position or
// stopped at the start, loading again only when it holds the other music.
TEST_F(MusicPlayerTest, ACueLoadsTheWantedMusicAndStandsWhereItSays)
{
    const std::string second = writePositionCodedWav("second.wav", 900000);
    std::string failure;
    ASSERT_TRUE(music::loadMusicStream(showPlayer, nullptr, codedStream(), &failure)) << failure;
    // The cases form a sequence: each starts from the player the one before it left, so their
    // order decides which of them have to load another file and which find theirs already there.
    const struct {
        const char* name;
        music::MusicCue cue;
        std::string file;
        int64_t bytes;
    } cases[] = {
        {"the script's music 30 ticks in", {true, "", 30.0}, codedStream(), 30 * music::BytesPerTick},
        {"the switched stream 5.5 ticks in", {true, second, 5.5}, second, 48508},  // a whole frame
        {"back to the script's music", {true, "", 2.0}, codedStream(), 2 * music::BytesPerTick},
        {"not started yet", {false, "", 0.0}, codedStream(), 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(music::cueMusic(showPlayer, nullptr, c.cue, &failure)) << c.name << ": " << failure;
        EXPECT_EQ(showPlayer->currentFile(), c.file) << c.name;
        EXPECT_EQ(showPlayer->playing(), c.cue.playing) << c.name;
        EXPECT_EQ(audio::isPlaying(showPlayer->current()), c.cue.playing) << c.name;
        // Positions are rounded down to a whole frame of 4 bytes: 5.5 ticks are 5.5 * 8820 = 48510
        // bytes, or 12127.5 frames, so the stream stands at 12127 * 4 = 48508.
        EXPECT_EQ(audio::channelPosition(showPlayer->current()), c.bytes) << c.name;
    }
    EXPECT_FALSE(music::cueMusic(showPlayer, nullptr, {true, "missing.wav", 0.0}, &failure));
    EXPECT_NE(failure.find("missing.wav"), std::string::npos) << failure;
}

}  // namespace
