/*
 * Carries out the script commands that load pictures, merge alpha masks and make render-target
 * pictures. Each one checks the lengths of its names first, does the device work next and changes
 * the registry last, so a failed command adds no picture and leaves its reason in failure. A new
 * picture is held by a unique_ptr until appendPicture takes it over. touchAllPictures later gives
 * the registered pictures new screen settings and draws them.
 */
#include "layers/PictureCommands.h"

#include "layers/Keymap.h"
#include "layers/PictureLayer.h"
#include "platform/system/FileProblem.h"

#include <memory>

namespace {

void setUp(Picture& picture, const PictureSetting& setting)
{
    picture.device = setting.device;
    picture.batch = setting.batch;
    picture.screenWidth = setting.screenWidth;
    picture.screenHeight = setting.screenHeight;
}

bool nameFits(const char* what, const char* text, std::string& failure)
{
    char field[256];
    // The copy into a scratch field serves only as the length test, so the limit is the same one
    // the real fields have.
    if (copyScriptName(field, text))
        return true;
    failure = std::string(what) + " longer than 255 characters";
    return false;
}

}  // namespace

bool loadScriptPicture(PictureRegistry& registry, const PictureSetting& setting, PictureLoad kind, const char* name,
                       const char* path, uint32_t keyColor, std::string& failure)
{
    if (!nameFits("picture name", name, failure) || !nameFits("file name", path, failure))
        return false;
    auto picture = std::make_unique<Picture>();
    copyScriptName(picture->name, name);
    // The loaders need the device, so it is set ahead of the rest of the setting.
    picture->device = setting.device;
    // Stays 0 for a kind without a case below, which then counts as a failed load.
    int loaded = 0;
    switch (kind) {
    case PictureLoad::Plain:
        loaded = loadPicture(picture.get(), path);
        break;
    case PictureLoad::Keyed:
        loaded = loadKeyedPicture(picture.get(), path, keyColor);
        break;
    case PictureLoad::Alpha:
        loaded = loadAlphaPicture(picture.get(), path);
        break;
    }
    if (!loaded) {
        failure = sys::fileFailure(path, std::string(path) + ": cannot be loaded as a picture");
        return false;
    }
    setUp(*picture, setting);
    appendPicture(registry, picture.release());
    return true;
}

bool mergeScriptAlphaMask(PictureRegistry& registry, const char* name, const char* path, std::string& failure)
{
    if (!nameFits("picture name", name, failure) || !nameFits("file name", path, failure))
        return false;
    Picture* picture = findPictureByName(registry, name);
    // The mask goes into an existing texture, so a picture that has none is refused as if it were
    // not there.
    if (!picture || !picture->texture) {
        failure = std::string("no picture \"") + name + "\" has been loaded";
        return false;
    }
    if (!mergeAlphaMask(picture, path)) {
        failure = sys::fileFailure(path, std::string(path) + ": cannot be loaded as an alpha mask");
        return false;
    }
    return true;
}

bool createRenderTargetPicture(PictureRegistry& registry, const PictureSetting& setting, const char* name,
                               gfx::Format depthFormat, gfx::Surface** sharedDepthSurface, bool* copyFallback,
                               std::string& failure)
{
    if (!nameFits("picture name", name, failure))
        return false;
    gfx::Device* device = setting.device;
    gfx::DisplayMode mode;
    if (!device || gfx::failed(device->displayMode(&mode))) {
        failure = "no display mode to make a render-target picture in";
        return false;
    }
    auto picture = std::make_unique<Picture>();
    copyScriptName(picture->name, name);
    // A render target in the display's own format is tried first. If the device refuses, an
    // ordinary texture of the same size and format takes its place, and copyFallback tells the
    // caller which of the two it got.
    const uint32_t side = renderTargetPictureSide;
    gfx::Texture* texture = nullptr;
    if (!gfx::failed(device->createTexture(side, side, 1, gfx::UsageRenderTarget, mode.format, gfx::Pool::Default,
                                           &texture)) && texture) {
        gfx::Surface* depth = nullptr;
        // A depth surface that cannot be made ends the command without trying the fallback; the
        // texture has no owner yet and is released by hand.
        if (gfx::failed(device->createDepthStencilSurface(side, side, depthFormat, &depth)) || !depth) {
            texture->release();
            failure = std::string("cannot make the depth surface for picture \"") + name + "\"";
            return false;
        }
        // The caller's pointer takes over the new surface, and the previous one is released only
        // now that its replacement exists. Without such a pointer the surface is released at once,
        // and making it has only shown that the device can.
        if (sharedDepthSurface) {
            if (*sharedDepthSurface)
                (*sharedDepthSurface)->release();
            *sharedDepthSurface = depth;
        } else {
            depth->release();
        }
        if (copyFallback)
            *copyFallback = false;
    } else {
        texture = nullptr;
        if (gfx::failed(device->createTexture(side, side, 1, gfx::UsageNone, mode.format, gfx::Pool::Default,
                                              &texture)) || !texture) {
            failure = std::string("cannot make a 512 x 512 texture for picture \"") + name + "\"";
            return false;
        }
        if (copyFallback)
            *copyFallback = true;
    }
    picture->texture = texture;
    setUp(*picture, setting);
    appendPicture(registry, picture.release());
    return true;
}

void touchAllPictures(PictureRegistry& registry, const PictureSetting& setting)
{
    // pictureAt walks from the head for every index, so the work grows with the square of the
    // count: 100 pictures take 4950 steps along the list.
    for (int32_t i = registry.count - 1; i >= 0; --i) {
        Picture* picture = pictureAt(registry, i);
        if (!picture)
            continue;
        // The new size and batch are stored before the draw, which is handed the picture itself.
        // The device is left as it was.
        picture->screenWidth = setting.screenWidth;
        picture->screenHeight = setting.screenHeight;
        picture->batch = setting.batch;
        drawPictureRect(*picture, 0.0, 0.0, 1.0, 1.0, 1.0);
    }
}
