// The show's loading commands. Each command is one short function that hands its fields to the
// module that loads the resource, so that a loader can be connected or replaced in one place.

#include "timeline/LoadCommands.h"

#include "layers/FontAtlas.h"
#include "layers/Picture.h"
#include "layers/PictureCommands.h"
#include "layers/PictureLayer.h"
#include "music/ShowMusic.h"
#include "platform/system/Fatal.h"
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

void copyName(char (&field)[256], const char* name)
{
    std::strncpy(field, name, sizeof field - 1);
    field[sizeof field - 1] = '\0';
}

SDL_Window* sdlWindowOf(const Demo& demo)
{
    return demo.window ? demo.window->sdlWindow() : nullptr;
}

PictureSetting pictureSetting(const Demo& demo)
{
    return {demo.device, demo.primaryBatch, demo.screenWidth, demo.screenHeight};
}

bool loadPicture(Demo& demo, const char* command, PictureLoad kind, const char* name, const char* file, uint32_t key)
{
    std::string failure;
    if (loadScriptPicture(demo.pictures, pictureSetting(demo), kind, name, file, key, failure))
        return true;
    reportLoadProblem(std::string(command) + ": " + failure);
    return false;
}

}  // namespace

void reportLoadProblem(std::string_view problem)
{
    std::fprintf(stderr, "sarvelin: %.*s\n", static_cast<int>(problem.size()), problem.data());
    std::fflush(stderr);
}

bool ShowLoadCommands::loadScene(Demo& demo, const char* name, const char* file)
{
    auto scene = std::make_unique<Scene>();
    copyName(scene->name, name);
    scene->primaryBatch = demo.primaryBatch;
    scene->lineBatch = demo.lineBatch;
    scene->viewportWidth = demo.screenWidth;
    scene->viewportHeight = demo.screenHeight;
    scene->probeSurface = demo.probeSurface;
    scene->device = demo.device;
    scene->pictureRegistry = &demo.pictures;
    if (!readScene(*scene, file))
        return false;   // the reader has said why
    appendScene(demo.scenes, scene.release());
    return true;
}

bool ShowLoadCommands::loadKeys(Demo& demo, const char* name, const char* file)
{
    auto scene = std::make_unique<Scene>();
    copyName(scene->name, name);
    scene->device = demo.device;
    if (!readKeysScene(*scene, file))
        return false;
    scene->viewportWidth = demo.screenWidth;
    scene->viewportHeight = demo.screenHeight;
    appendScene(demo.scenes, scene.release());
    return true;
}

bool ShowLoadCommands::loadPic(Demo& demo, const char* name, const char* file)
{
    return loadPicture(demo, "loadpic", PictureLoad::Plain, name, file, 0);
}

bool ShowLoadCommands::loadPict(Demo& demo, const char* name, uint32_t colorKey, const char* file)
{
    return loadPicture(demo, "loadpict", PictureLoad::Keyed, name, file, colorKey);
}

bool ShowLoadCommands::loadPica(Demo& demo, const char* name, const char* file)
{
    return loadPicture(demo, "loadpica", PictureLoad::Alpha, name, file, 0);
}

bool ShowLoadCommands::loadAlpha(Demo& demo, const char* name, const char* file)
{
    std::string failure;
    if (mergeScriptAlphaMask(demo.pictures, name, file, failure))
        return true;
    reportLoadProblem("loadalpha: " + failure);
    return false;
}

bool ShowLoadCommands::loadText(Demo& demo, const char* name, const char* file)
{
    auto* item = new TextItem;
    copyName(item->record.name, name);
    if (!::loadText(item->record, file))
        sys::endShow(std::string("loadtext: cannot read \"") + file + "\"");
    demo.texts.append(item);
    return true;
}

bool ShowLoadCommands::loadKeymap(Demo& demo, const char* name, const char* file)
{
    auto* item = new KeymapItem;
    copyName(item->keymap.name, name);
    std::string failure;
    if (!::loadKeymap(item->keymap, file, failure))
        sys::endShow("loadkeymap: " + failure);
    demo.keymaps.append(item);
    return true;
}

bool ShowLoadCommands::setFont(Demo& demo, const char* keymapName, const char* pictureName)
{
    auto* item = static_cast<KeymapItem*>(demo.keymaps.findByName(keymapName));
    if (!item)
        sys::endShow(std::string("setfont: no keymap named \"") + keymapName + "\" is loaded");
    Picture* picture = findPictureByName(demo.pictures, pictureName);
    if (!picture)
        sys::endShow(std::string("setfont: no picture named \"") + pictureName + "\" is loaded");
    item->keymap.fontPicture = picture;
    return true;
}

bool ShowLoadCommands::createPic(Demo& demo, const char* name)
{
    std::string failure;
    if (!createRenderTargetPicture(demo.pictures, pictureSetting(demo), name, demo.depthFormat,
                                   &demo.renderTargetDepth, &demo.copyFallback, failure))
        sys::endShow("createpic: " + failure);
    return true;
}

bool ShowLoadCommands::loadMod(Demo& demo, const char* file)
{
    std::string failure;
    if (!music::loadMusicModule(demo.music, sdlWindowOf(demo), file, &failure))
        sys::endShow("loadmod: " + failure);
    return true;
}

bool ShowLoadCommands::loadStream(Demo& demo, const char* file)
{
    std::string failure;
    if (!music::loadMusicStream(demo.music, sdlWindowOf(demo), file, &failure))
        sys::endShow("loadstream: " + failure);
    return true;
}

void ShowLoadCommands::createLoadingFont(Demo& demo)
{
    if (!demo.device)
        return;
    auto* font = new FontAtlas;
    font->createFontAtlas("Arial", demo.screenHeight / 40, FontAtlas::flagBold);
    if (gfx::failed(font->buildFontAtlas(demo.device)) || gfx::failed(font->createFontBuffers())) {
        reportLoadProblem("the loading font cannot be made; loading goes on without its figure");
        delete font;
        return;
    }
    demo.loadingFont = font;
}

void ShowLoadCommands::drawLoadingText(Demo& demo, float x, float y, uint32_t color, const char* text)
{
    if (demo.loadingFont)
        demo.loadingFont->drawFontText(x, y, color, text, 0);
}

void ShowLoadCommands::setUpCrossfader(Demo& demo)
{
    demo.crossfader.setUp(demo.device, demo.screenWidth, demo.screenHeight, demo.primaryBatch, demo.depthFormat);
}

void ShowLoadCommands::setUpFader(Demo& demo)
{
    demo.fader.setup(demo.screenWidth, demo.screenHeight, demo.primaryBatch, demo.device);
}

void ShowLoadCommands::touchPicture(Demo&, Picture& picture)
{
    drawPictureRect(picture, 0.0, 0.0, 1.0, 1.0, 1.0);
}

void ShowLoadCommands::prepareDrawing(Demo& demo)
{
    drawScenesUnseen(demo);
}

bool loadShow(Demo& demo)
{
    static ShowLoadCommands commands;
    return runLoadingDriver(demo, commands, builtinScript);
}
