/*
 * Walks the event lists of a demo and reports events that would show nothing or fail when the show
 * reaches them. For each event, checkTimeline makes an EventCheck with the event's line and
 * command word, looks up the names it uses in what CheckLoadCommands recorded, and compares its
 * start with the exit tick. The loading commands and the timeline must both have been read before
 * this, or names would look undefined and lists empty. A set of line numbers shared by the events
 * limits timing findings to one per line. Checks that belong to no single event come last.
 */
#include "tools/check/TimelineCheck.h"

#include "timeline/Demo.h"
#include "timeline/Events.h"
#include "tools/check/DidYouMean.h"
#include "tools/check/FileLookup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <set>

namespace {

// One event's checks: its line, its command word, and the findings it adds.
class EventCheck {
public:
    // The script name, the findings and the set are held by reference and belong to the caller.
    // The command word is copied, and it opens each message.
    EventCheck(const std::string& scriptName, Findings& findings, std::set<int32_t>& timingReported, int32_t line,
               const char* command)
        : scriptName_(scriptName), findings_(findings), timingReported_(timingReported), line_(line), command_(command)
    {
    }

    void error(const std::string& message) { findings_.error(scriptName_, line_, command_ + ": " + message); }
    void warning(const std::string& message) { findings_.warning(scriptName_, line_, command_ + ": " + message); }

    // The name must be one that a loading command defines.
    const DefinedName* needs(const std::vector<DefinedName>& defined, const char* name, const char* what,
                             const char* definedBy)
    {
        // The entry is returned so that a caller can look further into it, as renderinpic does.
        // Null means the finding has already been made.
        if (const DefinedName* found = findDefined(defined, name))
            return found;
        error(std::string("no ") + definedBy + " defines the " + what + " \"" + name + "\", so the event does " +
              "nothing" + didYouMean(name, namesOf(defined)));
        return nullptr;
    }

    // A finding about an event's tick is made once per line: a line read again in a repeat block
    // makes events at other ticks.
    void timingWarning(const std::string& message)
    {
        // The insert succeeds only the first time a line is added. With the exit at 1100, a line
        // repeated at ticks 1000, 1100 and 1200 gives a warning for 1100 and none for 1200.
        if (timingReported_.insert(line_).second)
            warning(message);
    }

    void startsAfterExit(int32_t start, int32_t exitTick)
    {
        // An exitTick of -1 means there is no exit; without that test every start from -1 up would
        // count as late. The exit tick itself is too late: with an exit at 5000, a start at 5000
        // is reported and one at 4999 is not.
        if (exitTick != -1 && start >= exitTick)
            timingWarning("it starts at tick " + std::to_string(start) + ", at or after the exit at tick " +
                    std::to_string(exitTick) + ": it never shows");
    }

private:
    const std::string& scriptName_;
    Findings& findings_;
    std::set<int32_t>& timingReported_;
    int32_t line_;
    std::string command_;
};

// A character as a finding shows it: itself when printable, its code otherwise.
std::string shownCharacter(unsigned char c)
{
    // Printable here means the ASCII range 0x20 to 0x7E, whatever the locale. A byte such as 0xE9
    // is shown as \xE9.
    if (c >= 0x20 && c < 0x7F)
        return std::string(1, static_cast<char>(c));
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02X", c);
    return code;
}

// The characters of a text that the keymap gives no cell: each drawn as nothing, not moving the
// pen. Line ends are left out: a text is drawn as one line, and a text file's lines end in them.
void checkCharacters(EventCheck& check, const char* keymapName, const Keymap& keymap, const std::string& characters)
{
    std::string missing;
    std::set<unsigned char> named;
    // Stays true only while each missing character has another letter case that the keymap does
    // define. For "Ab1" and a keymap with just "a" and "B", the letters keep it true, but "1" has
    // no other case and makes it false.
    bool otherCaseDefined = true;
    for (const char c : characters) {
        // Made unsigned before it indexes the advance table or goes to the character functions,
        // neither of which can take a negative value.
        const auto byte = static_cast<unsigned char>(c);
        // An advance of zero is taken as no entry. The insert stands last, so that only missing
        // characters enter the set and each is listed once.
        if (keymap.advance[byte] != 0.0 || c == '\r' || c == '\n' || !named.insert(byte).second)
            continue;
        missing += shownCharacter(byte);
        const auto other = static_cast<unsigned char>(std::isupper(byte) ? std::tolower(byte) : std::toupper(byte));
        otherCaseDefined = otherCaseDefined && other != byte && keymap.advance[other] != 0.0;
    }
    if (missing.empty())
        return;
    check.warning(std::string("the keymap \"") + keymapName + "\" has no entry for the characters \"" + missing +
                  "\": they are not drawn" +
                  (otherCaseDefined ? "; it has them in the other letter case" : ""));
}

// Wording for the findings of needs; the lookup itself goes by the list passed along with it.
constexpr const char* scenesBy = "loadscene or loadkeys";
constexpr const char* picturesBy = "loadpic, loadpict, loadpica or createpic";

}  // namespace

void checkTimeline(Demo& demo, const EventLines& lines, const CheckLoadCommands& loaded,
                   const std::string& scriptName, Findings& findings)
{
    const int32_t exitTick = demo.exitTick;
    std::set<int32_t> timingReported;
    // Gives each event its own EventCheck, while timingReported is shared, so the limit of one
    // timing finding per line holds across repeated events.
    const auto check = [&](const ListItem* event, const char* command) {
        return EventCheck(scriptName, findings, timingReported, lines.lineOf(event), command);
    };

    // The casts in this and the following loops are unchecked: they rely on each list holding only
    // its own type of event.
    for (ListItem* item = demo.playScenes.head; item; item = item->next) {
        auto* event = static_cast<PlaySceneEvent*>(item);
        EventCheck c = check(event, "playscene");
        c.needs(loaded.scenes, event->sceneName, "scene", scenesBy);
        c.startsAfterExit(event->start, exitTick);
    }
    for (ListItem* item = demo.crossfades.head; item; item = item->next) {
        auto* event = static_cast<CrossfadeEvent*>(item);
        EventCheck c = check(event, "crossfade");
        c.needs(loaded.scenes, event->sceneName, "scene", scenesBy);
        c.startsAfterExit(event->start, exitTick);
        // Compares start ticks alone, whichever scenes are played, and stops at the first match.
        // startsAfterExit has run before, so a crossfade already reported as late has used up its
        // line's timing finding and gets no second one here.
        for (ListItem* other = demo.playScenes.head; other; other = other->next)
            if (static_cast<PlaySceneEvent*>(other)->start == event->start) {
                c.timingWarning("it starts on tick " + std::to_string(event->start) + ", the tick of the playscene on "
                          "line " + std::to_string(lines.lineOf(other)) + ": a crossfade that starts with its "
                          "playscene is not shown");
                break;
            }
    }
    for (ListItem* item = demo.renderInPictures.head; item; item = item->next) {
        auto* event = static_cast<RenderInPictureEvent*>(item);
        EventCheck c = check(event, "renderinpic");
        c.needs(loaded.scenes, event->sceneName, "scene", scenesBy);
        // An unknown name yields null and is reported by needs alone; the render target test
        // applies only to a picture that is defined.
        if (const DefinedName* picture = c.needs(loaded.pictures, event->pictureName, "picture", picturesBy);
            picture && !picture->renderTarget)
            c.error(std::string("the picture \"") + event->pictureName + "\" is loaded from a file (line " +
                    std::to_string(picture->line) + "), not made by createpic: a scene cannot be drawn into it");
        c.startsAfterExit(event->start, exitTick);
    }
    for (ListItem* item = demo.switchKeys.head; item; item = item->next) {
        auto* event = static_cast<SwitchKeysEvent*>(item);
        EventCheck c = check(event, "switchkeys");
        c.needs(loaded.scenes, event->keysSceneName, "keys scene", scenesBy);
        c.startsAfterExit(event->start, exitTick);
    }
    for (ListItem* item = demo.pictureLayers.head; item; item = item->next) {
        auto* event = static_cast<PictureLayerEvent*>(item);
        // Both commands share this list, and the flag tells which of them to name in a finding.
        EventCheck c = check(event, event->additive ? "addpic" : "showpic");
        c.needs(loaded.pictures, event->pictureName, "picture", picturesBy);
        c.startsAfterExit(event->start, exitTick);
    }
    for (ListItem* item = demo.rotatePictures.head; item; item = item->next) {
        auto* event = static_cast<RotatePictureEvent*>(item);
        EventCheck c = check(event, "rotatepic");
        c.needs(loaded.pictures, event->pictureName, "picture", picturesBy);
        c.startsAfterExit(event->start, exitTick);
    }
    for (ListItem* item = demo.showTexts.head; item; item = item->next) {
        auto* event = static_cast<TextEvent*>(item);
        EventCheck c = check(event, "showtext");
        c.needs(loaded.keymaps, event->keymapName, "keymap", "loadkeymap");
        // A literal event carries the text to draw, so there is no name to look up.
        if (!event->literal)
            c.needs(loaded.texts, event->text, "text", "loadtext (a text to draw as it is goes in double quotes)");
        // A keymap that did not parse or a text that could not be read has no contents here, and
        // the character check is then skipped.
        const auto keymap = loaded.keymapContents.find(event->keymapName);
        const auto text = loaded.textContents.find(event->text);
        // For a literal the result of the text lookup is ignored. text->second is used only when
        // the event is not literal, and then the condition has already shown that the text was
        // found.
        if (keymap != loaded.keymapContents.end() && (event->literal || text != loaded.textContents.end()))
            checkCharacters(c, event->keymapName, keymap->second, event->literal ? event->text : text->second);
        c.startsAfterExit(event->start, exitTick);
    }
    for (ListItem* item = demo.fades.head; item; item = item->next) {
        auto* event = static_cast<FadeEvent*>(item);
        // Nothing a fade uses has to be loaded, so its start is the one thing checked.
        check(event, event->direction == FadeTo ? "fadeto" : "fadefrom").startsAfterExit(event->start, exitTick);
    }
    for (ListItem* item = demo.sceneSettings.head; item; item = item->next) {
        auto* event = static_cast<SceneSettingEvent*>(item);
        // Whatever is neither of the first two kinds is named slowflares, so a further kind would
        // need its own case here to be reported under the right word.
        const char* command = event->kind == HideTransparentInFog ? "hidetranspinfog"
                              : event->kind == FlareSize          ? "flaresize"
                                                                  : "slowflares";
        EventCheck c = check(event, command);
        c.needs(loaded.scenes, event->sceneName, "scene", scenesBy);
        c.startsAfterExit(event->start, exitTick);
    }
    for (ListItem* item = demo.rotTextures.head; item; item = item->next) {
        auto* event = static_cast<RotTextureEvent*>(item);
        EventCheck c = check(event, "rottexture");
        if (c.needs(loaded.scenes, event->sceneName, "scene", scenesBy)) {
            const auto surfaces = loaded.sceneSurfaces.find(event->sceneName);
            // A scene with no recorded surfaces gives no finding, as there is nothing to compare
            // with. The names are compared exactly, letter case included.
            if (surfaces != loaded.sceneSurfaces.end() && !surfaces->second.empty() &&
                std::find(surfaces->second.begin(), surfaces->second.end(), event->surfaceName) ==
                    surfaces->second.end())
                c.error(std::string("no object of the scene \"") + event->sceneName + "\" has the surface \"" +
                        event->surfaceName + "\" as its first surface, so nothing turns" +
                        didYouMean(event->surfaceName, surfaces->second));
        }
        c.startsAfterExit(event->start, exitTick);
    }
    for (ListItem* item = demo.switchMusics.head; item; item = item->next) {
        auto* event = static_cast<SwitchMusicEvent*>(item);
        EventCheck c = check(event, "switchmusic");
        // This file is named by an event and not by a loading command, so it is looked up here.
        // The stripped name is added to the message only when the file was found without its
        // volume prefix.
        const FileLookup lookup = lookUpFile(event->fileName);
        if (lookup.state != FileLookup::Found)
            c.error(std::string(event->fileName) + ": " + lookup.problem +
                    (lookup.state == FileLookup::FoundWithoutVolumePrefix
                         ? "; it is found only without its volume prefix, as " + lookup.stripped
                         : std::string()) +
                    "; the show ends when it gets there");
        c.startsAfterExit(event->start, exitTick);
    }

    // Concerns the loading line itself, so it goes straight to the findings with that line,
    // whether or not an event shows the picture.
    for (const DefinedName& picture : loaded.pictures)
        if (!picture.opaqueFile.empty())
            findings.warning(scriptName, picture.line,
                             "loadpica " + picture.name + ": " + picture.opaqueFile + " has no alpha channel, so the "
                             "picture is opaque everywhere; give the file an alpha channel, or a loadalpha line a mask");
    // playmusic is kept as a single tick, with -1 for none, and not as a list item; its line
    // therefore comes from playMusicLine.
    if (demo.playMusicTick != -1 && !loaded.music)
        findings.warning(scriptName, lines.playMusicLine, "playmusic: no loadmod or loadstream loads music to play");
    if (exitTick == -1)
        findings.warning(scriptName, 0, "the script has no exit: the show plays until Escape is pressed, and a "
                                        "capture needs --to");
}
