// The four picture loaders. Each asks the device how much texture memory is free first: with
// more than 3 MB pictures keep their own size and full colour; with 3 MB or less every picture
// becomes a 256 x 256 16-bit texture and alpha masks are not applied.

#include "layers/Picture.h"

#include "layers/ScriptPath.h"
#include "platform/image/TextureLoader.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr uint32_t fullQualityMemory = 0x300000;
constexpr uint32_t reducedSide = 256;

bool fullQuality(gfx::Device* device)
{
    return device->availableTextureMem() > fullQualityMemory;
}

bool fitsField(const char* text)
{
    return std::strlen(text) < sizeof(Picture::filePath);
}

// Loads the file into the picture's texture, replacing any texture it had.
int loadInto(Picture* picture, const char* path, const image::TextureRequest& request)
{
    if (!picture || !picture->device || !path || !fitsField(path))
        return 0;
    gfx::Texture* texture = nullptr;
    const std::string file = scriptFilePath(path);
    if (gfx::failed(image::createTextureFromFile(picture->device, file.c_str(), request, &texture)))
        return 0;
    if (picture->texture)
        picture->texture->release();
    picture->texture = texture;
    return 1;
}

image::TextureRequest reducedRequest(gfx::Format format)
{
    image::TextureRequest request;
    request.width = reducedSide;
    request.height = reducedSide;
    request.mipLevels = 1;
    request.format = format;
    return request;
}

}  // namespace

int loadPicture(Picture* picture, const char* path)
{
    if (!picture || !picture->device || !path)
        return 0;
    image::TextureRequest request;
    if (fullQuality(picture->device))
        request.format = gfx::Format::A8R8G8B8;    // the file's size and the full mip chain
    else
        request = reducedRequest(gfx::Format::R5G6B5);
    if (!loadInto(picture, path, request))
        return 0;
    std::strncpy(picture->filePath, path, sizeof(picture->filePath) - 1);
    picture->filePath[sizeof(picture->filePath) - 1] = '\0';
    return 1;
}

int loadKeyedPicture(Picture* picture, const char* path, uint32_t color)
{
    if (!picture || !picture->device)
        return 0;
    image::TextureRequest request;
    if (fullQuality(picture->device))
        request.mipLevels = 1;
    else
        request = reducedRequest(gfx::Format::A1R5G5B5);
    request.colorKey = (color & 0x00FFFFFFu) | 0xFF000000u;
    return loadInto(picture, path, request);
}

int loadAlphaPicture(Picture* picture, const char* path)
{
    if (!picture || !picture->device)
        return 0;
    image::TextureRequest request;
    if (fullQuality(picture->device))
        request.mipLevels = 1;
    else
        request = reducedRequest(gfx::Format::A1R5G5B5);
    return loadInto(picture, path, request);
}

int mergeAlphaMask(Picture* picture, const char* maskPath)
{
    if (!picture || !picture->device || !picture->texture || !maskPath)
        return 0;
    gfx::SurfaceDesc desc;
    if (gfx::failed(picture->texture->levelDesc(0, &desc)))
        return 0;
    // The reduced textures have no room for an alpha mask; nor has any 16-bit picture.
    if (!fullQuality(picture->device) || gfx::bytesPerPixel(desc.format) != 4)
        return 1;

    image::TextureRequest request;
    request.width = desc.width;
    request.height = desc.height;
    request.mipLevels = 1;
    request.format = gfx::Format::X8R8G8B8;
    request.pool = gfx::Pool::SystemMemory;
    Picture mask;
    mask.device = picture->device;
    if (!loadInto(&mask, maskPath, request))
        return 0;

    gfx::LockedRect target;
    gfx::LockedRect source;
    bool ok = !gfx::failed(picture->texture->lockRect(0, &target, nullptr, gfx::LockNone));
    if (ok) {
        ok = !gfx::failed(mask.texture->lockRect(0, &source, nullptr, gfx::LockReadOnly));
        if (ok) {
            // Texels are 0xAARRGGBB words: the mask's red byte becomes the picture's alpha.
            for (uint32_t y = 0; y < desc.height; ++y) {
                uint8_t* to = static_cast<uint8_t*>(target.bits) + ptrdiff_t(y) * target.pitch;
                const uint8_t* from = static_cast<const uint8_t*>(source.bits) + ptrdiff_t(y) * source.pitch;
                for (uint32_t x = 0; x < desc.width; ++x) {
                    uint32_t texel = 0;
                    uint32_t maskTexel = 0;
                    std::memcpy(&texel, to + x * 4, 4);
                    std::memcpy(&maskTexel, from + x * 4, 4);
                    texel = (texel & 0x00FFFFFFu) | ((maskTexel << 8) & 0xFF000000u);
                    std::memcpy(to + x * 4, &texel, 4);
                }
            }
            mask.texture->unlockRect(0);
        }
        picture->texture->unlockRect(0);
    }
    mask.texture->release();
    return ok ? 1 : 0;
}
