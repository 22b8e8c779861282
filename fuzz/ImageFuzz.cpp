// The image loader (JPEG, PNG, BMP, TGA) into memory. A decoded image must hold exactly
// width x height pixels within the size limits.

#include "platform/image/Image.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    image::Image decoded;
    if (image::decodeImage(data, size, decoded)) {
        if (decoded.width == 0 || decoded.height == 0 || decoded.width > image::maxImageSide ||
            decoded.height > image::maxImageSide ||
            decoded.pixels.size() != static_cast<size_t>(decoded.width) * decoded.height)
            std::abort();
    } else if (!decoded.pixels.empty() || decoded.width != 0 || decoded.height != 0) {
        std::abort();   // a failure leaves no image behind
    }
    return 0;
}
