/*
 * Runs a show's script through the same passes as the player, collects the problems in Findings
 * and turns them into an exit status. parseCheckOptions() fills the options that runCheck() works
 * from. runCheck() moves into the show's folder, checks the raw lines, runs the timeline pass and
 * then the loading pass, and compares their results in checkTimeline(). It then returns to the
 * starting folder, where the findings are renamed and printed and the chart is written. The
 * working folder belongs to the whole process, so that order matters.
 */
#include "tools/check/Checker.h"

#include "app/options/ShowChoice.h"
#include "app/options/Version.h"
#include "chart/ChartFiles.h"
#include "chart/Waveform.h"
#include "timeline/BuiltinScript.h"
#include "timeline/Demo.h"
#include "timeline/LoadingPass.h"
#include "timeline/ScriptFile.h"
#include "timeline/TimelinePass.h"
#include "tools/check/LightWaveCheck.h"
#include "tools/check/LoadCheck.h"
#include "tools/check/ScriptLineCheck.h"
#include "tools/check/TimelineCheck.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace {

int failWith(const std::string& message)
{
    std::fprintf(stderr, "sarvelin-check: %s\n", message.c_str());
    return 1;
}

// Runs the loading pass to the script's end. A line whose fields fail the player's load (a name
// too long, a colour key that is not a number) is an error, and the pass goes on after it.
void runLoadingPassThrough(Demo& demo, CheckLoadCommands& commands, const std::string& scriptName,
                           Findings& findings)
{
    // The whole script is kept here while demo.script is cut down to the part still to be run.
    const std::string_view script = demo.script;
    size_t from = 0;
    int32_t linesBefore = 0;
    for (;;) {
        demo.script = script.substr(from);
        ScriptProblem failure;
        if (runLoadingPass(demo, commands, failure))
            break;
        failure.line += linesBefore;
        findings.error(scriptName, failure.line, describeCommandProblem(failure));
        // Go on after the failed line.
        size_t next = from;
        // Steps over one line end for each line from the start of this part through the failed
        // one, so `next` lands on the first character after it.
        for (int32_t line = linesBefore; line < failure.line && next != std::string_view::npos; ++line) {
            next = script.find('\n', next);
            if (next != std::string_view::npos)
                ++next;
        }
        // The failed line was the last one, so there is nothing left to run.
        if (next == std::string_view::npos || next >= script.size())
            break;
        from = next;
        linesBefore = failure.line;
        // Lets the commands report their own findings by the script's line numbers too.
        commands.lineOffset = linesBefore;
    }
    // The checks that follow need the whole script again, with no offset.
    demo.script = script;
    commands.lineOffset = 0;
}

// --timeline FILE and --width N. True when the argument at i is one of them (i then moves past
// its value); false with *error set when its value is missing or wrong.
bool readChartOption(const std::vector<std::string>& arguments, size_t& i, CheckOptions& options, bool* taken,
                     std::string* error)
{
    const std::string& name = arguments[i];
    *taken = name == "--timeline" || name == "--width";
    // True with *taken false means no error, but not a chart option either: the caller tries the
    // show options next.
    if (!*taken)
        return true;
    if (i + 1 >= arguments.size()) {
        *error = name + (name == "--width" ? " needs a width in pixels" : " needs a file name, .png or .svg");
        return false;
    }
    const std::string& value = arguments[++i];
    if (name == "--timeline") {
        options.timelineFile = value;
        return true;
    }
    int32_t width = 0;
    // The number has to fill the whole value: "1600px" stops at the p and is refused, as are an
    // empty value and a number too large for 32 bits.
    const auto [stop, problem] = std::from_chars(value.data(), value.data() + value.size(), width);
    if (problem != std::errc() || stop != value.data() + value.size() || width < 200 || width > 8192) {
        *error = "bad value \"" + value + "\" for --width: expected a width in pixels from 200 to 8192";
        return false;
    }
    options.timelineWidth = width;
    return true;
}

}  // namespace

bool parseCheckOptions(const std::vector<std::string>& arguments, CheckOptions& options, std::string* error)
{
    ShowChoice show{options.scriptFile, options.folder};
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Returns at once, so arguments after --help or --version are not looked at and no show
        // has to be found.
        if (readHelpOrVersion(argument, options.help, options.version))
            return true;
        bool chartOption = false;
        if (!readChartOption(arguments, i, options, &chartOption, error))
            return false;
        if (chartOption)
            continue;
        // `continue` goes on with the next argument, while `break` only leaves the switch and so
        // reaches the unknown option error.
        switch (takeShowOption(arguments, i, true, show, error)) {
        case OptionTaken::Yes: continue;
        case OptionTaken::Failed: return false;
        case OptionTaken::No: break;
        }
        *error = "unknown option " + argument + " (see --help)";
        return false;
    }
    if (!settleShowChoice(show, error))
        return false;
    // The choice is written back only once it is settled.
    options.scriptFile = show.scriptFile;
    options.folder = show.folder;
    return true;
}

const char* checkHelpText()
{
    return "usage: sarvelin-check [--show DIR | --script FILE | DIR | FILE]\n"
           "                      [--timeline OUT.png|OUT.svg [--width N]]\n"
           "\n"
           "Checks a show without playing it: runs the script's timeline and loading passes, looks\n"
           "for every file they name and reads it (pictures, keymaps, texts, music, LightWave scenes\n"
           "and objects) without opening a window, and prints one line per problem:\n"
           "\n"
           "  FILE:LINE: error: ...      the show fails to load, or a command does not do what it says\n"
           "  FILE:LINE: warning: ...    the show plays, but not as the script or the files suggest\n"
           "\n"
           "then a summary line. The built-in script is named <built-in>; object files, which have\n"
           "no lines, are named with the chunk in the message.\n"
           "\n"
           "  --show DIR         check the show in the folder DIR: its script DIR/show.txt, every\n"
           "                     file it names looked for in DIR\n"
           "  --script FILE      check the script in FILE instead of the built-in show; the files\n"
           "                     it names are looked for from the working folder (or from DIR\n"
           "                     with --show)\n"
           "  DIR or FILE        a show folder or a script file, as --show DIR or --script FILE\n"
           "  --timeline OUT     also write a chart of the whole show: the waveform of its sound and\n"
           "                     every event at its tick, one row per kind, as PNG or SVG (by the\n"
           "                     file's ending)\n"
           "  --width N          the chart's width in pixels (default 1600)\n"
           "  --help             show this text\n"
           "  --version          show the version\n"
           "\n"
           "Exit status 1 when there is an error, when the show cannot be read, on a wrong option\n"
           "or when the check is interrupted (Ctrl+C); 0 otherwise.\n";
}

int runCheck(const CheckOptions& options, std::FILE* out)
{
    // The script is read inside the show's folder, where its path opens.
    const std::filesystem::path previous = std::filesystem::current_path();
    if (!options.folder.empty()) {
        std::error_code error;
        std::filesystem::current_path(options.folder, error);
        if (error)
            return failWith("cannot work in the folder " + options.folder + ": " + error.message());
    }
    std::string script = builtinScript;
    std::string scriptName(builtinScriptName);
    if (!options.scriptFile.empty()) {
        scriptName = options.scriptFile;
        std::string why;
        // The working folder is put back on this way out too, before the message is made.
        if (!readScriptFile(options.scriptFile, &script, &why)) {
            std::error_code ignored;
            std::filesystem::current_path(previous, ignored);
            return failWith("cannot read the script " + namedFromStart({"", options.folder}, scriptName) + ": " + why);
        }
    }

    Findings findings;
    checkScriptLines(script, scriptName, findings);

    Demo demo;
    // The passes see the script up to its first NUL character, or all of it when there is none,
    // while checkScriptLines() gets the full text. The view points into `script`, which has to
    // outlive demo.
    demo.script = std::string_view(script).substr(0, script.find('\0'));
    EventLines lines(demo, demo.script);
    // A problem that ends the timeline pass counts as a warning, and the check goes on with the
    // events gathered so far.
    if (const std::optional<ScriptProblem> limit = runTimelinePass(demo, demo.script, &lines))
        findings.warning(scriptName, limit->line, limit->command + ": " + limit->reason);
    LightWaveCheck lightWave(findings);
    CheckLoadCommands commands(scriptName, findings, lightWave);
    runLoadingPassThrough(demo, commands, scriptName, findings);
    // Needs the events and lines of the timeline pass and what the loading commands gathered, so
    // it comes after both.
    checkTimeline(demo, lines, commands, scriptName, findings);
    releaseEventLists(demo);

    // The chart's sound is read in the show's folder; the chart is written where the checker started.
    ShowTimeline timeline;
    Waveform waveform;
    if (!options.timelineFile.empty()) {
        timeline = readShowTimeline(script);
        waveform = showWaveform(timeline, nullptr);
    }
    // From here on relative paths mean what they meant to the user who typed them, the chart's
    // file name included.
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);

    // Files found in the show's folder are named from where the checker was started.
    Findings shown;
    for (Finding finding : findings.all()) {
        // The built-in script's name is not a path, so no folder is put before it.
        if (finding.file != builtinScriptName)
            finding.file = namedFromStart({"", options.folder}, finding.file);
        shown.add(std::move(finding));
    }
    // Printed before the chart is written, so a chart that fails costs none of the findings,
    // though it makes the status 1.
    shown.print(out);
    std::string chartError;
    if (!options.timelineFile.empty() &&
        !writeWholeChart(options.timelineFile, timeline, &waveform, options.timelineWidth, {}, &chartError))
        return failWith(chartError);
    return shown.errors() > 0 ? 1 : 0;
}
