// The tour as an author gets it: made by the content maker, its script loaded whole and played by
// the capture tool. Frames show that the bitmap text lands where the keymap puts it and that the
// badge's key colour is clear; the sound shows the module playing until the music switches to
// the stream.

#include "tools/showmaker/Generate.h"
#include "tools/showmaker/Tour.h"
#include "tools/showmaker/TourPictures.h"

#include "layers/Keymap.h"
#include "media/FrameTiming.h"
#include "platform/audio/Audio.h"
#include "platform/image/Image.h"
#include "timeline/Demo.h"
#include "timeline/Events.h"
#include "timeline/ScriptFile.h"
#include "timeline/TimelinePass.h"
#include "tools/CaptureRecording.h"
#include "tools/ToolTestSupport.h"
#include "tools/capture/Capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>

namespace {

using namespace showmaker;
using tooltest::InFolder;
using tooltest::RecordingSink;
using tooltest::TempFolder;

// The whole tour is played once at this size and rate; the frames that tests look at closely are
// drawn one at a time, larger.
constexpr int kWholeWidth = 160;
constexpr int kWholeHeight = 120;
// The script runs at 20 ticks a second, so a frame of the whole capture spans 10 ticks.
constexpr int kWholeFps = 2;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Every command word of the script language, loading and timed.
const std::set<std::string> kCommandWords = {
    "loadscene", "loadkeys",  "loadpic",    "loadpict",  "loadpica",  "loadalpha",      "loadtext",  "loadkeymap",
    "setfont",   "createpic", "loadmod",    "loadstream", "timeadd",  "repeat",         "endrepeat", "playscene",
    "crossfade", "renderinpic", "switchkeys", "playmusic", "showpic",  "addpic",         "showtext",  "rotatepic",
    "fadeto",    "fadefrom",  "hidetranspinfog", "flaresize", "slowflares", "rottexture", "switchmusic", "exit",
};

// A frame's pixel as 8-bit RGB.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb pixelOf(const FrameImage& frame, int x, int y)
{
    const uint8_t* p = frame.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// The tolerance counts for each channel by itself and is inclusive: 200 and 202 are near, 200 and
// 203 are not.
bool near(Rgb a, Rgb b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The tests share one generated tour, its script text and the timeline read from it, because
// making them is needed just once. The whole capture is made when a test first asks for it. Tests
// may read this shared state but must not change it, or their results would depend on the order
// they run in.
class Tour : public ::testing::Test {
protected:
    // When making the tour fails, script_ stays empty and the timeline pass still runs on it, so
    // the pointers are set either way and TearDownTestSuite can release them.
    static void SetUpTestSuite()
    {
        folder_ = new TempFolder;
        GenerateOptions options;
        options.kind = ContentKind::Tour;
        made_ = new GenerateResult(generateContent(folder_->path().string(), options));
        script_ = new std::string;
        std::string why;
        if (made_->ok && !readScriptFile(folder_->file(kTourScriptName), script_, &why))
            ADD_FAILURE() << why;
        timeline_ = new Demo;
        runTimelinePass(*timeline_, *script_);
    }
    static void TearDownTestSuite()
    {
        // The event lists are members of the Demo, so they have to be released before it is
        // deleted.
        releaseEventLists(*timeline_);
        delete timeline_;
        delete whole_;
        // whole() takes a non-null pointer as a finished capture. Without this reset, a repeated
        // run of the suite in the same process would be handed the deleted sink.
        whole_ = nullptr;
        delete script_;
        delete made_;
        delete folder_;
    }

    // A fatal failure in SetUp keeps the test body from running, so no test works on a tour that
    // was not made.
    void SetUp() override { ASSERT_TRUE(made_->ok) << made_->error; }

    // The whole tour, small and at two frames a second, captured once for the tests that need it.
    static const RecordingSink& whole(int* status)
    {
        // The sink is stored before the capture runs and the status is kept beside it. A failed
        // capture is therefore not tried again: later callers get the same status and must check
        // it before using the frames.
        if (!whole_) {
            whole_ = new RecordingSink;
            CaptureOptions options = optionsFor(kTourScriptName);
            options.width = kWholeWidth;
            options.height = kWholeHeight;
            options.fps = kWholeFps;
            // The script is given by its bare name, so the capture has to run inside the tour's
            // folder.
            InFolder inside(folder_->path());
            wholeStatus_ = runCapture(options, {whole_});
        }
        *status = wholeStatus_;
        return *whole_;
    }

    static CaptureOptions optionsFor(const std::string& scriptFile)
    {
        CaptureOptions options;
        options.scriptFile = scriptFile;
        options.progress = false;
        return options;
    }

    // The frame at a tick of the tour's script with every line that `dropped` accepts left out.
    static FrameImage frameAt(int tick, const std::function<bool(const std::string& line)>& dropped = {})
    {
        // The script is copied line by line without the dropped lines and saved in the tour's own
        // folder, where its relative data paths still hold. Each call overwrites the same
        // variant.txt. An empty `dropped` keeps the script whole.
        std::istringstream lines(*script_);
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            if (!dropped || !dropped(line))
                kept += line + "\n";
        tooltest::writeFile(folder_->file("variant.txt"), kept);
        CaptureOptions options = optionsFor("variant.txt");
        options.width = kWidth;
        options.height = kHeight;
        // At 20 frames a second a frame is one tick long, so the range from tick to tick + 1 gives
        // a single frame.
        options.fps = 20;
        options.from = tick;
        options.to = tick + 1;
        RecordingSink sink;
        InFolder inside(folder_->path());
        EXPECT_EQ(runCapture(options, {&sink}), 0);
        FrameImage frame;
        // The picture gets its full size first, so a capture that does not deliver exactly one
        // frame still leaves pixels that a test can index.
        frame.resize(kWidth, kHeight);
        if (sink.frames.size() == 1)
            frame.rgb = sink.frames[0];
        return frame;
    }

    static std::string file(const std::string& name) { return folder_->file(name); }

    // The cast is unchecked: the caller must name the type that the list really holds. The walk
    // ends at the first index for which at() gives null. The pointers found belong to the timeline
    // and are valid until it is released.
    template <typename Event>
    static std::vector<const Event*> events(EventList& list)
    {
        std::vector<const Event*> found;
        for (int32_t i = 0; const ListItem* item = list.at(i); ++i)
            found.push_back(static_cast<const Event*>(item));
        return found;
    }

    static TempFolder* folder_;
    static GenerateResult* made_;
    static std::string* script_;
    static Demo* timeline_;
    static RecordingSink* whole_;
    static int wholeStatus_;
};

TempFolder* Tour::folder_ = nullptr;
GenerateResult* Tour::made_ = nullptr;
std::string* Tour::script_ = nullptr;
Demo* Tour::timeline_ = nullptr;
RecordingSink* Tour::whole_ = nullptr;
int Tour::wholeStatus_ = -1;

TEST_F(Tour, ItsScriptUsesEveryCommandWordAndNothingElse)
{
    // The two sets are compared both ways: a word in the script that is not in the list fails in
    // the first loop, a listed word that the script lacks fails in the second. Blank lines and
    // comment lines are passed over, and capitals make no difference.
    std::set<std::string> used;
    std::istringstream lines(*script_);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word.starts_with("//"))
            continue;
        // std::tolower is undefined for negative values other than EOF, which a plain char can
        // hold, so the character is taken as unsigned.
        std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(kCommandWords.contains(word)) << "not a command: " << line;
        used.insert(word);
    }
    for (const std::string& word : kCommandWords)
        EXPECT_TRUE(used.contains(word)) << word << " is not used";
}

TEST_F(Tour, LoadsWholeAndPlaysToItsExitBetweenOneAndTwoMinutesLater)
{
    int status = -1;
    const RecordingSink& played = whole(&status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(played.finished);
    const int exitTick = timeline_->exitTick;
    EXPECT_GE(exitTick, 60 * 20);
    EXPECT_LE(exitTick, 120 * 20);
    EXPECT_EQ(played.range.to, exitTick);
    // An exit at tick 1200, for example, gives 1200 * 2 / 20 = 120 frames.
    ASSERT_EQ(played.frames.size(), static_cast<size_t>(exitTick * kWholeFps / 20));
    // Between the first fade from black and the last fade to black, every frame shows something.
    for (size_t k = 0; k < played.frames.size(); ++k) {
        const double tick = played.ticks[k];
        if (tick < 60 || tick >= exitTick - 50)
            continue;
        const std::vector<uint8_t>& rgb = played.frames[k];
        // This counts bytes, not pixels: they are all the same just when the frame is one level of
        // grey throughout, black and white included.
        EXPECT_NE(std::count(rgb.begin(), rgb.end(), rgb[0]), static_cast<long>(rgb.size())) << "a plain frame at tick " << tick;
    }
}

TEST_F(Tour, TheModulePlaysUntilTheMusicSwitchesToTheStreamFromItsStart)
{
    int status = -1;
    const RecordingSink& played = whole(&status);
    ASSERT_EQ(status, 0);
    const auto switches = events<SwitchMusicEvent>(timeline_->switchMusics);
    ASSERT_EQ(switches.size(), 1u);
    const int switchTick = switches[0]->start;
    // With two frames a second the switch tick must be a multiple of 10. Tick 800, say, gives
    // frame 80 with no remainder; a switch inside a frame would leave switchFrame short of the
    // place where the sound changes.
    ASSERT_EQ(switchTick * kWholeFps % 20, 0) << "the switch falls on a frame of the whole capture";
    const int64_t switchFrame = audioFramesBefore(kWholeFps, switchTick * kWholeFps / 20);
    constexpr int64_t kCompared = 5 * audio::OutputRate;
    // Sound is stored as two samples to an audio frame, hence the factor 2 wherever a count of
    // frames meets a count of samples.
    ASSERT_GE(static_cast<int64_t>(played.sound.size()), 2 * (switchFrame + kCompared));

    // What the module and the stream sound like alone, from their starts, through the same library
    // and in the same blocks as the capture renders them (a frame's sound at a time).
    InFolder inside(folder_->path());
    // Starts the library afresh for one sound, renders it block by block and shuts the library
    // down again, so that nothing carries over from the module to the stream. Whole blocks are
    // added, so the result holds at least 2 * frames samples and often some more.
    const auto renderAlone = [](bool module, const char* path, int64_t frames) {
        std::vector<int16_t> sound;
        audio::setManualOutput(true);
        EXPECT_TRUE(audio::init(audio::NoOutputDevice, audio::OutputRate, 0, nullptr));
        const audio::Handle handle = module ? audio::loadModule(path, audio::ModuleNormalRamping)
                                            : audio::createStreamFromFile(path, audio::StreamExactSeeking);
        EXPECT_NE(handle, 0u) << path << ": " << audio::lastError();
        EXPECT_TRUE(audio::start());
        EXPECT_TRUE(module ? audio::playModule(handle) : audio::playStream(handle, false, 0));
        for (int64_t k = 0; static_cast<int64_t>(sound.size()) < 2 * frames; ++k) {
            std::vector<int16_t> block(static_cast<size_t>(2 * audioFramesOf(kWholeFps, k)));
            EXPECT_TRUE(audio::render(block.data(), static_cast<int>(block.size() / 2)));
            sound.insert(sound.end(), block.begin(), block.end());
        }
        audio::freeLibrary();
        audio::setManualOutput(false);
        return sound;
    };
    // The module is rendered five seconds beyond the switch, to have what it would have sounded
    // like had it played on.
    const std::vector<int16_t> module = renderAlone(true, "data/tour.mod", switchFrame + kCompared);
    const std::vector<int16_t> stream = renderAlone(false, "data/outro.mp3", kCompared);

    const auto rms = [](const int16_t* samples, int64_t count) {
        double sum = 0.0;
        for (int64_t i = 0; i < count; ++i)
            sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(count));
    };
    // Gives the index of the first sample that differs, or count when there is none; comparing
    // with count therefore tests for equality and a failure shows where the sounds part.
    const auto firstDifference = [](const int16_t* a, const int16_t* b, int64_t count) {
        return std::mismatch(a, a + count, b).first - a;
    };
    const int16_t* heard = played.sound.data();

    // Two silent sounds would match as well, so the loudness is checked before the samples are
    // compared.
    EXPECT_GT(rms(heard, 2 * switchFrame), 1000.0) << "the module is heard";
    EXPECT_EQ(firstDifference(heard, module.data(), 2 * switchFrame), 2 * switchFrame)
        << "until the switch the tour's sound is the module's, sample for sample";
    const int16_t* after = heard + 2 * switchFrame;
    EXPECT_GT(rms(after, 2 * kCompared), 1000.0) << "the stream is heard";
    EXPECT_EQ(firstDifference(after, stream.data(), 2 * kCompared), 2 * kCompared)
        << "from the switch on the tour's sound is the stream's from its start";
    // The limit is a hundredth of a second of both channels: the sound after the switch must leave
    // the module's continuation within that time.
    EXPECT_LT(firstDifference(after, module.data() + 2 * switchFrame, 2 * kCompared), 2 * audio::OutputRate / 100)
        << "the module does not play on";
}

TEST_F(Tour, TextAppearsWhereTheKeymapPutsTheFontsLetters)
{
    // The title while it stands still and fully opaque.
    const TextEvent* title = nullptr;
    for (const TextEvent* event : events<TextEvent>(timeline_->showTexts))
        if (event->literal && std::strcmp(event->text, "SARVELIN TOUR") == 0 && event->from.opacity == 1.0 &&
            event->to.opacity == 1.0)
            title = event;
    ASSERT_NE(title, nullptr);
    const int tick = (title->start + title->end) / 2;
    const FrameImage shown = frameAt(tick);
    // The same tick is drawn without the title's lines, which gives the background that clear
    // texels must let through. The match is on the start of the line, so it takes out every
    // showtext line of this title, however its values differ.
    const FrameImage hidden = frameAt(tick, [](const std::string& line) { return line.starts_with("showtext \"SARVELIN TOUR\""); });

    Keymap keymap;
    std::string failure;
    ASSERT_TRUE(loadKeymap(keymap, file("data/font.map").c_str(), failure)) << failure;
    image::Image font;
    ASSERT_TRUE(image::decodeImageFile(file("data/font.tga").c_str(), font));
    ASSERT_TRUE(font.hasAlpha);
    // Keymap values are fractions of its texture's size. They turn into the right texels of the
    // font picture just when both have the same width.
    ASSERT_EQ(static_cast<int>(font.width), keymap.textureWidth);

    // The letters' cells side by side from the text's left x, each as wide as its advance in the
    // keymap times the width factor k; within a cell, the screen place of each font pixel (a
    // 4 x 4 block of texels) follows.
    const double h = title->from.characterHeight;
    // Turns a fraction of the texture's width into a fraction of the screen's width; 0.75 is the
    // screen's 480 / 640. For example, with a 256 x 256 texture, a line height of 0.125 (32
    // texels) and h = 0.1 (48 pixels), k is 0.6. An advance of 0.0625 (16 texels) is then 0.0375
    // of the screen, or 24 pixels: 1.5 pixels to a texel both ways.
    const double k = keymap.textureWidth * h / (keymap.textureHeight * keymap.lineHeight) * 0.75;
    double pen = title->from.leftX;
    std::vector<bool> inText(static_cast<size_t>(kWidth) * kHeight, false);
    int lit = 0, clear = 0;
    for (const char* c = title->text; *c; ++c) {
        const auto ch = static_cast<unsigned char>(*c);
        const double width = k * keymap.advance[ch];
        const int cellWidth = static_cast<int>(std::lround(keymap.advance[ch] * keymap.textureWidth));
        const int cellHeight = static_cast<int>(std::lround(keymap.lineHeight * keymap.textureHeight));
        const int cellX = static_cast<int>(std::lround(keymap.u[ch] * keymap.textureWidth));
        const int cellY = static_cast<int>(std::lround(keymap.v[ch] * keymap.textureHeight));
        ASSERT_LE((pen + width) * kWidth, kWidth) << "the title fits the screen";
        // Starts are rounded down and the ends are compared unrounded, so pixels that the cell
        // covers in part count as text too.
        for (int y = static_cast<int>(title->from.topY * kHeight); y < (title->from.topY + h) * kHeight; ++y)
            for (int x = static_cast<int>(pen * kWidth); x < (pen + width) * kWidth; ++x)
                inText[static_cast<size_t>(y) * kWidth + x] = true;
        // Starting at 2 and stepping by 4 samples near the middle of each block, away from its
        // edges, where filtering could mix in the neighbour.
        for (int ty = 2; ty < cellHeight; ty += 4)
            for (int tx = 2; tx < cellWidth; tx += 4) {
                const uint32_t texel = font.pixels[static_cast<size_t>(cellY + ty) * font.width + cellX + tx];
                const int x = static_cast<int>((pen + width * tx / cellWidth) * kWidth);
                const int y = static_cast<int>((title->from.topY + h * ty / cellHeight) * kHeight);
                // Alpha is the top byte, followed by red, green and blue. Opaque texels must show
                // their own colour within the tolerance, clear ones exactly the background; those
                // in between are blends and are not compared.
                const uint32_t alpha = texel >> 24;
                if (alpha == 255) {
                    const Rgb letter{int(texel >> 16 & 0xFF), int(texel >> 8 & 0xFF), int(texel & 0xFF)};
                    EXPECT_TRUE(near(pixelOf(shown, x, y), letter))
                        << "'" << *c << "' texel (" << tx << ", " << ty << ") at (" << x << ", " << y << "): "
                        << pixelOf(shown, x, y) << ", the letter's colour is " << letter;
                    ++lit;
                } else if (alpha == 0) {
                    EXPECT_EQ(pixelOf(shown, x, y), pixelOf(hidden, x, y))
                        << "'" << *c << "' clear texel (" << tx << ", " << ty << ") at (" << x << ", " << y << ")";
                    ++clear;
                }
            }
        pen += width;
    }
    // The comparisons above run just for the texels that are found, so these minimums keep an
    // empty or misread font from passing.
    EXPECT_GT(lit, 150);
    EXPECT_GT(clear, 200);

    // Nothing else on the screen changes.
    int changedOutside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!inText[static_cast<size_t>(y) * kWidth + x] && !(pixelOf(shown, x, y) == pixelOf(hidden, x, y)))
                ++changedOutside;
    EXPECT_EQ(changedOutside, 0);
}

TEST_F(Tour, TheBadgesKeyColourIsClearAndItsOtherColoursAreKept)
{
    // The badge while it stands still.
    const PictureLayerEvent* badge = nullptr;
    // Equal centres at both ends of the event mark the one that stands still; should several fit,
    // the last is taken.
    for (const PictureLayerEvent* event : events<PictureLayerEvent>(timeline_->pictureLayers))
        if (std::strcmp(event->pictureName, "badge") == 0 && event->from.centreX == event->to.centreX)
            badge = event;
    ASSERT_NE(badge, nullptr);
    ASSERT_EQ(badge->from.opacity, 1.0);
    const int tick = (badge->start + badge->end) / 2;
    const FrameImage shown = frameAt(tick);
    const FrameImage hidden = frameAt(tick, [](const std::string& line) { return line.starts_with("showpic badge"); });

    // Screen pixels are mapped onto the badge's unit square; a texel's kind is told by its distance
    // from the middle (TourPictures.h), keeping two texels away from every edge between kinds.
    const LayerValues& at = badge->from;
    // The layer's centre and size are fractions of the screen, so its left edge is half a width
    // before the centre, scaled to pixels.
    const double left = (at.centreX - at.width / 2) * kWidth, top = (at.centreY - at.height / 2) * kHeight;
    const double size = at.width * kWidth;
    ASSERT_NEAR(at.height * kHeight, size, 0.5) << "the badge is drawn square";
    // Two texels of a picture 128 wide, or 0.015625 of the badge.
    const double margin = 2.0 / 128.0;
    const Rgb centre{int(std::lround(kBadgeCentre.r * 255)), int(std::lround(kBadgeCentre.g * 255)),
                     int(std::lround(kBadgeCentre.b * 255))};
    int keyed = 0, kept = 0;
    for (int y = static_cast<int>(top); y < top + size; ++y)
        for (int x = static_cast<int>(left); x < left + size; ++x) {
            // Half a pixel is added because the colour belongs to the pixel's middle, not its
            // corner.
            const double u = (x + 0.5 - left) / size, v = (y + 0.5 - top) / size;
            const double r = std::hypot(u - 0.5, v - 0.5);
            // With the margin, the key colour is tested beyond 0.455625 from the middle, the
            // centre colour within 0.234375 and the white ring from 0.265625 to 0.344375. A pixel
            // at u = v = 0.05 is about 0.636 away and so must be clear. Distances between these
            // zones are left untested.
            if (r > 0.44 + margin && u > margin && v > margin && u < 1 - margin && v < 1 - margin) {
                // Clear pixels must equal the background exactly, without a tolerance, as even a
                // faint trace of the key colour would show. The first mismatch ends the test
                // instead of reporting thousands.
                ASSERT_EQ(pixelOf(shown, x, y), pixelOf(hidden, x, y)) << "key colour at (" << x << ", " << y << ")";
                ++keyed;
            } else if (r < 0.25 - margin) {
                ASSERT_TRUE(near(pixelOf(shown, x, y), centre)) << "(" << x << ", " << y << "): " << pixelOf(shown, x, y);
                ++kept;
            } else if (r > 0.25 + margin && r < 0.36 - margin) {
                ASSERT_TRUE(near(pixelOf(shown, x, y), Rgb{255, 255, 255})) << "(" << x << ", " << y << ")";
                ++kept;
            }
        }
    EXPECT_GT(keyed, 1000);
    EXPECT_GT(kept, 5000);
}

TEST_F(Tour, MakingItAgainFindsItUpToDateAndTheScriptOnTopOfItsFiles)
{
    EXPECT_TRUE(std::filesystem::is_regular_file(file(kTourScriptName)));
    EXPECT_TRUE(std::filesystem::is_regular_file(file("data/hall.lws")));
    EXPECT_EQ(script_->find('\0'), std::string::npos);
    GenerateOptions options;
    options.kind = ContentKind::Tour;
    // By now frameAt may have left variant.txt in the folder; an additional file must not make the
    // tour count as out of date.
    EXPECT_TRUE(contentUpToDate(folder_->path().string(), options));
    EXPECT_FALSE(contentUpToDate((folder_->path() / "data").string(), GenerateOptions{}))
        << "the tour's folder does not pass for the show's";
}

} // namespace
