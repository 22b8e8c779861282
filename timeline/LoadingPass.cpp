#include "timeline/LoadingPass.h"

#include "timeline/Demo.h"
#include "timeline/LoadCommands.h"
#include "timeline/ScriptScanner.h"
#include "timeline/TimelinePass.h"

#include <cstdio>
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
    LoadLine(std::string_view text, size_t position, std::string_view command)
        : text_(text), position_(position), command_(command)
    {
    }

    // One word, separated by blanks and tabs. False, with a line on stderr, when it is longer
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
        while (position_ < text_.size() && text_[position_] != '\r')
            ++position_;
        return keep(text_.substr(begin, position_ - begin), out, "file name");
    }

    // The position just past this line's CR LF, or npos when the text ends before a CR.
    size_t nextLine() const
    {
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
        reportLoadProblem(std::string(command_) + ": the " + what + " is longer than 255 characters");
        return false;
    }

    std::string_view text_;
    size_t position_;
    std::string_view command_;
};

// The progress figure after a carried-out command: a cleared screen with the progress number,
// further right and more opaque with every command.
void drawProgress(Demo& demo, LoadCommands& commands)
{
    demo.loadingProgress = nextLoadingProgress(demo.loadingProgress);
    if (demo.device)
        demo.device->clear(gfx::ClearTarget | gfx::ClearZBuffer, 0x00000000, 1.0f, 0);
    char text[16];
    formatLoadingProgress(demo.loadingProgress, text);
    commands.drawLoadingText(demo, static_cast<float>(demo.screenWidth * demo.loadingProgress * 0.5),
                             static_cast<float>(demo.screenHeight / 4), loadingProgressColor(demo.loadingProgress),
                             text);
    if (demo.device) {
        demo.device->setVertexShader(gfx::FvfBatchVertex);
        demo.device->present();
    }
}

// Reads the fields of one command and carries it out. Returns false when the load fails; sets
// *lastLine when the command's line is the last of the text (no CR after it), and then leaves
// the command undone where the command needs its line end.
bool carryOut(Demo& demo, LoadCommands& commands, LoadCommand command, std::string_view word,
              LoadLine& line, bool* lastLine, bool* done)
{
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
    if (!fieldsRead)
        return false;
    *lastLine = line.nextLine() == std::string_view::npos;
    if (*lastLine && needsLineEnd(command))
        return true;

    *done = true;
    switch (command) {
    case LoadCommand::LoadScene: return commands.loadScene(demo, name, file);
    case LoadCommand::LoadKeys: return commands.loadKeys(demo, name, file);
    case LoadCommand::LoadPic: return commands.loadPic(demo, name, file);
    case LoadCommand::LoadPict: {
        uint32_t key = 0;
        ScriptScanner keyScanner(second, 0);
        if (!keyScanner.hex(&key)) {
            reportLoadProblem(std::string(word) + ": the colour key \"" + second + "\" is not a hexadecimal number");
            return false;
        }
        return commands.loadPict(demo, name, key, file);
    }
    case LoadCommand::LoadPica: return commands.loadPica(demo, name, file);
    case LoadCommand::LoadAlpha: return commands.loadAlpha(demo, name, file);
    case LoadCommand::LoadText: return commands.loadText(demo, name, file);
    case LoadCommand::LoadKeymap: return commands.loadKeymap(demo, name, file);
    case LoadCommand::SetFont: return commands.setFont(demo, name, second);
    case LoadCommand::CreatePic: return commands.createPic(demo, name);
    case LoadCommand::LoadMod: return commands.loadMod(demo, file);
    case LoadCommand::LoadStream: return commands.loadStream(demo, file);
    case LoadCommand::None: break;
    }
    return true;
}

}  // namespace

bool runLoadingPass(Demo& demo, LoadCommands& commands)
{
    const std::string_view text = demo.script;
    size_t position = 0;
    for (;;) {
        ScriptScanner scanner(text, position);
        char word[scriptFieldSize];
        if (!scanner.word(word))
            return true;    // only blanks are left
        position = scanner.position();
        const LoadCommand command = findLoadCommand(word);
        LoadLine line(text, position, word);
        if (command == LoadCommand::None) {
            position = line.nextLine();
            if (position == std::string_view::npos)
                return true;
            continue;
        }
        bool lastLine = false;
        bool done = false;
        if (!carryOut(demo, commands, command, word, line, &lastLine, &done))
            return false;
        if (lastLine)
            return true;
        position = line.nextLine();
        if (done)
            drawProgress(demo, commands);
    }
}

bool runLoadingDriver(Demo& demo, LoadCommands& commands, std::string_view script)
{
    if (demo.device) {
        gfx::DisplayMode mode;
        demo.device->displayMode(&mode);
        if (gfx::failed(demo.device->createImageSurface(1, 1, mode.format, &demo.probeSurface))) {
            reportLoadProblem("the 1 x 1 probe surface cannot be made");
            return false;
        }
    }
    demo.script = script.substr(0, script.find('\0'));
    runTimelinePass(demo, demo.script);
    if (demo.crossfades.count > 0)
        commands.setUpCrossfader(demo);
    commands.createLoadingFont(demo);
    if (!runLoadingPass(demo, commands))
        return false;
    commands.setUpFader(demo);

    std::vector<Picture*> pictures;
    for (Picture* picture = demo.pictures.head; picture; picture = picture->next)
        pictures.push_back(picture);
    for (auto picture = pictures.rbegin(); picture != pictures.rend(); ++picture) {
        (*picture)->screenWidth = demo.screenWidth;
        (*picture)->screenHeight = demo.screenHeight;
        (*picture)->batch = demo.primaryBatch;
        commands.touchPicture(demo, **picture);
    }
    commands.prepareDrawing(demo);
    return true;
}
