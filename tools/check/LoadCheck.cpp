#include "tools/check/LoadCheck.h"

#include "layers/Keymap.h"
#include "platform/image/Image.h"
#include "scene/SceneReader.h"
#include "tools/check/DidYouMean.h"
#include "tools/check/FileLookup.h"

namespace {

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

std::string CheckLoadCommands::findFile(const std::string& command, const char* file)
{
    const FileLookup lookup = lookUpFile(file);
    if (lookup.state == FileLookup::Found)
        return lookup.path;
    std::string message = std::string(file) + ": " + lookup.problem;
    if (lookup.state == FileLookup::FoundWithoutVolumePrefix)
        message += "; it is found only without its volume prefix, as " + lookup.stripped;
    const std::string_view written = file;
    if (!written.empty() && (written.back() == ' ' || written.back() == '\t'))
        message += " (the name ends in blanks, which are part of it)";
    error(command, message);
    return {};
}

bool CheckLoadCommands::checkScene(const char* command, const char* name, const char* file, bool keysOnly)
{
    scenes.push_back({name, line_});
    const std::string path = findFile(line(command, name), file);
    if (path.empty())
        return true;
    std::vector<std::string>& surfaces = sceneSurfaces[name];
    if (!lightWave_.checkScene(path, keysOnly, surfaces))
        return true;    // the missing object has been reported on its scene line
    Scene scene;    // no device and no picture registry: nothing is loaded onto a device
    std::string why;
    const bool read = keysOnly ? readKeysScene(scene, file, &why) : readScene(scene, file, &why);
    if (!read)
        error(line(command, name), why);
    return true;
}

void CheckLoadCommands::checkPicture(const char* command, const char* name, const char* file)
{
    const std::string path = findFile(line(command, name), file);
    image::Image decoded;
    if (!path.empty() && !image::decodeImageFile(path.c_str(), decoded))
        error(line(command, name), std::string(file) + ": cannot be loaded as a picture");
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
    pictures.push_back({name, line_});
    checkPicture("loadpic", name, file);
    return true;
}

bool CheckLoadCommands::loadPict(Demo&, const char* name, uint32_t, const char* file, std::string&)
{
    pictures.push_back({name, line_});
    checkPicture("loadpict", name, file);
    return true;
}

bool CheckLoadCommands::loadPica(Demo&, const char* name, const char* file, std::string&)
{
    pictures.push_back({name, line_});
    checkPicture("loadpica", name, file);
    return true;
}

bool CheckLoadCommands::loadAlpha(Demo&, const char* name, const char* file, std::string&)
{
    if (!findDefined(pictures, name))
        error(line("loadalpha", name), std::string("no picture \"") + name + "\" has been loaded before this line" +
                                           didYouMean(name, namesOf(pictures)));
    checkPicture("loadalpha", name, file);
    return true;
}

bool CheckLoadCommands::loadText(Demo&, const char* name, const char* file, std::string&)
{
    texts.push_back({name, line_});
    findFile(line("loadtext", name), file);
    return true;
}

bool CheckLoadCommands::loadKeymap(Demo&, const char* name, const char* file, std::string&)
{
    keymaps.push_back({name, line_});
    if (findFile(line("loadkeymap", name), file).empty())
        return true;
    Keymap keymap;
    std::string failure;
    if (!::loadKeymap(keymap, file, failure))
        error(line("loadkeymap", name), std::string(file) + ": " + failure);
    return true;
}

bool CheckLoadCommands::setFont(Demo&, const char* keymapName, const char* pictureName, std::string&)
{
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
    pictures.push_back({name, line_, true});
    return true;
}

bool CheckLoadCommands::loadMod(Demo&, const char* file, std::string&)
{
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
