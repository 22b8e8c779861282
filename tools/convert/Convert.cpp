/*
 * Turns one input file into one output file, choosing the route from the ending of OUT and the
 * first bytes of IN. parseConvertOptions fills a ConvertOptions, and runConvert reads the input
 * once and hands over to convertScene, triangulateObject or convertModel. Those three share a
 * shape: a worker fills a result in memory or gives a reason, and the output file is written once
 * the worker has succeeded. Failures go through fail, which makes the exit status, while losses go
 * to the Warnings object that runConvert creates and passes down.
 */
#include "tools/convert/Convert.h"

#include "app/options/Version.h"
#include "lightwave/LwsWriter.h"
#include "platform/system/FileRead.h"
#include "tools/convert/IffChunks.h"
#include "tools/convert/LightWaveScene.h"
#include "tools/convert/LwobTriangulate.h"
#include "tools/convert/ModelImport.h"
#include "tools/convert/SceneBake.h"
#include "tools/convert/Triangulate.h"
#include "tools/convert/Warnings.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace {

// Models larger than this are refused before they are read: a 100 000-triangle model is a few
// megabytes in any format.
constexpr size_t maxInputBytes = 1024u * 1024 * 1024;

// Returns the exit status as well as printing, so that a caller can report and leave in one return
// statement. It writes past Warnings, so --quiet does not hide a failure.
int fail(std::FILE* errors, const std::string& line)
{
    std::fprintf(errors, "sarvelin-convert: %s\n", line.c_str());
    return 1;
}

// Called for results other than Done, which would otherwise fall into the default with the
// remaining read errors.
std::string readProblem(sys::FileRead result)
{
    switch (result) {
    case sys::FileRead::CannotOpen: return "cannot open the file";
    case sys::FileRead::NotRegular: return "not a regular file";
    // The size named here is maxInputBytes in words; change the two together.
    case sys::FileRead::TooLarge: return "the file is larger than 1 GB";
    default: return "cannot read the file";
    }
}

// One test at the end is enough: a failed open or write leaves the stream in a failed state, the
// later calls then do nothing, and flush hands that state back. Flushing before the test brings
// out errors that buffering would delay until the stream closes.
bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

// An LWOB object: its polygons triangulated, every other byte kept.
int triangulateObject(const std::string& bytes, const ConvertOptions& options, Warnings& warnings,
                      std::FILE* errors)
{
    std::string reason;
    LwobTriangulation triangulated;
    if (!triangulateLwob(bytes, triangulated, reason))
        return fail(errors, options.input + ": " + reason);
    if (triangulated.fannedLarge > 0)
        warnings.add(std::to_string(triangulated.fannedLarge) + " polygons of more than " +
                     std::to_string(maxClippedCorners) + " points are cut as fans: where one is concave, some of "
                     "its triangles lie outside it");
    // Reached only after the triangulation succeeded, so a malformed input leaves an existing
    // output file as it was.
    if (!writeFile(options.output, triangulated.bytes))
        return fail(errors, options.output + ": cannot write the file");
    return 0;
}

// A model of another format: all its meshes, placed as its scene graph places them, as one object.
int convertModel(const ConvertOptions& options, Warnings& warnings, std::FILE* errors)
{
    // The importer opens the file by its path; the bytes that runConvert read serve only to
    // recognise the format.
    SourceScene source;
    std::string reason;
    if (!source.read(options.input, reason))
        return fail(errors, options.input + ": " + reason);
    Model model;
    // The format is set before buildModel receives the model, so that building and writing work on
    // the same choice.
    model.format = options.format;
    if (!buildModel(source, meshesOfScene(source.scene()), textureFolderBeside(options.output), model, warnings,
                    reason))
        return fail(errors, options.input + ": " + reason);
    if (!writeFile(options.output, writeModel(model)))
        return fail(errors, options.output + ": cannot write the file");
    return 0;
}

// The result of cameraViewNamed is not looked at because readSceneViewOption stores a name only
// after the same function accepted it.
BakeChoices bakeChoices(const ConvertOptions& options)
{
    BakeChoices choices;
    choices.objects = options.format;
    choices.animation = options.animation;
    cameraViewNamed(options.view, choices.view);
    choices.margin = options.margin;
    return choices;
}

// A scene: its objects written beside the scene file, its items baked. LightWave scenes are read
// here; every other format through assimp.
int convertScene(const std::string& bytes, const ConvertOptions& options, Warnings& warnings, std::FILE* errors)
{
    lightwave::Scene scene = newBakedScene();
    std::string reason;
    if (bytes.starts_with("LWSC")) {
        if (!bakeLightWaveScene(bytes, options.input, options.output, options.format, scene, warnings, reason))
            return fail(errors, options.input + ": " + reason);
    } else {
        SourceScene source;
        if (!source.read(options.input, reason) ||
            !bakeScene(source, options.output, bakeChoices(options), scene, warnings, reason))
            return fail(errors, options.input + ": " + reason);
    }
    // The scene file comes last, after the objects it refers to, so a failed bake writes no scene
    // that names objects which were not made.
    if (!writeFile(options.output, lightwave::writeLws(scene)))
        return fail(errors, options.output + ": cannot write the file");
    return 0;
}

// --view NAME or --fit MARGIN; the problem, or empty.
std::string readSceneViewOption(const std::string& name, const std::string* value, ConvertOptions& options)
{
    // Receives the parsed view only to test the name; the options keep the text, and bakeChoices
    // turns it into a view later.
    CameraView view = CameraView::ThreeQuarter;
    if (name == "--view") {
        if (!value || !cameraViewNamed(*value, view))
            return "--view takes three-quarter, front, back, left, right or top";
        options.view = *value;
        return {};
    }
    double margin = 0.0;
    const char* end = value ? value->data() + value->size() : nullptr;
    // The number must use up the whole argument, so 0.1x is refused at the x. The range is written
    // as a negated test so that NaN, which fails both comparisons, is refused too; 0 passes and
    // 0.9 does not.
    if (!value || std::from_chars(value->data(), end, margin).ptr != end || !(margin >= 0.0 && margin < 0.9))
        return "--fit takes the share of the screen's height to leave free, from 0 to below 0.9";
    options.margin = margin;
    return {};
}

// Compares from the last character backwards and folds only the text to lower case, so the ending
// must be given in lower case: SHOW.LWS ends with .lws, but nothing would match .LWS.
bool endsWith(const std::string& text, const std::string& ending)
{
    if (text.size() < ending.size())
        return false;
    return std::equal(ending.rbegin(), ending.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

// Options take effect as they are read, so after a failure they may be partly changed. The error
// must be empty on entry, because any text in it after an argument counts as that argument's
// failure.
bool parseConvertOptions(const std::vector<std::string>& arguments, ConvertOptions& options,
                         std::string& error)
{
    std::vector<std::string> files;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help or version ends the reading at once with success, before the files are counted. The
        // input and output are then still empty, so a caller must look at these two flags before
        // it converts.
        if (readHelpOrVersion(argument, options.help, options.version))
            return true;
        if (argument == "--quiet")
            options.quiet = true;
        else if (argument == "--lwob")
            options.format = ObjectFormat::Lwob;
        else if (argument == "--animation" && i + 1 < arguments.size())
            options.animation = arguments[++i];
        else if (argument == "--animation")
            error = "--animation needs the name of an animation";
        else if (argument == "--view" || argument == "--fit")
            error = readSceneViewOption(argument, i + 1 < arguments.size() ? &arguments[++i] : nullptr, options);
        else if (argument.starts_with("--"))
            error = "unknown option " + argument + " (see --help)";
        else
            files.push_back(argument);
        if (!error.empty())
            return false;
    }
    if (files.size() != 2) {
        error = "give the file to convert and the file to write (see --help)";
        return false;
    }
    options.input = files[0];
    options.output = files[1];
    return true;
}

const char* convertHelpText()
{
    // The default view, the default margin and its range are repeated here as text; they must
    // follow ConvertOptions and readSceneViewOption when those change.
    return "usage: sarvelin-convert [options] IN OUT\n"
           "\n"
           "Converts IN into a file the player reads well, written as OUT:\n"
           "\n"
           "A LightWave 5 object (LWOB) has its polygons of four or more points cut into\n"
           "triangles; every other byte stays as it was.\n"
           "\n"
           "A model (OBJ, glTF, FBX, DAE, 3DS, PLY, STL, LWO2, LWO3, ...) becomes one LWO2\n"
           "object of triangles in LightWave's axes: one surface per material, textures placed\n"
           "by their UV map or projection.\n"
           "\n"
           "A scene (glTF, FBX, DAE, LightWave scenes of every version), when OUT ends in .lws,\n"
           "becomes an LWSC 1 scene: every mesh an object written beside it, every item keyed\n"
           "in world space at every frame (parents, pivots and splines followed), lights as\n"
           "point lights.\n"
           "\n"
           "Run it from the show's folder: texture images are named as the player finds them\n"
           "from there, in OUT's folder, and copied there when they are beside IN.\n"
           "Every loss (something the player cannot show) is one warning line on stderr.\n"
           "\n"
           "  --lwob     write objects as LightWave 5 (LWOB) files: one surface an object, at most\n"
           "             65536 points, textures projected (UV maps become planar projections)\n"
           "  --animation NAME\n"
           "            play only the scene's animation of that name; without it every\n"
           "            animation plays, merged onto one timeline (a node that two move follows\n"
           "            the first of them)\n"
           "  --view NAME\n"
           "            where a scene has no camera, the side the camera made for it looks from:\n"
           "            three-quarter (from the front right, above; the default), front, back,\n"
           "            left, right or top; it frames everything drawn over the whole animation\n"
           "  --fit MARGIN\n"
           "            the share of the screen's height that camera leaves free around it all,\n"
           "            0 to below 0.9 (default 0.1)\n"
           "  --quiet    no warnings\n"
           "  --help     show this text\n"
           "  --version  show the version\n"
           "\n"
           "Exit status 1, with the reason, when the options are wrong, IN cannot be read or OUT cannot\n"
           "be written.\n";
}

// The order of the tests matters. An output ending in .lws makes a scene whatever the input holds;
// only then is a LightWave scene refused as a model. An LWOB input keeps its own format, with or
// without --lwob, and everything else goes to the importer.
int runConvert(const ConvertOptions& options, std::FILE* errors)
{
    std::string bytes;
    const sys::FileRead read = sys::readRegularFile(options.input, maxInputBytes, bytes);
    if (read != sys::FileRead::Done)
        return fail(errors, options.input + ": " + readProblem(read));
    Warnings warnings(errors, options.quiet);
    if (endsWith(options.output, ".lws"))
        return convertScene(bytes, options, warnings, errors);
    if (bytes.starts_with("LWSC"))
        return fail(errors, options.input + ": a LightWave scene: convert it into a scene, OUT ending in .lws");
    if (isFormOfType(bytes, "LWOB"))
        return triangulateObject(bytes, options, warnings, errors);
    return convertModel(options, warnings, errors);
}
