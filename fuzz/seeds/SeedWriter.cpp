// fuzz-seeds: writes the fuzz targets' seed corpora and the folder they run in, all made by our
// own code: the content maker's scenes, objects and pictures, small images and sounds encoded
// here, the built-in script and a few hand-written keymaps, texts and command lines.
//
//   fuzz-seeds FOLDER    writes FOLDER/seeds/<target>/... and FOLDER/world/data/...
//
// The targets run in FOLDER/world, so the objects that a scene names are there to be read. The
// world holds small stand-ins under the content's names (a textured box for every object, an
// 8 x 8 picture for every picture), not the content itself: a scene's objects then cost a
// scene target little, and each input runs fast enough to go deep.

#include "lightwave/Lwo2Writer.h"
#include "lightwave/LwobWriter.h"
#include "platform/audio/AudioFixtures.h"
#include "platform/audio/OggFixture.h"
#include "platform/image/FixtureImages.h"
#include "timeline/BuiltinScript.h"
#include "tools/showmaker/Shapes.h"
#include "tools/showmaker/Show.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The image corpus takes only the content's pictures up to this size, and the object corpora only
// its objects up to this one: larger ones hold more of the same and slow every run down.
constexpr uintmax_t largestImageSeed = 48 * 1024;
constexpr uintmax_t largestObjectSeed = 16 * 1024;

bool writeFile(const fs::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    return writeFile(path, bytes.data(), bytes.size());
}

bool writeFile(const fs::path& path, const std::string& text)
{
    return writeFile(path, text.data(), text.size());
}

// Every LF becomes CR LF, as the script's lines end.
std::string crlf(const std::string& text)
{
    std::string lines;
    for (const char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    return lines;
}

fixtures::Pixels gradient(uint32_t width, uint32_t height, bool translucent)
{
    fixtures::Pixels image = fixtures::Pixels::filled(width, height, 0xFF000000u);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t alpha = translucent ? (x * 255 / width) : 255;
            image.at(x, y) = alpha << 24 | (x * 32 % 256) << 16 | (y * 32 % 256) << 8 | 0x40;
        }
    return image;
}

// The stand-in of every object: a box with a planar colour texture from the world's pictures.
std::vector<uint8_t> standInObject()
{
    lightwave::Surface surface;
    surface.name = "StandIn";
    surface.texture.projection = lightwave::Projection::Planar;
    surface.texture.image = "data\\standin.jpg";
    const std::string bytes = lightwave::writeLwob(showmaker::meshObject(showmaker::box({1.0, 1.0, 1.0}), surface));
    return {bytes.begin(), bytes.end()};
}

// An LWO2 object of the kinds of chunk the reader takes: a box of two surfaces, the second
// double-sided, with a UV map that gives one corner coordinates of its own, and an image placed by
// it.
std::vector<uint8_t> lwo2Object(const std::string& name)
{
    lightwave::Object object = showmaker::meshObject(showmaker::box({1.0, 1.0, 1.0}), {});
    object.surfaces[0].name = fs::path(name).stem().string();
    object.surfaces[0].smoothing = true;
    object.surfaces[0].texture.projection = lightwave::Projection::Uv;
    object.surfaces[0].texture.image = "data\\standin.jpg";
    lightwave::Surface back;
    back.name = "Back";
    back.doubleSided = true;
    object.surfaces.push_back(back);
    for (lightwave::Polygon& polygon : object.polygons)
        for (uint32_t corner : polygon.corners)
            polygon.uvs.push_back({static_cast<float>(object.points[corner].x), static_cast<float>(corner % 2)});
    object.polygons.back().surface = 1;
    object.polygons.back().uvs[0] = {0.5f, 0.5f};
    const std::string bytes = lightwave::writeLwo2(object);
    return {bytes.begin(), bytes.end()};
}

// An 8 x 8 picture in the format the file name says; empty for a file that is not a picture.
std::vector<uint8_t> standInPicture(const std::string& extension)
{
    const fixtures::Pixels pixels = gradient(8, 8, false);
    if (extension == ".jpg")
        return fixtures::encodeJpeg(pixels);
    if (extension == ".png")
        return fixtures::encodePng(pixels, false);
    if (extension == ".bmp")
        return fixtures::encodeBmp(pixels);
    if (extension == ".tga")
        return fixtures::encodeTga(pixels);
    return {};
}

// A scene seed keeps at most this many keys of each motion: the content's camera paths hold a key
// a frame, which makes inputs of 100 KB that each run would read whole.
constexpr long keysKeptInSeeds = 3;

// The scene text with every motion's key block cut to its first keys (a motion: its keyword line,
// the channel count, the key count, then two lines a key).
std::string thinnedScene(const std::string& text)
{
    std::istringstream lines(text);
    std::string thinned, line;
    int motionLine = -1;   // 0 on a motion's keyword line, 1 on its channel count, 2 on its key count
    while (std::getline(lines, line)) {
        if (motionLine >= 0)
            ++motionLine;
        if (line.rfind("ObjectMotion", 0) == 0 || line.rfind("LightMotion", 0) == 0 ||
            line.rfind("CameraMotion", 0) == 0)
            motionLine = 0;
        const long keys = motionLine == 2 ? std::strtol(line.c_str(), nullptr, 10) : 0;
        if (keys <= keysKeptInSeeds) {
            thinned += line + '\n';
            continue;
        }
        motionLine = -1;
        thinned += "  " + std::to_string(keysKeptInSeeds) + "\n";
        for (long k = 0; k < 2 * keys && std::getline(lines, line); ++k)
            if (k < 2 * keysKeptInSeeds)
                thinned += line + '\n';
    }
    return thinned;
}

// The scene text as a scene of its first second: the converter bakes a key for every frame of
// every item, so that a scene of the content's length makes each input slow.
std::string shortScene(const std::string& text)
{
    std::istringstream lines(text);
    std::string shortened, line;
    while (std::getline(lines, line))
        shortened += (line.rfind("LastFrame", 0) == 0 ? std::string("LastFrame 30") : line) + '\n';
    return shortened;
}

// The content's scenes, objects and small pictures become seeds; the world gets the scenes'
// stand-ins under the same names.
void writeContent(const fs::path& world, const fs::path& seeds)
{
    const fs::path data = world / "data";
    fs::create_directories(data);
    const std::vector<uint8_t> object = standInObject();
    writeFile(data / "standin.jpg", standInPicture(".jpg"));
    for (const showmaker::ContentFile& file : showmaker::showContent(20)) {
        const std::string extension = fs::path(file.name).extension().string();
        fs::path seed;
        if (extension == ".lwo") {
            seed = seeds / "object" / file.name;
            writeFile(data / file.name, object);
            writeFile(seeds / "object" / ("lwo2-" + file.name), lwo2Object(file.name));
        } else if (extension == ".lws") {
            seed = seeds / "scene" / file.name;
        } else if (const std::vector<uint8_t> picture = standInPicture(extension); !picture.empty()) {
            seed = seeds / "image" / file.name;
            writeFile(data / file.name, picture);
        } else {
            continue;   // music and texts are not read by a scene
        }
        if (!file.write(seed.string())) {
            std::fprintf(stderr, "fuzz-seeds: cannot write %s\n", seed.c_str());
            std::exit(1);
        }
        if (extension == ".lws") {
            std::ifstream in(seed, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            writeFile(seed, thinnedScene(text));
            fs::copy_file(seed, seeds / "keys-scene" / file.name, fs::copy_options::overwrite_existing);
            writeFile(seeds / "convert-scene" / file.name, shortScene(thinnedScene(text)));
        } else if (extension == ".lwo" && fs::file_size(seed) > largestObjectSeed) {
            fs::remove(seed);
        } else if (extension == ".lwo") {
            fs::copy_file(seed, seeds / "convert" / file.name, fs::copy_options::overwrite_existing);
        } else if (seed.parent_path().filename() == "image" && fs::file_size(seed) > largestImageSeed) {
            fs::remove(seed);   // pictures larger than this make slow seeds
        }
    }
}

void writeImages(const fs::path& folder)
{
    const fixtures::Pixels opaque = gradient(16, 12, false);
    const fixtures::Pixels translucent = gradient(8, 8, true);
    writeFile(folder / "small.jpg", fixtures::encodeJpeg(opaque));
    writeFile(folder / "grey.jpg", fixtures::encodeJpeg(opaque, true));
    writeFile(folder / "rgb.png", fixtures::encodePng(opaque, false));
    writeFile(folder / "rgba.png", fixtures::encodePng(translucent, true));
    writeFile(folder / "interlaced.png", fixtures::encodePng(opaque, true, true));
    writeFile(folder / "palette.png", fixtures::encodePalettePng(translucent));
    writeFile(folder / "small.bmp", fixtures::encodeBmp(opaque));
    writeFile(folder / "small.tga", fixtures::encodeTga(translucent));
    // A run-length TGA of 8 x 8: one run of 64 pixels, 24-bit.
    const std::vector<uint8_t> rle = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 24, 0x20,
                                      0xBF, 0x10, 0x20, 0x30};
    writeFile(folder / "rle.tga", rle);
}

void writeSounds(const fs::path& wav, const fs::path& mp3, const fs::path& ogg)
{
    const auto sine = audiofix::rampSignal(22050);
    audiofix::WavSpec spec;
    writeFile(wav / "stereo16.wav", audiofix::wavBytes(spec, 300, sine));
    spec = {11025, 1, 8, false};
    writeFile(wav / "mono8.wav", audiofix::wavBytes(spec, 200, sine));
    spec = {48000, 2, 24, false};
    writeFile(wav / "stereo24.wav", audiofix::wavBytes(spec, 100, sine));
    spec = {32000, 3, 32, true};
    writeFile(wav / "float32.wav", audiofix::wavBytes(spec, 100, sine));

    writeFile(mp3 / "stereo.mp3", audiofix::mp3Bytes(audiofix::toneFrom(0, 2304, 44100, 2), 44100, 2));
    writeFile(mp3 / "mono.mp3", audiofix::mp3Bytes(audiofix::toneFrom(0, 1152, 22050, 1), 22050, 1));

    writeFile(ogg / "stereo.ogg", audiofix::oggVorbisBytes(audiofix::toneFrom(0, 2048, 44100, 2), 44100, 2));
    writeFile(ogg / "mono.ogg", audiofix::oggVorbisBytes(audiofix::toneFrom(0, 1024, 22050, 1), 22050, 1));
}

void writeTexts(const fs::path& script, const fs::path& keymap, const fs::path& commandLine)
{
    writeFile(script / "builtin.txt", std::string(builtinScript));
    writeFile(script / "layers.txt",
              crlf("loadscene s data\\tunnel.lws\nloadkeys k data\\tunnelb.lws\nloadpic pic data\\a.jpg\n"
                   "loadalpha pic data\\b.jpg\nloadpict keyed 00ff00 data\\c.jpg\nloadpica glass data\\d.png\n"
                   "loadkeymap font data\\font.txt\nloadpic fontpic data\\f.jpg\nsetfont font fontpic\n"
                   "loadtext credits data\\credits.txt\ncreatepic view\nloadmod data\\song.xm\n"
                   "playmusic 0\nplayscene s 0 0.1\nswitchkeys k 12\ncrossfade s 10 30 0.05 200\n"
                   "renderinpic s view 0 40 0.1 0\nhidetranspinfog s 0 1\nflaresize s 0 1.5\nslowflares s 4 1\n"
                   "rottexture s Rock 0 50 0 0.2 0\nrepeat 3 10\n"
                   "addpic pic 0 20 0.3 0.5 0 0 0 0.3 0.5 0.2 0.27 1\nrotatepic pic 0 20 0.5 0.5 0 360\n"
                   "endrepeat\nshowpic keyed 0 40 0.25 0.5 0.5 1 1\n"
                   "showtext \"hello, small world\" font 10 20 0.1 0.2 0.05 1\n"
                   "showtext credits font 0 5 0 0 0.1 0 1 1 0.1 1\nfadefrom 000000 0 20\n"
                   "timeadd 20\nfadeto ffffff 20 30\nswitchmusic 25 data\\second part.mp3\nexit 60\n"));

    writeFile(keymap / "font.txt",
              "width 256 height 128 lineheight 16\nA 0 0 12\nB 12 0 11\n  24 0 6\n, 30 0 4 comment\n");
    writeFile(keymap / "text.txt", "Hello, world.\r\nA second line\r\n");

    const char* lines[] = {"x 1024 768 32 window 0", "x 800 600 16 WINDOW 400", "x 1280 1024",
                           "x -5 99999999999 32 full -20", ""};
    int index = 0;
    for (const char* line : lines)
        writeFile(commandLine / ("line" + std::to_string(index++) + ".txt"), std::string(line));
    // The web page's arguments, cut at zero bytes as the target cuts them.
    const auto joined = [](std::initializer_list<const char*> parts) {
        std::string text = "x";
        for (const char* part : parts)
            text += std::string(1, '\0') + part;
        return text;
    };
    for (const std::string& arguments : {joined({"--from", "1200", "--size", "640x480"}),
                                         joined({"--still", "99", "--script", "show/show.txt", "--bench"})})
        writeFile(commandLine / ("page" + std::to_string(index++) + ".txt"), arguments);
}

// A font FreeType reads that is small enough to fuzz: a bitmap font in BDF, its text form, of two
// characters. The font target's first bytes choose the height (8 pixels, its size), the outline
// (1 pixel) and the characters (its two).
std::string bitmapFont()
{
    return std::string("\x04\x05 A", 4) +
           "STARTFONT 2.1\nFONT -sarvelin-seed-medium-r-normal--8-80-75-75-c-80-iso8859-1\nSIZE 8 75 75\n"
           "FONTBOUNDINGBOX 8 8 0 -1\nSTARTPROPERTIES 3\nFONT_ASCENT 7\nFONT_DESCENT 1\nDEFAULT_CHAR 32\n"
           "ENDPROPERTIES\nCHARS 2\n"
           "STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 1 1 0 0\nBITMAP\n00\nENDCHAR\n"
           "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 -1\nBITMAP\n"
           "18\n24\n42\n7E\n42\n42\n42\n00\nENDCHAR\nENDFONT\n";
}

void writeActions(const fs::path& folder)
{
    writeFile(folder / "tour.txt", "# a tour of the show\nseek 100\npause\nstep 5\nstep -2.5\nshot a.png\n"
                                   "resume\nwait 250\nreload\nseek 0.25\nquit\n");
    writeFile(folder / "crlf.txt", crlf("seek 1e3\n\n   pause\nwait 0\nstep -1\n"));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const fs::path seeds = folder / "seeds";
    for (const char* target : {"object", "scene", "keys-scene", "script", "keymap", "image", "wav", "mp3",
                               "ogg", "command-line", "convert", "convert-scene", "font", "actions"})
        fs::create_directories(seeds / target);

    writeContent(folder / "world", seeds);
    writeImages(seeds / "image");
    writeSounds(seeds / "wav", seeds / "mp3", seeds / "ogg");
    writeTexts(seeds / "script", seeds / "keymap", seeds / "command-line");
    writeActions(seeds / "actions");
    writeFile(seeds / "font" / "two.bdf", bitmapFont());
    return 0;
}
