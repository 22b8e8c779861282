/*
 * Tells an image's kind from its first bytes, hands the data to the matching decoder and makes
 * sure a failed decode leaves an empty image. A file is first read whole into memory and then
 * takes the same path as data already there.
 */
#include "platform/image/Image.h"

#include "platform/system/FileRead.h"

#include <string>

namespace image {

namespace {

// A picture file bigger than this is not an image the show could use.
constexpr size_t maxFileSize = 256u * 1024 * 1024;

}  // namespace

bool looksLikeJpeg(const uint8_t* data, size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool looksLikePng(const uint8_t* data, size_t size)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8)
        return false;
    for (int i = 0; i < 8; ++i) {
        if (data[i] != signature[i])
            return false;
    }
    return true;
}

bool allocatePixels(Image& image, uint32_t width, uint32_t height)
{
    // The sides stay zero until the pixels exist, so a failure on either path below leaves an
    // image that reads as empty, not one whose sides promise pixels it lacks.
    image.width = 0;
    image.height = 0;
    image.pixels.clear();
    if (!fitsImageLimits(width, height))
        return false;
    try {
        image.pixels.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    } catch (const std::bad_alloc&) {
        return false;
    }
    image.width = width;
    image.height = height;
    return true;
}

bool decodeImage(const uint8_t* data, size_t size, Image& image)
{
    image = Image{};
    bool ok = false;
    if (looksLikeJpeg(data, size))
        ok = decodeJpeg(data, size, image);
    else if (looksLikePng(data, size))
        ok = decodePng(data, size, image);
    else
        ok = decodeBmpOrTga(data, size, image);
    // A decoder may fail after it has sized or partly filled the image.
    if (!ok)
        image = Image{};
    return ok;
}

bool decodeImageFile(const char* path, Image& image)
{
    std::string bytes;
    if (!path || sys::readRegularFile(path, maxFileSize, bytes) != sys::FileRead::Done) {
        image = Image{};
        return false;
    }
    return decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image);
}

}  // namespace image
