/*
 * Carries out a script's load commands for checking only: each finds its file, reads it where
 * there is a reader for it, and turns failures into findings. The names defined on the way are
 * kept in lists that later commands, such as loadalpha and setfont, are checked against, so the
 * commands must come in script order. Findings are placed by scriptName_ and line_, which have to
 * describe the current command when it is called. The commands return true even after a failure,
 * which is visible only in the findings.
 */
#include "tools/check/LoadCheck.h"

#include "scene/SceneReader.h"
#include "tools/check/DidYouMean.h"
#include "tools/check/FileLookup.h"

#include <algorithm>

namespace {

// Gives "loadscene ship" for messages; a null or empty name leaves the command alone.
std::string line(const char* command, const char* name)
{
    return std::string(command) + (name && *name ? std::string(" ") + name : std::string());
}

}  // namespace

std::vector<std::string> namesOf(const std::vector<DefinedName>& defined)
{
    std::vector<std::string> names;
    for (const DefinedName& entry : defined)
        names.push_back(entry.name);
    return names;
}

// The first entry wins when a name was defined twice. The pointer leads into the vector and is
// valid only until the vector grows; null means the name is unknown.
const DefinedName* findDefined(const std::vector<DefinedName>& defined, const std::string& name)
{
    for (const DefinedName& entry : defined)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

void CheckLoadCommands::error(const std::string& command, const std::string& message)
{
    findings_.error(scriptName_, line_, command + ": " + message);
}

// An empty result means the error has already been reported, so callers just stop. A file found
// only without its volume prefix is an error here as well, since the name as written does not
// open.
std::string CheckLoadCommands::findFile(const std::string& command, const char* file)
{
    const FileLookup lookup = lookUpFile(file);
    if (lookup.state == FileLookup::Found)
        return lookup.path;
    std::string message = std::string(file) + ": " + lookup.problem;
    if (lookup.state == FileLookup::FoundWithoutVolumePrefix)
        message += "; it is found only without its volume prefix, as " + lookup.stripped;
    // Blanks at the end of a name are hard to see in a message, so they are pointed out.
    const std::string_view written = file;
    if (!written.empty() && (written.back() == ' ' || written.back() == '\t'))
        message += " (the name ends in blanks, which are part of it)";
    error(command, message);
    return {};
}

// A repeated name gets a warning but is still added, behind the first. The returned reference is
// valid only until the next entry is added to the same list.
DefinedName& CheckLoadCommands::define(std::vector<DefinedName>& defined, DefinedName name,
                                       const std::string& command, const char* what)
{
    // The earlier entry's line is read before the push below, which may move the entries and leave
    // this pointer dangling.
    if (const DefinedName* first = findDefined(defined, name.name))
        findings_.warning(scriptName_, line_,
                          command + ": a " + what + " named \"" + name.name + "\" is already loaded on line " +
                              std::to_string(first->line) + "; that first one is the one every command finds");
    defined.push_back(std::move(name));
    return defined.back();
}

bool CheckLoadCommands::checkScene(const char* command, const char* name, const char* file, bool keysOnly)
{
    // Defined before the file is looked up, so the name is known even if the file fails.
    define(scenes, {name, line_}, line(command, name), "scene");
    const std::string path = findFile(line(command, name), file);
    if (path.empty())
        return true;
    std::vector<std::string>& surfaces = sceneSurfaces[name];
    // The object check runs first; the player's reader would stop at the same missing object and
    // report it a second time.
    if (!lightWave_.checkScene(path, keysOnly, surfaces))
        return true;    // the missing object has been reported on its scene line
    Scene scene;    // no device and no picture registry: nothing is loaded onto a device
    std::string why;
    // The readers get the name as the script writes it, not the resolved path.
    const bool read = keysOnly ? readKeysScene(scene, file, &why) : readScene(scene, file, &why);
    if (!read)
        error(line(command, name), why);
    return true;
}

// True only when decoded holds a picture; in the other cases the error has been reported.
bool CheckLoadCommands::checkPicture(const char* command, const char* name, const char* file, image::Image& decoded)
{
    const std::string path = findFile(line(command, name), file);
    if (path.empty())
        return false;
    if (image::decodeImageFile(path.c_str(), decoded))
        return true;
    error(line(command, name), std::string(file) + ": cannot be loaded as a picture");
    return false;
}

bool CheckLoadCommands::loadScene(Demo&, const char* name, const char* file, std::string&)
{
    return checkScene("loadscene", name, file, false);
}

bool CheckLoadCommands::loadKeys(Demo&, const char* name, const char* file, std::string&)
{
    return checkScene("loadkeys", name, file, true);
}

bool CheckLoadCommands::loadPic(Demo&, const char* name, const char* file, std::string&)
{
    define(pictures, {name, line_}, line("loadpic", name), "picture");
    image::Image decoded;
    checkPicture("loadpic", name, file, decoded);
    return true;
}

bool CheckLoadCommands::loadPict(Demo&, const char* name, uint32_t, const char* file, std::string&)
{
    define(pictures, {name, line_}, line("loadpict", name), "picture");
    image::Image decoded;
    checkPicture("loadpict", name, file, decoded);
    return true;
}

bool CheckLoadCommands::loadPica(Demo&, const char* name, const char* file, std::string&)
{
    DefinedName& picture = define(pictures, {name, line_}, line("loadpica", name), "picture");
    image::Image decoded;
    // A picture without an alpha channel is noted by its file until a loadalpha for the same name
    // clears the note. The reference from define is still good here, because checkPicture adds no
    // entry.
    if (checkPicture("loadpica", name, file, decoded) && !decoded.hasAlpha)
        picture.opaqueFile = file;
    return true;
}

bool CheckLoadCommands::loadAlpha(Demo&, const char* name, const char* file, std::string&)
{
    // The note is cleared before the alpha file is decoded, so a bad file is reported only for
    // itself.
    if (auto found = std::find_if(pictures.begin(), pictures.end(), [&](const DefinedName& p) { return p.name == name; });
        found != pictures.end())
        found->opaqueFile.clear();
    else
        error(line("loadalpha", name), std::string("no picture \"") + name + "\" has been loaded before this line" +
                                           didYouMean(name, namesOf(pictures)));
    image::Image decoded;
    checkPicture("loadalpha", name, file, decoded);
    return true;
}

bool CheckLoadCommands::loadText(Demo&, const char* name, const char* file, std::string&)
{
    define(texts, {name, line_}, line("loadtext", name), "text");
    if (findFile(line("loadtext", name), file).empty())
        return true;
    TextRecord text;
    // The leading :: picks the free function over this method of the same name. emplace keeps an
    // existing entry, so a repeated name keeps its first text, in line with findDefined.
    if (::loadText(text, file))
        textContents.emplace(name, text.text());
    return true;
}

bool CheckLoadCommands::loadKeymap(Demo&, const char* name, const char* file, std::string&)
{
    define(keymaps, {name, line_}, line("loadkeymap", name), "keymap");
    if (findFile(line("loadkeymap", name), file).empty())
        return true;
    Keymap keymap;
    std::string failure;
    // As with texts, the first keymap under a name stays.
    if (::loadKeymap(keymap, file, failure))
        keymapContents.emplace(name, keymap);
    else
        error(line("loadkeymap", name), std::string(file) + ": " + failure);
    return true;
}

bool CheckLoadCommands::setFont(Demo&, const char* keymapName, const char* pictureName, std::string&)
{
    // Both names are checked independently, so one line can give two errors.
    if (!findDefined(keymaps, keymapName))
        error(line("setfont", keymapName), std::string("no keymap named \"") + keymapName +
                                               "\" is loaded before this line" +
                                               didYouMean(keymapName, namesOf(keymaps)));
    if (!findDefined(pictures, pictureName))
        error(line("setfont", keymapName), std::string("no picture named \"") + pictureName +
                                               "\" is loaded before this line" +
                                               didYouMean(pictureName, namesOf(pictures)));
    return true;
}

bool CheckLoadCommands::createPic(Demo&, const char* name, std::string&)
{
    // There is no file to look up; the picture only has to be known by name to later lines.
    define(pictures, {name, line_, true}, line("createpic", name), "picture");
    return true;
}

bool CheckLoadCommands::loadMod(Demo&, const char* file, std::string&)
{
    // Set before the lookup, so a script whose music file is missing still counts as having music.
    music = true;
    findFile("loadmod", file);
    return true;
}

bool CheckLoadCommands::loadStream(Demo&, const char* file, std::string&)
{
    music = true;
    findFile("loadstream", file);
    return true;
}
