/*
 * Reads the script from top to bottom and turns timed commands into events on the Demo's lists, or
 * into its music and exit ticks. One reader object holds the position in the text, the tick base
 * and the open repeat block; its loop reads a word, looks it up, carries the command out and steps
 * to the next line. Script times are relative: the base, moved by timeadd and by repeat steps, is
 * added as they are read. A line starting with an unknown word is passed over.
 */
#include "timeline/TimelinePass.h"

#include "timeline/Demo.h"
#include "timeline/Events.h"
#include "timeline/ScriptScanner.h"

#include <cstdint>
#include <limits>
#include <string>

namespace {

// None stands for a word that is not in the table below; its line is skipped without telling the
// listener.
enum class TimedCommand {
    TimeAdd, Repeat, EndRepeat, PlayScene, Crossfade, RenderInPic, SwitchKeys, PlayMusic, ShowPic,
    AddPic, ShowText, RotatePic, FadeTo, FadeFrom, HideTranspInFog, FlareSize, SlowFlares,
    RotTexture, SwitchMusic, Exit, None,
};

struct CommandWord {
    std::string_view word;
    TimedCommand command;
};

// A new command needs an entry here, a value in the enum and a case in carryOut; without the entry
// its lines are passed over as unknown.
constexpr CommandWord timedCommands[] = {
    {"timeadd", TimedCommand::TimeAdd},
    {"repeat", TimedCommand::Repeat},
    {"endrepeat", TimedCommand::EndRepeat},
    {"playscene", TimedCommand::PlayScene},
    {"crossfade", TimedCommand::Crossfade},
    {"renderinpic", TimedCommand::RenderInPic},
    {"switchkeys", TimedCommand::SwitchKeys},
    {"playmusic", TimedCommand::PlayMusic},
    {"showpic", TimedCommand::ShowPic},
    {"addpic", TimedCommand::AddPic},
    {"showtext", TimedCommand::ShowText},
    {"rotatepic", TimedCommand::RotatePic},
    {"fadeto", TimedCommand::FadeTo},
    {"fadefrom", TimedCommand::FadeFrom},
    {"hidetranspinfog", TimedCommand::HideTranspInFog},
    {"flaresize", TimedCommand::FlareSize},
    {"slowflares", TimedCommand::SlowFlares},
    {"rottexture", TimedCommand::RotTexture},
    {"switchmusic", TimedCommand::SwitchMusic},
    {"exit", TimedCommand::Exit},
};

// The whole word must match, in any letter case; the start of a command word is not enough.
TimedCommand findTimedCommand(std::string_view word)
{
    for (const CommandWord& entry : timedCommands) {
        if (equalsIgnoringCase(word, entry.word))
            return entry.command;
    }
    return TimedCommand::None;
}

}  // namespace

std::vector<std::string_view> timedCommandWords()
{
    // The views point at string literals, so they stay valid after the call.
    std::vector<std::string_view> words;
    for (const CommandWord& entry : timedCommands)
        words.push_back(entry.word);
    return words;
}

namespace {

// Ticks stay within 32 bits however far timeadd and repeat push the base.
int32_t clampTicks(int64_t ticks)
{
    if (ticks > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (ticks < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(ticks);
}

// What a repeat line remembers: the count left, the step, where to read again and the base to
// come back to after the block.
struct RepeatBlock {
    bool open = false;
    // How many more times endrepeat goes back, not how many times the block runs.
    int32_t count = 0;
    int32_t step = 0;
    // Just after the word "repeat", not at the block's first line.
    size_t position = 0;
    int32_t base = 0;
    std::string_view word;      // the word as the script writes it, for messages
};

// Serves one pass over one text. Between commands position_ is where the next word is looked for;
// while a command is carried out it is the end of that command's word, which nextLine and the
// repeat block rely on.
class TimelineReader {
public:
    TimelineReader(Demo& demo, std::string_view text, TimelineListener* listener, int32_t lineLimit)
        : demo_(demo), text_(text), listener_(listener), lineLimit_(lineLimit)
    {
    }

    std::optional<ScriptProblem> run()
    {
        // Counts words read, not lines of the file: a line inside a repeated block counts again
        // each time round, and so do lines with unknown words. This keeps a huge repeat count from
        // running on without end.
        for (int32_t lines = 0; lines < lineLimit_; ++lines) {
            ScriptScanner scanner(text_, position_);
            // Skipped here, before word() would do it, so that wordStart_ is the word itself and
            // not the blanks or empty lines before it.
            scanner.skipSpace();
            wordStart_ = scanner.position();
            char word[scriptFieldSize];
            if (!scanner.word(word))
                return std::nullopt;     // only blanks are left
            position_ = scanner.position();
            const TimedCommand command = findTimedCommand(word);
            const bool more = carryOut(command);
            // Told after the command has taken effect, and again at each round of a repeated
            // block. An endrepeat that jumped back has moved position_, but wordStart_ still
            // points at the endrepeat.
            if (listener_ && command != TimedCommand::None)
                listener_->commandCarriedOut(wordStart_);
            if (!more)
                return std::nullopt;
        }
        // Using up the limit on the script's last line is no problem: a notice is due only when
        // something other than blanks is left.
        ScriptScanner rest(text_, position_);
        rest.skipSpace();
        if (rest.atEnd())
            return std::nullopt;
        return lineLimitNotice();
    }

private:
    ScriptProblem lineLimitNotice()
    {
        ScriptProblem notice;
        const std::string limit = std::to_string(lineLimit_);
        // With a block open, reading may have stopped at any line inside it, so the notice names
        // the repeat line, whose count used up the lines.
        if (repeat_.open) {
            notice.line = ScriptLines(text_).lineAt(repeat_.position);
            notice.command = std::string(repeat_.word);
            notice.reason = "the block reaches the timeline's limit of " + limit +
                            " lines read: the rest of its repeats and every line after it are not read";
        } else {
            notice.line = ScriptLines(text_).lineAt(position_);
            notice.reason = "the timeline's limit of " + limit + " lines read is reached here: this line and "
                            "every line after it are not read";
        }
        return notice;
    }

    // Carries out one command whose word ends at position_, then moves to the next line. False
    // when the text is over.
    bool carryOut(TimedCommand command)
    {
        // A separate scanner reads the fields and position_ stays at the word's end. Field reads
        // skip line ends as space, so a command short of fields may look into the next line;
        // nextLine still starts from the command's own line, and that next line is read as a
        // command in its turn.
        ScriptScanner fields(text_, position_);
        switch (command) {
        case TimedCommand::TimeAdd: {
            int32_t ticks = 0;
            // Without a readable number the base stays as it is.
            if (fields.integer(&ticks))
                base_ = clampTicks(int64_t{base_} + ticks);
            break;
        }
        case TimedCommand::Repeat:
            // Only one block is remembered: a repeat met while another is open takes its place.
            repeat_.open = true;
            repeat_.word = text_.substr(wordStart_, position_ - wordStart_);
            repeat_.count = 0;
            repeat_.step = 0;
            // Both were set to 0 first, so a repeat without a count runs its block once, and one
            // without a step repeats it at the same ticks.
            fields.integer(&repeat_.count) && fields.integer(&repeat_.step);
            repeat_.position = position_;
            repeat_.base = base_;
            break;
        case TimedCommand::EndRepeat:
            if (!repeat_.open)
                break;      // no block to close
            // The block runs once more than the count. With base 100, "repeat 2 40" runs it at
            // base 100, 140 and 180, if no timeadd stands inside; the third endrepeat finds count
            // 0 and goes on below.
            if (repeat_.count > 0) {
                --repeat_.count;
                base_ = clampTicks(int64_t{base_} + repeat_.step);
                position_ = repeat_.position;
                // Returns without nextLine, as position_ is already set. The loop then reads the
                // repeat line's count as a word, finds no command in it and steps to the block's
                // first line, which uses one more of the lines allowed.
                return true;
            }
            // Lines after the block count from the base the repeat line had, so the steps, and any
            // timeadd inside the block, have no effect past it.
            base_ = repeat_.base;
            repeat_.open = false;
            break;
        case TimedCommand::PlayScene: readPlayScene(fields); break;
        case TimedCommand::Crossfade: readCrossfade(fields); break;
        case TimedCommand::RenderInPic: readRenderInPicture(fields); break;
        case TimedCommand::SwitchKeys: readSwitchKeys(fields); break;
        case TimedCommand::PlayMusic: {
            int32_t start = 0;
            // A single value, not a list: a later playmusic replaces an earlier one, and a line
            // without a readable number changes nothing.
            if (fields.integer(&start))
                demo_.playMusicTick = absolute(start);
            break;
        }
        // showpic and addpic differ only in the additive mark on the event.
        case TimedCommand::ShowPic: readPictureLayer(fields, 0); break;
        case TimedCommand::AddPic: readPictureLayer(fields, 1); break;
        case TimedCommand::ShowText: readText(fields); break;
        case TimedCommand::RotatePic: readRotatePicture(fields); break;
        case TimedCommand::FadeTo: readFade(fields, FadeTo); break;
        case TimedCommand::FadeFrom: readFade(fields, FadeFrom); break;
        case TimedCommand::HideTranspInFog: readSceneFlag(fields, HideTransparentInFog); break;
        case TimedCommand::FlareSize: readFlareSize(fields); break;
        case TimedCommand::SlowFlares: readSceneFlag(fields, SlowFlares); break;
        case TimedCommand::RotTexture: readRotTexture(fields); break;
        case TimedCommand::SwitchMusic:
            if (!readSwitchMusic())
                return false;
            break;
        case TimedCommand::Exit: {
            int32_t tick = 0;
            // As with playmusic, the last readable exit line counts.
            if (fields.integer(&tick))
                demo_.exitTick = absolute(tick);
            break;
        }
        case TimedCommand::None: break;
        }
        // On a last line without a line end the command has been carried out already; false then
        // only ends the loop.
        return nextLine();
    }

    // Steps past the next CR (and the LF after it); false when the text ends first.
    bool nextLine()
    {
        // Only a CR ends a line here. In a text with bare LFs this would jump over all the lines
        // up to the next CR, hence the normalised form the pass is given.
        const size_t cr = text_.find('\r', position_);
        if (cr == std::string_view::npos)
            return false;
        position_ = cr + 1;
        if (position_ < text_.size() && text_[position_] == '\n')
            ++position_;
        return true;
    }

    // Added in 64 bits and then clamped, so a large base cannot wrap a late event round to a
    // negative tick.
    int32_t absolute(int32_t ticks) const { return clampTicks(int64_t{base_} + ticks); }

    // The pattern the other readers follow: the && chain reads fields in script order and stops at
    // the first that does not fit, leaving the event's defaults in the rest. The event is appended
    // even so.
    void readPlayScene(ScriptScanner& fields)
    {
        auto* event = new PlaySceneEvent;
        fields.word(event->sceneName) && fields.integer(&event->start) && fields.real(&event->speed) &&
            fields.integer(&event->frameOffset);
        // Done whether or not a start was read; without one, the default start is moved by the
        // base.
        event->start = absolute(event->start);
        demo_.playScenes.append(event);
    }

    void readCrossfade(ScriptScanner& fields)
    {
        auto* event = new CrossfadeEvent;
        fields.word(event->sceneName) && fields.integer(&event->start) && fields.integer(&event->end) &&
            fields.real(&event->speed) && fields.integer(&event->frameOffset);
        // Start and end both move, so the length stays as written: at base 100, "20 60" becomes
        // 120 to 160.
        event->start = absolute(event->start);
        event->end = absolute(event->end);
        demo_.crossfades.append(event);
    }

    void readRenderInPicture(ScriptScanner& fields)
    {
        // Two names come first, the scene and then the picture it is drawn into.
        auto* event = new RenderInPictureEvent;
        fields.word(event->sceneName) && fields.word(event->pictureName) && fields.integer(&event->start) &&
            fields.integer(&event->end) && fields.real(&event->speed) && fields.integer(&event->frameOffset);
        event->start = absolute(event->start);
        event->end = absolute(event->end);
        demo_.renderInPictures.append(event);
    }

    void readSwitchKeys(ScriptScanner& fields)
    {
        auto* event = new SwitchKeysEvent;
        // Has a start but no end: the sequencer carries a switch out once and marks it applied.
        fields.word(event->keysSceneName) && fields.integer(&event->start);
        event->start = absolute(event->start);
        demo_.switchKeys.append(event);
    }

    static bool readLayerValues(ScriptScanner& fields, LayerValues& values)
    {
        // The opacity is read last, so it changes only when the four values before it were read
        // too. The callers use this to tell whether a group was complete.
        return fields.real(&values.centreX) && fields.real(&values.centreY) && fields.real(&values.width) &&
               fields.real(&values.height) && fields.real(&values.opacity);
    }

    static bool readTextValues(ScriptScanner& fields, TextValues& values)
    {
        return fields.real(&values.leftX) && fields.real(&values.topY) &&
               fields.real(&values.characterHeight) && fields.real(&values.opacity);
    }

    // A second group whose last value is still exactly -1 was not given: the layer is constant.
    void readPictureLayer(ScriptScanner& fields, int32_t additive)
    {
        auto* event = new PictureLayerEvent;
        // Must be set before the fields are read, as the mark that no complete second group
        // followed.
        event->to.opacity = -1.0;
        fields.word(event->pictureName) && fields.integer(&event->start) && fields.integer(&event->end) &&
            readLayerValues(fields, event->from) && readLayerValues(fields, event->to);
        // A second group broken off part way is dropped whole, the values already read included.
        // An opacity written as -1 in the script counts as not given as well.
        if (event->to.opacity == -1.0)
            event->to = event->from;
        event->start = absolute(event->start);
        event->end = absolute(event->end);
        event->additive = additive;
        demo_.pictureLayers.append(event);
    }

    // The text is either everything between double quotes on the line (literal) or one word
    // naming a loaded text. A quote that is not closed on its line ends at the line end.
    void readText(ScriptScanner& fields)
    {
        auto* event = new TextEvent;
        event->to.opacity = -1.0;
        // Stops at the line end, unlike the field reads, so a quote that opens a later line is not
        // taken for this command's text.
        fields.skipBlanks();
        size_t p = fields.position();
        bool haveText = false;
        if (p < text_.size() && text_[p] == '"') {
            const size_t begin = p + 1;
            size_t end = begin;
            while (end < text_.size() && text_[end] != '"' && text_[end] != '\r' && text_[end] != '\n')
                ++end;
            copyField(text_.substr(begin, end - begin), event->text);
            event->literal = 1;
            // Goes on after the closing quote, or at the line end when there is none. The position
            // comes from the text and not from the copied field, so a text cut at 255 characters
            // does not disturb the fields after it.
            fields = ScriptScanner(text_, end < text_.size() && text_[end] == '"' ? end + 1 : end);
            haveText = true;
        } else {
            haveText = fields.word(event->text);
        }
        // The keymap name follows the text in both forms, then the times and one or two groups of
        // values.
        haveText && fields.word(event->keymapName) && fields.integer(&event->start) &&
            fields.integer(&event->end) && readTextValues(fields, event->from) && readTextValues(fields, event->to);
        if (event->to.opacity == -1.0)
            event->to = event->from;
        event->start = absolute(event->start);
        event->end = absolute(event->end);
        demo_.showTexts.append(event);
    }

    void readRotatePicture(ScriptScanner& fields)
    {
        auto* event = new RotatePictureEvent;
        fields.word(event->pictureName) && fields.integer(&event->start) && fields.integer(&event->end) &&
            fields.real(&event->pivotX) && fields.real(&event->pivotY) && fields.real(&event->angleFrom) &&
            fields.real(&event->angleTo);
        event->start = absolute(event->start);
        event->end = absolute(event->end);
        demo_.rotatePictures.append(event);
    }

    void readFade(ScriptScanner& fields, FadeEventDirection direction)
    {
        auto* event = new FadeEvent;
        // The colour is hexadecimal, with or without 0x; the times after it are decimal.
        fields.hex(&event->color) && fields.integer(&event->start) && fields.integer(&event->end) &&
            fields.real(&event->level);
        event->start = absolute(event->start);
        event->end = absolute(event->end);
        event->direction = direction;
        demo_.fades.append(event);
    }

    void readSceneFlag(ScriptScanner& fields, SceneSettingKind kind)
    {
        auto* event = new SceneSettingEvent;
        // The scanner writes 32-bit integers, so the flag is read into a local and narrowed for
        // the event. Without a readable flag it is 0, which the sequencer takes as off.
        int32_t flag = 0;
        fields.word(event->sceneName) && fields.integer(&event->start) && fields.integer(&flag);
        event->start = absolute(event->start);
        event->kind = kind;
        event->flag = static_cast<uint8_t>(flag);
        demo_.sceneSettings.append(event);
    }

    void readFlareSize(ScriptScanner& fields)
    {
        auto* event = new SceneSettingEvent;
        fields.word(event->sceneName) && fields.integer(&event->start) && fields.real(&event->size);
        event->start = absolute(event->start);
        // Flare sizes share one list with the on and off settings; the kind tells the sequencer
        // whether size or flag holds the value.
        event->kind = FlareSize;
        demo_.sceneSettings.append(event);
    }

    void readRotTexture(ScriptScanner& fields)
    {
        auto* event = new RotTextureEvent;
        // The surface name picks the object within the scene; the three rates come last and are
        // read in order.
        fields.word(event->sceneName) && fields.word(event->surfaceName) && fields.integer(&event->start) &&
            fields.integer(&event->end) && fields.real(&event->rates[0]) && fields.real(&event->rates[1]) &&
            fields.real(&event->rates[2]);
        event->start = absolute(event->start);
        event->end = absolute(event->end);
        demo_.rotTextures.append(event);
    }

    // The start, then the rest of the line is the file name, blanks included. False when the text
    // ends before the line does: the pass is over and the event is not kept.
    bool readSwitchMusic()
    {
        ScriptScanner fields(text_, position_);
        fields.skipBlanks();
        int32_t start = 0;
        const size_t p = fields.position();
        // integer() would skip the line end and could take a number from the next line, so it is
        // asked only when something is left on this one.
        if (p < text_.size() && text_[p] != '\r' && text_[p] != '\n')
            fields.integer(&start);
        fields.skipBlanks();
        const size_t begin = fields.position();
        const size_t cr = text_.find('\r', begin);
        if (cr == std::string_view::npos)
            return false;
        // Made only after the line end is found, so the early return above leaves no event behind.
        auto* event = new SwitchMusicEvent;
        copyField(text_.substr(begin, cr - begin), event->fileName);
        event->start = absolute(start);
        demo_.switchMusics.append(event);
        // Still on the command's line, so nextLine finds the same CR that ended the file name.
        position_ = begin;
        return true;
    }

    Demo& demo_;
    std::string_view text_;
    TimelineListener* listener_;
    int32_t lineLimit_;
    size_t position_ = 0;
    size_t wordStart_ = 0;      // where the command word being carried out starts
    // Added to the times of the commands that follow; moved by timeadd and endrepeat.
    int32_t base_ = 0;
    RepeatBlock repeat_;
};

}  // namespace

std::optional<ScriptProblem> runTimelinePass(Demo& demo, std::string_view script, TimelineListener* listener,
                                             int32_t lineLimit)
{
    // A new reader for each call, so base and repeat block start afresh, while events are added to
    // whatever the Demo's lists already hold. The problem returned owns its strings and does not
    // depend on the script text.
    return TimelineReader(demo, script, listener, lineLimit).run();
}
