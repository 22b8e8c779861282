// The checker's findings, each shown by a script and files written by the test into a folder of
// its own: a scene of triangles with a light and a camera, a picture, and a scene that LightWave
// would draw differently (quads, an envelope, a parent, a distant light, fog, a volume prefix, a
// missing texture). Then the binary itself: its output lines and exit status.

#include "lightwave/LwobWriter.h"
#include "tools/ToolTestSupport.h"
#include "tools/check/Checker.h"
#include "tools/showmaker/Image.h"
#include "tools/showmaker/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using tooltest::InFolder;
using tooltest::TempFolder;

// Gives the bytes of an LWOB object whose polygons share one surface. With an image name the
// surface gets a planar texture; with an empty one it has none, and so names no file the checker
// would look for.
std::string lwob(const showmaker::Mesh& mesh, const std::string& surface, const std::string& image = "")
{
    lightwave::Surface s;
    s.name = surface;
    if (!image.empty()) {
        s.texture.projection = lightwave::Projection::Planar;
        s.texture.image = image;
    }
    return lightwave::writeLwob(showmaker::meshObject(mesh, s));
}

// A key block of one key at (x, y, z).
std::string motion(const char* keyword, double x, double y, double z)
{
    // The 9 and the 1 are the counts of channels and of keys. The nine values are position,
    // rotation and scale, so the item is unrotated at its natural size. The next line places the
    // key at frame 0.
    std::ostringstream out;
    out << keyword << " (unnamed)\n  9\n  1\n  " << x << ' ' << y << ' ' << z
        << " 0 0 0 1 1 1\n  0 0 0.0 0.0 0.0\nEndBehavior 1\n";
    return out.str();
}

// A LightWave 5 scene as the content maker writes one, with lines to insert after the object's
// motion and the light's colour.
std::string scene(const std::string& objectPath, const std::string& objectExtra = "",
                  const std::string& lightExtra = "LgtIntensity 1.0\nLightType 1\n", const std::string& fog = "FogType 0\n")
{
    // LoadObject is the seventh line of the text, which the test of a missing object file relies
    // on. The object stands 50 in front of a camera at the origin. Inserted text must end with a
    // newline, since the next keyword follows it directly.
    return "LWSC\n1\n\nFirstFrame 0\nLastFrame 100\n\n"
           "LoadObject " + objectPath + "\nShowObject 6 7\n" + motion("ObjectMotion", 0, 0, 50) + objectExtra +
           "\nAmbientColor 255 255 255\nAmbIntensity 0.25\n\n"
           "AddLight\nLightName Light\nShowLight 0 7\n" + motion("LightMotion", 0, 10, 0) +
           "LightColor 255 255 255\n" + lightExtra + "ShadowType 1\n\n"
           "ShowCamera 1 7\n" + motion("CameraMotion", 0, 0, 0) + "ZoomFactor 3.2\n\n" + fog;
}

// Counts from 1, as the checker's messages do, and gives the first line that begins with the text,
// or 0 if there is none. Expected messages can then follow the scene text when lines are added to
// it.
int lineOf(const std::string& text, const std::string& start)
{
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (line.rfind(start, 0) == 0)
            return number;
    return 0;
}

// SetUp writes a small show into a folder of its own, and check() runs the checker on a script
// there and splits what it prints into findings and summary. A test adds or replaces files before
// it calls check(), since the checker reads them from disk.
class CheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty path would put the files below in the wrong place, so the set-up stops here.
        ASSERT_FALSE(folder.path().empty());
        std::filesystem::create_directories(folder.path() / "data");
        showmaker::Mesh triangles;
        // The points are the corners (0,0), (1,0), (0,1) and (1,1) of a unit square at z = 0, and
        // the two triangles below cover it.
        for (int i = 0; i < 4; ++i)
            triangles.addPoint({static_cast<double>(i % 2), static_cast<double>(i / 2), 0.0});
        triangles.addTriangle(0, 1, 2);
        triangles.addTriangle(1, 3, 2);
        showmaker::Mesh quads = triangles;
        // The same points as one four-point polygon and one triangle, which gives the finding of 1
        // unfilled polygon out of 2.
        quads.polygons = {{0, 1, 3, 2}, {0, 1, 2}};

        tooltest::writeFile(folder.file("data/box.lwo"), lwob(triangles, "Box"));
        // No file of this name is written, so the object also gives the finding of a missing
        // texture.
        tooltest::writeFile(folder.file("data/quad.lwo"), lwob(quads, "Quad", "data\\gone.jpg"));
        tooltest::writeFile(folder.file("data/scene.lws"), scene("data\\box.lwo"));
        ASSERT_TRUE(showmaker::writeJpeg(showmaker::Image(8, 8), folder.file("data/pic.jpg")));
        // The mask gives the TGA an alpha channel, so loadpica accepts it without the warning that
        // the JPEG gets.
        const showmaker::Image mask(8, 8);
        ASSERT_TRUE(showmaker::writeTga(showmaker::Image(8, 8), folder.file("data/cut.tga"), &mask));
        // A font of capitals and the blank, with LF line ends; a text of mixed case.
        tooltest::writeFile(folder.file("data/font.map"), "w 64\nh 64\nl 8\nH 0 0 8\nI 8 0 8\n  16 0 8\n");
        tooltest::writeFile(folder.file("data/words.txt"), "HI hi!\n");

        // Each insertion causes one finding: the volume prefix, the parent, the envelope, the
        // distant light and the fog. The envelope has two keys, 0.0 at frame 0 and 1.0 at frame
        // 50, so the warning's value of 0 must come from the first.
        odd = scene("HD1:data\\quad.lwo", "ParentObject 1\n",
                    "LgtIntensity (envelope)\n  1\n  2\n  0.0\n  0 0 0.0 0.0 0.0\n  1.0\n  50 0 0.0 0.0 0.0\n"
                    "EndBehavior 1\nLightType 0\n",
                    "FogType 1\nFogMinDist 0.0\nFogMaxDist 0.5\nFogColor 0 0 0\n");
        tooltest::writeFile(folder.file("data/odd.lws"), odd);
    }

    // The status is what runCheck returned. The lines are kept in the order printed, without their
    // newlines.
    struct Result {
        int status = 0;
        std::vector<std::string> lines;     // the findings, without the summary
        std::string summary;
    };

    // Runs the checker inside the test process, with its output going to a temporary file that is
    // read back afterwards. The script has the same name on each call, so findings on it begin
    // with show.txt.
    Result check(const std::string& script)
    {
        tooltest::writeFile(folder.file("show.txt"), script);
        CheckOptions options;
        options.scriptFile = "show.txt";
        std::FILE* out = std::tmpfile();
        Result result;
        {
            // The script is given by a relative name, so the run must happen inside the folder.
            // The block ends the stay there before the output is read.
            InFolder inside(folder.path());
            result.status = runCheck(options, out);
        }
        // The checker leaves the position at the end of what it wrote; without the rewind nothing
        // would be read.
        std::rewind(out);
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, out)) {
            std::string line = buffer;
            // Drops the newline that fgets keeps. A finding has to fit the buffer with its
            // newline, at most 1023 characters, or it would be read as two.
            line.pop_back();
            result.lines.push_back(line);
        }
        std::fclose(out);
        // The last line printed is the summary. Output with no lines at all leaves it empty, and
        // pop_back is not called on an empty vector.
        if (!result.lines.empty()) {
            result.summary = result.lines.back();
            result.lines.pop_back();
        }
        return result;
    }

    // Compares whole lines, so a finding with the right words but another file, line or severity
    // does not count.
    static bool has(const Result& result, const std::string& line)
    {
        return std::find(result.lines.begin(), result.lines.end(), line) != result.lines.end();
    }

    TempFolder folder;
    // The text of data/odd.lws is kept so that tests can look up the lines its findings should
    // name.
    std::string odd;
};

// Loads the scene and the pictures and plays the scene until the exit: nothing to find.
const std::string clean = "loadscene s data\\scene.lws\n"
                          "loadpic logo data\\pic.jpg\n"
                          "createpic view\n"
                          "playscene s 0 1\n"
                          "exit 100\n";

// Other tests append to this script and expect their own findings alone, so they depend on its
// being free of any.
TEST_F(CheckTest, ACleanShowHasNoFindingsAndStatusZero)
{
    const Result result = check(clean);
    EXPECT_EQ(result.status, 0);
    // The message after << is evaluated only when the check fails, so front() is not called on the
    // empty vector.
    EXPECT_TRUE(result.lines.empty()) << result.lines.front();
    EXPECT_EQ(result.summary, "no problems found");
}

TEST_F(CheckTest, EachScriptMistakeIsFoundOnItsLine)
{
    // Where a case adds several lines, the numbers go on from 6. In the keymap case the font, text
    // and setfont lines are 6 to 8, so the three showtext lines are 9 to 11; the first uses only
    // characters the map has and gets no finding.
    const struct {
        const char* what;
        std::string added;      // lines after the clean script (its line 6 on)
        // An empty list means that the added lines must give no finding, as for loadpica with a
        // mask from loadalpha.
        std::vector<std::string> expected;
    } cases[] = {
        {"an unknown command word", "playscen s 0 1\n",
         {"show.txt:6: error: unknown command word \"playscen\"; the line is skipped; did you mean \"playscene\"?"}},
        {"a number with characters stuck to it", "playscene s 2x0 1\n",
         {"show.txt:6: warning: playscene: start \"2x0\" is read as 2; \"x0\" is not part of the number and is left "
          "for the next field",
          "show.txt:6: error: playscene: the speed field does not scan: \"x0\" stands where a number belongs; 0 takes "
          "its place, and the field after it keeps its default"}},
        {"a decimal comma", "fadeto 000000 0 50 0,5\n",
         {"show.txt:6: error: fadeto: level \"0,5\" has a decimal comma: it is read as 0, and \",5\" is left for the "
          "next field; write a decimal point"}},
        {"a missing field", "playscene s\n",
         {"show.txt:6: error: playscene: the start field does not scan: the line ends where a number belongs; 0 takes "
          "its place, and the 2 fields after it keep their defaults"}},
        {"a name in the wrong letter case", "playscene S 10 1\n",
         {"show.txt:6: error: playscene: no loadscene or loadkeys defines the scene \"S\", so the event does nothing; "
          "did you mean \"s\"? (names are compared with their letter case)"}},
        {"a close name", "showpic lgo 0 10 0.5 0.5 1 1 1\n",
         {"show.txt:6: error: showpic: no loadpic, loadpict, loadpica or createpic defines the picture \"lgo\", so "
          "the event does nothing; did you mean \"logo\"?"}},
        {"renderinpic into a loaded picture", "renderinpic s logo 0 10 1\n",
         {"show.txt:6: error: renderinpic: the picture \"logo\" is loaded from a file (line 2), not made by createpic: a "
          "scene cannot be drawn into it"}},
        {"an event after the exit", "showpic logo 100 200 0.5 0.5 1 1 1\n",
         {"show.txt:6: warning: showpic: it starts at tick 100, at or after the exit at tick 100: it never shows"}},
        {"a crossfade on its playscene's tick", "crossfade s 0 50 1\n",
         {"show.txt:6: warning: crossfade: it starts on tick 0, the tick of the playscene on line 4: a crossfade "
          "that starts with its playscene is not shown"}},
        {"a missing file", "loadpic q data\\nothing.jpg\n",
         {"show.txt:6: error: loadpic q: data\\nothing.jpg: no such file"}},
        {"a file found only without its volume prefix", "loadpic q HD1:data\\pic.jpg\n",
         {"show.txt:6: error: loadpic q: HD1:data\\pic.jpg: no such file; it is found only without its volume "
          "prefix, as data\\pic.jpg"}},
        {"a last line without a line end", "loadpic q data\\pic.jpg",
         {"show.txt:6: error: the last line has no line end, so its loadpic is not carried out"}},
        {"a repeat that hits the line cap", "repeat 100000 0\nfadeto 0 0 1\nendrepeat\n",
         {"show.txt:6: warning: repeat: the block reaches the timeline's limit of 100000 lines read: the rest of its "
          "repeats and every line after it are not read"}},
        {"a repeat block without its endrepeat", "repeat 2 10\nfadeto 0 0 1\n",
         {"show.txt:6: warning: repeat: the block has no endrepeat; its lines are read once"}},
        {"a line that fails the load, then another problem", "loadpict k green data\\pic.jpg\nloadpic q data\\x.jpg\n",
         {"show.txt:6: error: loadpict k: the colour key \"green\" is not a hexadecimal number",
          "show.txt:7: error: loadpic q: data\\x.jpg: no such file"}},
        {"a name loaded twice", "loadpic logo data\\pic.jpg\n",
         {"show.txt:6: warning: loadpic logo: a picture named \"logo\" is already loaded on line 2; that first one is "
          "the one every command finds"}},
        {"loadpica of a picture without alpha", "loadpica plain data\\pic.jpg\nloadpica cut data\\cut.tga\n",
         {"show.txt:6: warning: loadpica plain: data\\pic.jpg has no alpha channel, so the picture is opaque "
          "everywhere; give the file an alpha channel, or a loadalpha line a mask"}},
        {"loadpica given a mask by loadalpha", "loadpica plain data\\pic.jpg\nloadalpha plain data\\pic.jpg\n", {}},
        {"text characters the keymap lacks",
         "loadkeymap caps data\\font.map\nloadtext words data\\words.txt\nsetfont caps logo\n"
         "showtext \"HI HI\" caps 0 10 0 0 0.1 1\nshowtext words caps 0 10 0 0 0.1 1\n"
         "showtext \"a\x01\" caps 0 10 0 0 0.1 1\n",
         {"show.txt:10: warning: showtext: the keymap \"caps\" has no entry for the characters \"hi!\": they are not "
          "drawn",
          "show.txt:11: warning: showtext: the keymap \"caps\" has no entry for the characters \"a\\x01\": they are "
          "not drawn"}},
        {"lower-case text with an upper-case font", "loadkeymap caps data\\font.map\nsetfont caps logo\n"
         "showtext \"hi\" caps 0 10 0 0 0.1 1\n",
         {"show.txt:8: warning: showtext: the keymap \"caps\" has no entry for the characters \"hi\": they are not "
          "drawn; it has them in the other letter case"}},
        {"setfont without its keymap", "setfont font logo\n",
         {"show.txt:6: error: setfont font: no keymap named \"font\" is loaded before this line"}},
    };
    for (const auto& c : cases) {
        const Result result = check(clean + c.added);
        // Each expected line is looked for by itself, so the order of the findings is not tested.
        for (const std::string& line : c.expected)
            EXPECT_TRUE(has(result, line)) << c.what << ": expected\n  " << line << "\nin\n  "
                                           << ::testing::PrintToString(result.lines);
        // The count catches what the search cannot: a further finding that no one expected, such
        // as a second message caused by the same mistake.
        EXPECT_EQ(result.lines.size(), c.expected.size()) << c.what << ": " << ::testing::PrintToString(result.lines);
    }
}

// The finding concerns the script as a whole, so it carries the file's name without a line number.
TEST_F(CheckTest, AScriptWithoutAnExitIsWarnedOf)
{
    const Result result = check("loadscene s data\\scene.lws\nplayscene s 0 1\n");
    EXPECT_EQ(result.status, 0) << "warnings alone keep status 0";
    EXPECT_TRUE(has(result, "show.txt: warning: the script has no exit: the show plays until Escape is pressed, and "
                            "a capture needs --to"));
    // Zero errors are still counted in the summary once there is a finding, and a count of one
    // takes the singular.
    EXPECT_EQ(result.summary, "0 errors, 1 warning");
}

// One script loads the odd scene and its object, which hold all the differences at once. They are
// warnings, since the player still draws the scene, so the status stays 0.
TEST_F(CheckTest, LightWaveFilesAreCheckedWhereLightWaveAndThePlayerDiffer)
{
    const Result result = check("loadscene odd data\\odd.lws\nplayscene odd 0 1\nexit 100\n");
    // A finding names its file with forward slashes, while a path quoted from a script, scene or
    // object keeps the backslashes it was written with.
    const std::string sceneFile = "data/odd.lws:";
    // The scene's line numbers are looked up in its text, because the inserted blocks move the
    // lines after them. The extent of 51.4142 is the object's distance of 50 plus 1.4142, the
    // diagonal of its unit square.
    const std::vector<std::string> expected = {
        sceneFile + std::to_string(lineOf(odd, "LoadObject")) +
            ": warning: LoadObject: HD1:data\\quad.lwo is found only without its volume prefix, as data\\quad.lwo",
        sceneFile + std::to_string(lineOf(odd, "ParentObject")) +
            ": warning: ParentObject: items are not parented: this item moves by its own keys alone, without its "
            "parent's motion",
        sceneFile + std::to_string(lineOf(odd, "LgtIntensity")) +
            ": warning: LgtIntensity is an envelope, which the player does not follow: its first key's value, 0, "
            "holds throughout",
        sceneFile + std::to_string(lineOf(odd, "LightType")) +
            ": warning: LightType 0: a distant light is lit as a point light from its position",
        sceneFile + std::to_string(lineOf(odd, "FogMaxDist")) +
            ": warning: FogMaxDist 0.5 is far below the scene's extent (51.4142 from the camera's first position to "
            "the farthest object): everything beyond it vanishes in the fog",
        "data/quad.lwo: warning: POLS: 1 of 2 polygons are not filled: only triangles are; 1 have more than three "
        "points (sarvelin-convert IN OUT triangulates them)",
        "data/quad.lwo: warning: TIMG: the texture image data\\gone.jpg: no such file; the object is drawn without "
        "its texture",
    };
    for (const std::string& line : expected)
        EXPECT_TRUE(has(result, line)) << "expected\n  " << line << "\nin\n  " << ::testing::PrintToString(result.lines);
    // With each expected line found above, an equal count shows that the checker reports nothing
    // more about either file.
    EXPECT_EQ(result.lines.size(), expected.size()) << ::testing::PrintToString(result.lines);
    EXPECT_EQ(result.status, 0);
}

// The finding is placed in the scene file, on the LoadObject line that names the object, and not
// on the script's loadscene line. A scene that cannot load is an error, so the status is 1.
TEST_F(CheckTest, AMissingObjectFileIsAnErrorOnItsSceneLine)
{
    tooltest::writeFile(folder.file("data/lost.lws"), scene("data\\lost.lwo"));
    const Result result = check("loadscene lost data\\lost.lws\nplayscene lost 0 1\nexit 100\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(has(result, "data/lost.lws:7: error: LoadObject: data\\lost.lwo: no such file; the scene does not load"))
        << ::testing::PrintToString(result.lines);
}

// A scene converted inside data\ names its objects from there: the player finds them beside it,
// and so does the checker.
TEST_F(CheckTest, AnObjectBesideItsSceneIsFound)
{
    // The object is named without its folder, so it is not found from the show's folder but only
    // next to the scene in data.
    tooltest::writeFile(folder.file("data/beside.lws"), scene("box.lwo"));
    const Result result = check("loadscene s data\\beside.lws\nplayscene s 0 1\nexit 100\n");
    EXPECT_EQ(result.status, 0) << ::testing::PrintToString(result.lines);
    EXPECT_TRUE(result.lines.empty()) << ::testing::PrintToString(result.lines);
}

// Surfaces that would draw black or show one texel are warned of, on the object file.
TEST_F(CheckTest, SurfacesThatWouldDrawBlackOrBlankAreWarnedOf)
{
    // The square lies in the plane z = 0. Seen along z it shows its face, seen along x only its
    // edge, and the two texture cases rest on that.
    showmaker::Mesh square;
    for (int i = 0; i < 4; ++i)
        square.addPoint({static_cast<double>(i % 2), static_cast<double>(i / 2), 0.0});
    square.addTriangle(0, 2, 1);
    square.addTriangle(1, 2, 3);
    showmaker::Mesh backToBack = square;
    // These are the points of the first triangle, 0, 2, 1, in the opposite order, so the two face
    // opposite ways and their normals add up to nothing where they are averaged.
    backToBack.addTriangle(0, 1, 2);
    const std::string blackWarning =
        "data/test.lwo: warning: POLS: 1 triangle stands back to back with another on the same points of a smooth "
        "surface: their smoothed normals cancel and both sides draw black (sarvelin-convert writes the back of a "
        "double-sided surface on points of its own)";
    const std::string blankWarning = "data/test.lwo: warning: CTEX: the planar texture is projected along x, which "
                                     "sees every polygon edge-on: each shows one texel of the picture";
    // The cases come in pairs that differ in one setting, the smoothing or the texture's axis. The
    // second of each pair shows that the same mesh gives no warning without the cause.
    const struct {
        const char* shows;
        showmaker::Mesh mesh;
        bool smoothing;
        uint16_t axis;          // of a planar texture; 0: none
        std::string warning;    // empty: none
    } cases[] = {
        {"back to back on a smooth surface", backToBack, true, 0, blackWarning},
        {"back to back on a flat surface", backToBack, false, 0, ""},
        {"a square projected along its own plane", square, false, lightwave::textureAxisX, blankWarning},
        {"a square projected onto its face", square, false, lightwave::textureAxisZ, ""},
    };
    for (const auto& c : cases) {
        lightwave::Surface surface;
        surface.name = "Test";
        surface.smoothing = c.smoothing;
        // Axis 0 leaves the surface without a texture. The picture named otherwise is one that
        // SetUp wrote, so no missing file adds a finding of its own.
        if (c.axis != 0) {
            surface.texture.projection = lightwave::Projection::Planar;
            surface.texture.image = "data\\pic.jpg";
            surface.texture.axis = c.axis;
        }
        // Each pass overwrites the same object and scene, so the two warnings can name a fixed
        // file.
        tooltest::writeFile(folder.file("data/test.lwo"), lightwave::writeLwob(showmaker::meshObject(c.mesh, surface)));
        tooltest::writeFile(folder.file("data/test.lws"), scene("data\\test.lwo"));
        const Result result = check("loadscene s data\\test.lws\nplayscene s 0 1\nexit 100\n");
        const std::vector<std::string> expected =
            c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning};
        // The lists are compared whole, so an empty warning demands that there be no finding at
        // all.
        EXPECT_EQ(result.lines, expected) << c.shows;
    }
}

// The first 200 bytes end within the AmbIntensity line, after the object's motion and before the
// light and the camera. The reader's refusal must arrive as one error on the loadscene line.
TEST_F(CheckTest, AFileThePlayersReaderRefusesIsAnErrorWithTheReadersReason)
{
    tooltest::writeFile(folder.file("data/cut.lws"), scene("data\\box.lwo").substr(0, 200));
    const Result result = check("loadscene cut data\\cut.lws\nplayscene cut 0 1\nexit 100\n");
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(result.lines.size(), 1u) << ::testing::PrintToString(result.lines);
    // Only the beginning is compared; how the reader words the rest of its reason is left open.
    EXPECT_EQ(result.lines[0].rfind("show.txt:1: error: loadscene cut: data\\cut.lws: the file ends", 0), 0u)
        << result.lines[0];
}

// A scene or object of a later LightWave version is one error, in the player's words, with the
// conversion that makes it readable; none of the findings made on LightWave 5 files is made on it.
TEST_F(CheckTest, LaterLightWaveVersionsAreOneErrorEachThatSuggestsTheConversion)
{
    // The LWSC 3 scene has a distant light and the LWO3 object a four-point polygon, which in files
    // of LightWave 5 would be warned of.
    const std::string lwo3 = "FORM" + std::string("\0\0\0\x1e", 4) + "LWO3" + "POLS" +
                             std::string("\0\0\0\x0e", 4) + "FACE" +
                             std::string("\0\4\0\0\0\1\0\2\0\3", 10);
    // The object holds zero bytes, so its pieces are built with explicit lengths; a plain literal
    // would end at the first zero.
    tooltest::writeFile(folder.file("data/new.lwo"), lwo3);
    // This scene is itself of the old version and only the object it names is new, so the error
    // has to name the object and not the scene.
    tooltest::writeFile(folder.file("data/names-new.lws"), scene("data\\new.lwo"));
    // Here the scene is the new one, and its version number alone must be enough for the error.
    tooltest::writeFile(folder.file("data/new.lws"),
                        "LWSC\n3\n\nFirstFrame 1\nLastFrame 60\n\nLoadObjectLayer 1 data/new.lwo\n"
                        "AmbientColor 1 1 1\nAddLight\nLightType 0\n");
    const struct {
        const char* scene;
        std::string error;
    } cases[] = {
        {"data\\new.lws", "show.txt:1: error: loadscene s: data\\new.lws: LWSC 3: this player reads LWSC 1 scenes; "
                          "convert it with sarvelin-convert"},
        {"data\\names-new.lws", "show.txt:1: error: loadscene s: data\\new.lwo: an LWO3 object (LightWave 2015 "
                                "and later): this player reads LWOB and LWO2 objects; convert it with "
                                "sarvelin-convert"},
    };
    for (const auto& c : cases) {
        const Result result = check("loadscene s " + std::string(c.scene) + "\nplayscene s 0 1\nexit 100\n");
        EXPECT_EQ(result.status, 1) << c.scene;
        // Comparing the whole list shows that the error stands alone, without a warning for the
        // light or the polygon.
        EXPECT_EQ(result.lines, std::vector<std::string>{c.error}) << c.scene;
    }
}

// The binary: findings on stdout, the summary last, status 1 with an error and 0 without.
TEST_F(CheckTest, TheBinaryPrintsItsFindingsAndSetsItsStatus)
{
    tooltest::writeFile(folder.file("bad.txt"), clean + "playscen s 0 1\n");
    tooltest::writeFile(folder.file("good.txt"), clean);
    // The forms that name only a folder find their script under this name; data has no such file,
    // so --show data fails.
    tooltest::writeFile(folder.file("show.txt"), clean);
    // The arguments go to the shell as they are, which splits them at blanks. Where the checker
    // cannot begin, because of a bad option, a second script or a missing file, stdout must stay
    // empty.
    const struct {
        std::string arguments;
        int status;
        std::string output;
    } cases[] = {
        {"--script bad.txt", 1,
         "bad.txt:6: error: unknown command word \"playscen\"; the line is skipped; did you mean \"playscene\"?\n"
         "1 error, 0 warnings\n"},
        {"--script good.txt", 0, "no problems found\n"},
        {"--script good.txt .", 0, "no problems found\n"},
        {"bad.txt", 1,
         "bad.txt:6: error: unknown command word \"playscen\"; the line is skipped; did you mean \"playscene\"?\n"
         "1 error, 0 warnings\n"},
        {"--show .", 0, "no problems found\n"},
        {"../" + folder.path().filename().string(), 0, "no problems found\n"},
        {"--show data", 1, ""},
        {"good.txt bad.txt", 1, ""},
        {"--frobnicate", 1, ""},
        {"--script missing.txt", 1, ""},
    };
    for (const auto& c : cases) {
        const std::string output = folder.file("out.txt");
        // The checker's path is a macro that is a string literal, joined to its neighbours when
        // compiled. Paths stand in single quotes for the shell, so they must not contain one.
        // Standard error is dropped because only stdout is compared.
        const std::string command = "cd '" + folder.path().string() + "' && '" SARVELIN_CHECKER "' " + c.arguments +
                                    " > '" + output + "' 2> /dev/null";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, and WEXITSTATUS means something
        // only for a process that ended by itself.
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments;
        EXPECT_EQ(tooltest::readFile(output), c.output) << c.arguments;
    }
}

// The checker is started in the parent folder, with the show's folder as an argument. The script's
// paths must be resolved in that folder, yet reported as seen from the parent.
TEST_F(CheckTest, TheBinaryChecksTheShowInTheFolderItIsGiven)
{
    tooltest::writeFile(folder.file("bad.txt"), "loadscene odd data\\odd.lws\nexit 10\n");
    const std::string output = folder.file("out.txt");
    const std::string command = "cd '" + folder.path().string() + "/..' && '" SARVELIN_CHECKER "' --script '" +
                                folder.file("bad.txt") + "' '" + folder.path().filename().string() + "' > '" +
                                output + "'";
    // A result of 0 means that the command ended normally with status 0: the odd scene gives
    // warnings only.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(tooltest::readFile(output).find(folder.path().filename().string() + "/data/quad.lwo: warning: POLS"),
              std::string::npos)
        << "a file of the show is named from where the checker was started";
}

// The folder is given with --show and no script is named, so its show.txt is used. The misspelt
// playscene is the one error and sets the status to 1; the object's warning shows that the rest is
// still checked.
TEST_F(CheckTest, AShowFolderIsCheckedFromAnyWorkingFolderAndItsScriptNamedFromThere)
{
    tooltest::writeFile(folder.file("show.txt"), "loadscene odd data\\odd.lws\nplayscen odd 0 1\nexit 10\n");
    const std::string name = folder.path().filename().string();
    const std::string output = folder.file("out.txt");
    const std::string command = "cd '" + folder.path().string() + "/..' && '" SARVELIN_CHECKER "' --show '" + name +
                                "' > '" + output + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string found = tooltest::readFile(output);
    EXPECT_NE(found.find(name + "/show.txt:2: error: unknown command word"), std::string::npos) << found;
    EXPECT_NE(found.find(name + "/data/quad.lwo: warning: POLS"), std::string::npos) << found;
}

TEST_F(CheckTest, TheBinaryWritesTheChartOfTheShowWhereItWasStarted)
{
    // The music is looked for in the show's folder; the chart is written where the checker runs.
    tooltest::writeFile(folder.file("data/tone.wav"),
                        tooltest::wavFile(44100, [](int i, int) { return static_cast<int16_t>(i % 2 ? 9000 : -9000); }));
    tooltest::writeFile(folder.file("music.txt"), clean + "loadstream data\\tone.wav\nplaymusic 20\n");
    const std::string parent = folder.path().parent_path().string();
    // The chart lands in the parent folder, which others may use too, so its name includes that of
    // the test's own folder.
    const std::string chart = "chart-" + folder.path().filename().string();
    // The file's ending chooses the format: svg and png are written, gif is refused. A width of 20
    // is refused as well.
    const struct {
        std::string arguments;
        int status;
        std::string file;           // written, when the status is 0
    } cases[] = {
        {"--timeline " + chart + ".svg --width 640", 0, chart + ".svg"},
        {"--timeline " + chart + ".png", 0, chart + ".png"},
        {"--timeline " + chart + ".gif", 1, ""},
        {"--timeline " + chart + ".svg --width 20", 1, ""},
    };
    for (const auto& c : cases) {
        const std::string errors = folder.file("errors.txt");
        const std::string command = "cd '" + parent + "' && '" SARVELIN_CHECKER "' --script '" +
                                    folder.file("music.txt") + "' " + c.arguments + " '" +
                                    folder.path().filename().string() + "' > /dev/null 2> '" + errors + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments << ": " << tooltest::readFile(errors);
        // A refused chart must be explained in one line on stderr, and there is no file to look
        // at.
        if (c.status != 0) {
            const std::string said = tooltest::readFile(errors);
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.arguments << ": one line, " << said;
            continue;
        }
        const std::string written = parent + "/" + c.file;
        const std::string bytes = tooltest::readFile(written);
        // The chart lies outside the test's folder, so it is removed here, before the checks on
        // its content.
        std::filesystem::remove(written);
        if (c.file.ends_with(".png")) {
            // A PNG begins with one byte that is not a letter, followed by these three.
            EXPECT_EQ(bytes.substr(1, 3), "PNG");
            continue;
        }
        // The match has to be at position 0, so the file starts with the svg element itself, at
        // the width asked for.
        EXPECT_EQ(bytes.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\"", 0), 0u);
        // The waveform is recognised by its fill colour, so a change of that colour in the chart
        // needs a change here.
        EXPECT_NE(bytes.find("fill=\"#50B8A0\""), std::string::npos) << "the waveform of the music";
        EXPECT_NE(bytes.find(">s</text>"), std::string::npos) << "the scene's name";
    }
}

}  // namespace
