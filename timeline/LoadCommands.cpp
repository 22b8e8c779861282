// The show's loading commands. Each command is one short function that hands its fields to the
// module that loads the resource, so that a loader can be connected or replaced in one place.

#include "timeline/LoadCommands.h"

#include "layers/FontAtlas.h"
#include "layers/Picture.h"
#include "layers/PictureCommands.h"
#include "layers/PictureLayer.h"
#include "music/ShowMusic.h"
#include "platform/system/FileProblem.h"
#include "platform/window/Window.h"
#include "scene/SceneReader.h"
#include "timeline/BuiltinScript.h"
#include "timeline/UnseenDraw.h"
#include "timeline/Demo.h"
#include "timeline/LoadingPass.h"
#include "timeline/ScriptTexts.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Takes the field by reference to its array, so sizeof gives 256 here and a field of another size
// does not compile.
void copyName(char (&field)[256], const char* name)
{
    // strncpy writes no terminator when the name fills the count, so the next line always sets the
    // last byte. A name of 300 characters keeps its first 255, and field[255] is zero.
    std::strncpy(field, name, sizeof field - 1);
    field[sizeof field - 1] = '\0';
}

SDL_Window* sdlWindowOf(const Demo& demo)
{
    return demo.window ? demo.window->sdlWindow() : nullptr;
}

// The values are matched by position, so their order must follow the order of PictureSetting's
// members.
PictureSetting pictureSetting(const Demo& demo)
{
    return {demo.device, demo.primaryBatch, demo.screenWidth, demo.screenHeight};
}

// The shared path of loadPic, loadPict and loadPica, which differ only in kind and key. Only the
// keyed kind passes a key from the script; the other two pass 0.
bool loadPicture(Demo& demo, PictureLoad kind, const char* name, const char* file, uint32_t key, std::string& why)
{
    return loadScriptPicture(demo.pictures, pictureSetting(demo), kind, name, file, key, why);
}

}  // namespace

bool ShowLoadCommands::loadScene(Demo& demo, const char* name, const char* file, std::string& why)
{
    // The unique_ptr owns the scene until it is appended, so a failed read frees it and
    // demo.scenes never holds a half-read scene.
    auto scene = std::make_unique<Scene>();
    copyName(scene->name, name);
    scene->primaryBatch = demo.primaryBatch;
    scene->lineBatch = demo.lineBatch;
    scene->viewportWidth = demo.screenWidth;
    scene->viewportHeight = demo.screenHeight;
    scene->probeSurface = demo.probeSurface;
    scene->device = demo.device;
    // The scene keeps the address of the Demo's own picture list, not a copy, so the Demo must
    // stay in place for as long as the scene uses it.
    scene->pictureRegistry = &demo.pictures;
    if (!readScene(*scene, file, &why)) {
        why = sys::fileFailure(file, why);     // the reader names the scene or object file
        return false;
    }
    appendScene(demo.scenes, scene.release());
    return true;
}

// The keys go into demo.scenes as a scene of their own, which is where the planner looks up a key
// switch's keysSceneName. Key sets and drawn scenes therefore share one set of names.
bool ShowLoadCommands::loadKeys(Demo& demo, const char* name, const char* file, std::string& why)
{
    auto scene = std::make_unique<Scene>();
    copyName(scene->name, name);
    scene->device = demo.device;
    if (!readKeysScene(*scene, file, &why)) {
        why = sys::fileFailure(file, why);
        return false;
    }
    scene->viewportWidth = demo.screenWidth;
    scene->viewportHeight = demo.screenHeight;
    appendScene(demo.scenes, scene.release());
    return true;
}

bool ShowLoadCommands::loadPic(Demo& demo, const char* name, const char* file, std::string& why)
{
    return loadPicture(demo, PictureLoad::Plain, name, file, 0, why);
}

// The script's order puts the colour key before the file; loadPicture takes it after.
bool ShowLoadCommands::loadPict(Demo& demo, const char* name, uint32_t colorKey, const char* file, std::string& why)
{
    return loadPicture(demo, PictureLoad::Keyed, name, file, colorKey, why);
}

bool ShowLoadCommands::loadPica(Demo& demo, const char* name, const char* file, std::string& why)
{
    return loadPicture(demo, PictureLoad::Alpha, name, file, 0, why);
}

bool ShowLoadCommands::loadAlpha(Demo& demo, const char* name, const char* file, std::string& why)
{
    return mergeScriptAlphaMask(demo.pictures, name, file, why);
}

bool ShowLoadCommands::loadText(Demo& demo, const char* name, const char* file, std::string& why)
{
    auto item = std::make_unique<TextItem>();
    copyName(item->record.name, name);
    // The leading :: is needed, since a plain loadText would find this class's member. The loader
    // reports only success or failure, so the reason is worded here.
    if (!::loadText(item->record, file)) {
        why = sys::fileFailure(file, std::string(file) + ": cannot be read");
        return false;
    }
    demo.texts.append(item.release());
    return true;
}

bool ShowLoadCommands::loadKeymap(Demo& demo, const char* name, const char* file, std::string& why)
{
    auto item = std::make_unique<KeymapItem>();
    copyName(item->keymap.name, name);
    std::string failure;
    if (!::loadKeymap(item->keymap, file, failure)) {
        why = sys::fileFailure(file, std::string(file) + ": " + failure);
        return false;
    }
    // drawText and setFont cast the items of this list to KeymapItem without a check, so nothing
    // else may be appended to it.
    demo.keymaps.append(item.release());
    return true;
}

// Both names are looked up at once, so the keymap and the picture must be loaded by earlier
// commands.
bool ShowLoadCommands::setFont(Demo& demo, const char* keymapName, const char* pictureName, std::string& why)
{
    auto* item = static_cast<KeymapItem*>(demo.keymaps.findByName(keymapName));
    if (!item) {
        why = std::string("no keymap named \"") + keymapName + "\" is loaded";
        return false;
    }
    Picture* picture = findPictureByName(demo.pictures, pictureName);
    if (!picture) {
        why = std::string("no picture named \"") + pictureName + "\" is loaded";
        return false;
    }
    // The keymap only points at the picture, which stays in demo.pictures and must live as long as
    // the keymap draws with it.
    item->keymap.fontPicture = picture;
    return true;
}

// The depth surface and the copy fallback are passed by address because they belong to the Demo;
// renderIntoPicture later hands the same two to the renderer.
bool ShowLoadCommands::createPic(Demo& demo, const char* name, std::string& why)
{
    return createRenderTargetPicture(demo.pictures, pictureSetting(demo), name, demo.depthFormat,
                                     &demo.renderTargetDepth, &demo.copyFallback, why);
}

bool ShowLoadCommands::loadMod(Demo& demo, const char* file, std::string& why)
{
    if (music::loadMusicModule(demo.music, sdlWindowOf(demo), file, &why))
        return true;
    why = sys::fileFailure(file, why);
    return false;
}

bool ShowLoadCommands::loadStream(Demo& demo, const char* file, std::string& why)
{
    if (music::loadMusicStream(demo.music, sdlWindowOf(demo), file, &why))
        return true;
    why = sys::fileFailure(file, why);
    return false;
}

void ShowLoadCommands::createLoadingFont(Demo& demo)
{
    if (!demo.device)
        return;
    auto* font = new FontAtlas;
    font->createFontAtlas("Arial", demo.screenHeight / 40, FontAtlas::flagBold);
    // The buffers are tried only once the atlas is built. If either step fails the font is deleted
    // and demo.loadingFont stays as it was.
    if (gfx::failed(font->buildFontAtlas(demo.device)) || gfx::failed(font->createFontBuffers())) {
        std::fprintf(stderr, "sarvelin: the loading font cannot be made; loading goes on without its figure\n");
        delete font;
        return;
    }
    demo.loadingFont = font;
}

void ShowLoadCommands::drawLoadingText(Demo& demo, float x, float y, uint32_t color, const char* text)
{
    // Without a font the text is skipped, so callers need not check whether createLoadingFont
    // succeeded.
    if (demo.loadingFont)
        demo.loadingFont->drawFontText(x, y, color, text, 0);
}

bool ShowLoadCommands::setUpCrossfader(Demo& demo, std::string& why)
{
    return demo.crossfader.setUp(demo.device, demo.screenWidth, demo.screenHeight, demo.primaryBatch,
                                 demo.depthFormat, &why);
}

void ShowLoadCommands::setUpFader(Demo& demo)
{
    demo.fader.setup(demo.screenWidth, demo.screenHeight, demo.primaryBatch, demo.device);
}

void ShowLoadCommands::touchPicture(Demo&, Picture& picture)
{
    // The coordinates are fractions of the screen, so 0 to 1 spans it whatever its size in pixels.
    drawPictureRect(picture, 0.0, 0.0, 1.0, 1.0, 1.0);
}

void ShowLoadCommands::prepareDrawing(Demo& demo)
{
    drawShowUnseen(demo);
}

bool loadShow(Demo& demo, LoadReport& report)
{
    return loadShow(demo, builtinScript, report);
}

bool loadShow(Demo& demo, std::string_view script, LoadReport& report)
{
    // One instance serves every call; it has no fields, so nothing carries over from one load to
    // the next.
    static ShowLoadCommands commands;
    return runLoadingDriver(demo, commands, script, report);
}
