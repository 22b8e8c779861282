/*
 * Carries out a demo script's loading commands in script order and prepares the demo around them.
 * The driver cuts the script at its first zero byte, stores it in the Demo, lets the timeline pass
 * read it and then starts the loading pass. That pass takes a line's first word, looks it up in a
 * table and hands the rest to a LoadLine, from which carryOut reads the fields before it calls the
 * LoadCommands object that does the work. Positions are offsets into the one script text, and
 * failures travel back in a ScriptProblem.
 */
#include "timeline/LoadingPass.h"

#include "timeline/Demo.h"
#include "timeline/LoadCommands.h"
#include "timeline/ScriptScanner.h"
#include "timeline/TimelinePass.h"

#include <string>
#include <vector>

namespace {

enum class LoadCommand {
    LoadScene, LoadKeys, LoadPic, LoadPict, LoadPica, LoadAlpha, LoadText, LoadKeymap, SetFont,
    CreatePic, LoadMod, LoadStream, None,
};

struct LoadCommandWord {
    std::string_view word;
    LoadCommand command;
};

// findLoadCommand and loadingCommandWords both read this table. A new word also needs its enum
// value, a case in both switches of carryOut and a decision in needsLineEnd.
constexpr LoadCommandWord loadCommands[] = {
    {"loadscene", LoadCommand::LoadScene},   {"loadkeys", LoadCommand::LoadKeys},
    {"loadpic", LoadCommand::LoadPic},       {"loadpict", LoadCommand::LoadPict},
    {"loadpica", LoadCommand::LoadPica},     {"loadalpha", LoadCommand::LoadAlpha},
    {"loadtext", LoadCommand::LoadText},     {"loadkeymap", LoadCommand::LoadKeymap},
    {"setfont", LoadCommand::SetFont},       {"createpic", LoadCommand::CreatePic},
    {"loadmod", LoadCommand::LoadMod},       {"loadstream", LoadCommand::LoadStream},
};

LoadCommand findLoadCommand(std::string_view word)
{
    for (const LoadCommandWord& entry : loadCommands) {
        if (equalsIgnoringCase(word, entry.word))
            return entry.command;
    }
    return LoadCommand::None;
}

}  // namespace

// The views point at the string literals of the table, so they stay valid after the vector is
// gone.
std::vector<std::string_view> loadingCommandWords()
{
    std::vector<std::string_view> words;
    for (const LoadCommandWord& entry : loadCommands)
        words.push_back(entry.word);
    return words;
}

namespace {

// Commands that a last line without CR LF does not carry out.
bool needsLineEnd(LoadCommand command)
{
    return command == LoadCommand::LoadScene || command == LoadCommand::LoadKeys ||
           command == LoadCommand::LoadPic || command == LoadCommand::LoadPict ||
           command == LoadCommand::LoadMod || command == LoadCommand::LoadStream;
}

// One loading command's line, from just after its word.
class LoadLine {
public:
    // The position is an offset into the whole text. name() and fileName() move it forward, so
    // fields must be read in the order they stand on the line.
    LoadLine(std::string_view text, size_t position) : text_(text), position_(position) {}

    // One word, separated by blanks and tabs. False, with the reason in why(), when it is longer
    // than 255 characters.
    bool name(char (&out)[scriptFieldSize], const char* what)
    {
        skipBlanks();
        const size_t begin = position_;
        while (position_ < text_.size() && !isScriptSpace(text_[position_]))
            ++position_;
        return keep(text_.substr(begin, position_ - begin), out, what);
    }

    // The rest of the line up to the CR (or the end of the text), blanks included.
    bool fileName(char (&out)[scriptFieldSize])
    {
        skipBlanks();
        const size_t begin = position_;
        // Only a CR stops the scan, so trailing blanks stay in the file name, and so would a lone
        // LF.
        while (position_ < text_.size() && text_[position_] != '\r')
            ++position_;
        return keep(text_.substr(begin, position_ - begin), out, "file name");
    }

    const std::string& why() const { return why_; }

    // The position just past this line's CR LF, or npos when the text ends before a CR.
    size_t nextLine() const
    {
        // For the text "a.x", CR, LF, "b" read from 0, the CR is at 3 and the result is 5. Without
        // the LF it would be 4, since a CR alone also ends a line.
        const size_t cr = text_.find('\r', position_);
        if (cr == std::string_view::npos)
            return std::string_view::npos;
        size_t next = cr + 1;
        if (next < text_.size() && text_[next] == '\n')
            ++next;
        return next;
    }

private:
    void skipBlanks()
    {
        while (position_ < text_.size() && isScriptBlank(text_[position_]))
            ++position_;
    }

    bool keep(std::string_view field, char (&out)[scriptFieldSize], const char* what)
    {
        if (copyField(field, out))
            return true;
        why_ = std::string("the ") + what + " is longer than 255 characters";
        return false;
    }

    std::string_view text_;
    size_t position_;
    std::string why_;
};

// The progress figure after a carried-out command: a cleared screen with the progress number,
// further right and more opaque with every command.
void drawProgress(Demo& demo, LoadCommands& commands)
{
    demo.loadingProgress = nextLoadingProgress(demo.loadingProgress);
    // Without a device the progress still advances and the text still goes to the commands; the
    // clear, the vertex shader and the present are left out.
    if (demo.device)
        demo.device->clear(gfx::ClearTarget | gfx::ClearZBuffer, 0x00000000, 1.0f, 0);
    char text[16];
    formatLoadingProgress(demo.loadingProgress, text);
    // On a 640 x 480 screen with a progress of 0.5, the text lands at x = 640 * 0.5 * 0.5 = 160
    // and y = 480 / 4 = 120.
    commands.drawLoadingText(demo, static_cast<float>(demo.screenWidth * demo.loadingProgress * 0.5),
                             static_cast<float>(demo.screenHeight / 4), loadingProgressColor(demo.loadingProgress),
                             text);
    if (demo.device) {
        demo.device->setVertexShader(gfx::FvfBatchVertex);
        demo.device->present();
    }
}

// Reads the fields of one command and carries it out. Returns false when the load fails, with
// the failure's name and reason filled in; sets *lastLine when the command's line is the last of
// the text (no CR after it), and then leaves the command undone where the command needs its line
// end.
bool carryOut(Demo& demo, LoadCommands& commands, LoadCommand command, LoadLine& line, bool* lastLine,
              bool* done, ScriptProblem& failure)
{
    // Zeroed because no command fills all of them except loadpict, and name is copied into the
    // failure even for loadmod, which has no name field.
    char name[scriptFieldSize] = {};
    char second[scriptFieldSize] = {};
    char file[scriptFieldSize] = {};
    bool fieldsRead = true;
    switch (command) {
    case LoadCommand::LoadScene:
    case LoadCommand::LoadKeys:
    case LoadCommand::LoadPic:
    case LoadCommand::LoadPica:
    case LoadCommand::LoadAlpha:
    case LoadCommand::LoadText:
    case LoadCommand::LoadKeymap:
        fieldsRead = line.name(name, "name") && line.fileName(file);
        break;
    case LoadCommand::LoadPict:
        fieldsRead = line.name(name, "name") && line.name(second, "colour key") && line.fileName(file);
        break;
    case LoadCommand::SetFont:
        fieldsRead = line.name(name, "keymap name") && line.name(second, "picture name");
        break;
    case LoadCommand::CreatePic:
        fieldsRead = line.name(name, "name");
        break;
    case LoadCommand::LoadMod:
    case LoadCommand::LoadStream:
        fieldsRead = line.fileName(file);
        break;
    case LoadCommand::None:
        break;
    }
    // Set before the field check, so a file name that is too long is still reported with the
    // command's name.
    failure.name = name;
    if (!fieldsRead) {
        failure.reason = line.why();
        return false;
    }
    *lastLine = line.nextLine() == std::string_view::npos;
    // A true result with done still false means the command was left out without counting as a
    // failure. The fields were read first, so one that is too long fails the load even here.
    if (*lastLine && needsLineEnd(command))
        return true;

    *done = true;
    std::string& why = failure.reason;
    switch (command) {
    case LoadCommand::LoadScene: return commands.loadScene(demo, name, file, why);
    case LoadCommand::LoadKeys: return commands.loadKeys(demo, name, file, why);
    case LoadCommand::LoadPic: return commands.loadPic(demo, name, file, why);
    case LoadCommand::LoadPict: {
        uint32_t key = 0;
        // The key stays text until this point, so a bad one fails the load only when the command
        // is really carried out.
        ScriptScanner keyScanner(second, 0);
        if (!keyScanner.hex(&key)) {
            why = std::string("the colour key \"") + second + "\" is not a hexadecimal number";
            return false;
        }
        return commands.loadPict(demo, name, key, file, why);
    }
    case LoadCommand::LoadPica: return commands.loadPica(demo, name, file, why);
    case LoadCommand::LoadAlpha: return commands.loadAlpha(demo, name, file, why);
    case LoadCommand::LoadText: return commands.loadText(demo, name, file, why);
    case LoadCommand::LoadKeymap: return commands.loadKeymap(demo, name, file, why);
    case LoadCommand::SetFont: return commands.setFont(demo, name, second, why);
    case LoadCommand::CreatePic: return commands.createPic(demo, name, why);
    case LoadCommand::LoadMod: return commands.loadMod(demo, file, why);
    case LoadCommand::LoadStream: return commands.loadStream(demo, file, why);
    case LoadCommand::None: break;
    }
    return true;
}

}  // namespace

bool runLoadingPass(Demo& demo, LoadCommands& commands, ScriptProblem& failure)
{
    const std::string_view text = demo.script;
    ScriptLines lines(text);
    size_t position = 0;
    for (;;) {
        ScriptScanner scanner(text, position);
        char word[scriptFieldSize];
        if (!scanner.word(word))
            return true;    // only blanks are left
        position = scanner.position();
        const LoadCommand command = findLoadCommand(word);
        LoadLine line(text, position);
        if (command == LoadCommand::None) {
            // The search for the line end starts just after the word, so the rest of an unknown
            // line is not looked at for commands.
            position = line.nextLine();
            if (position == std::string_view::npos)
                return true;
            continue;
        }
        // Filled apart from the caller's failure, which is written only when a command fails.
        ScriptProblem attempt;
        attempt.line = lines.lineAt(position);
        attempt.command = word;
        commands.atScriptLine(attempt.line);
        bool lastLine = false;
        bool done = false;
        if (!carryOut(demo, commands, command, line, &lastLine, &done, attempt)) {
            failure = std::move(attempt);
            return false;
        }
        // Tested before nextLine() becomes the position, as it would be npos here. It also leaves
        // a last command without a progress figure.
        if (lastLine)
            return true;
        position = line.nextLine();
        if (done)
            drawProgress(demo, commands);
    }
}

bool runLoadingDriver(Demo& demo, LoadCommands& commands, std::string_view script, LoadReport& report)
{
    report = LoadReport{};
    if (demo.device) {
        gfx::DisplayMode mode;
        demo.device->displayMode(&mode);
        if (gfx::failed(demo.device->createImageSurface(1, 1, mode.format, &demo.probeSurface))) {
            report.failure.reason = "the 1 x 1 probe surface cannot be made";
            return false;
        }
    }
    demo.script = script.substr(0, script.find('\0'));
    report.lineLimit = runTimelinePass(demo, demo.script);
    // The count is read after the timeline pass has gone through the script. With no crossfades
    // setUpCrossfader is not called, so it cannot fail the load.
    if (demo.crossfades.count > 0 && !commands.setUpCrossfader(demo, report.failure.reason))
        return false;
    commands.createLoadingFont(demo);
    if (!runLoadingPass(demo, commands, report.failure))
        return false;
    commands.setUpFader(demo);

    // The list is followed through next only, so the pointers are gathered first to walk it from
    // the tail: pictures A, B, C are touched as C, B, A.
    std::vector<Picture*> pictures;
    for (Picture* picture = demo.pictures.head; picture; picture = picture->next)
        pictures.push_back(picture);
    for (auto picture = pictures.rbegin(); picture != pictures.rend(); ++picture) {
        (*picture)->screenWidth = demo.screenWidth;
        (*picture)->screenHeight = demo.screenHeight;
        (*picture)->batch = demo.primaryBatch;
        // Called after the screen size and batch are set, so the picture already carries them when
        // it is touched.
        commands.touchPicture(demo, **picture);
    }
    commands.prepareDrawing(demo);
    return true;
}
