// JPEG through libjpeg. libjpeg reports fatal errors by calling error_exit, which by default ends
// the process; ours jumps back into decodeJpeg instead, which then cleans up and fails. Only
// plain data lives in decodeJpeg's frame between setjmp and the jump, so nothing is skipped that
// needs destroying. A file that ends early is a warning to libjpeg (it pads the image with grey);
// we count it as a failure, since a half-grey picture is not the picture the show asked for, and
// stop at that first warning rather than decode the rest of the image from nothing.
//
// A header can claim far more pixels than its data could describe. Every 8 x 8 block of every
// component takes at least one bit of coded data (its DC coefficient, in a sequential file with
// its end-of-block code as well) in Huffman coding, so such a file with fewer than blocks / 8 bytes
// is refused before libjpeg allocates its buffers. Arithmetic coding can take less, so there only
// the pixel limit bounds what a file can make us allocate.

#include "platform/image/Image.h"

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace image {

namespace {

struct JpegErrorManager {
    jpeg_error_mgr base;   // first, so libjpeg's pointer to it is a pointer to this
    std::jmp_buf jump;
};

[[noreturn]] void failJpeg(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(errors->jump, 1);
}

void noteJpegMessage(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    if (level < 0 && errors->base.msg_code == JWRN_JPEG_EOF)
        std::longjmp(errors->jump, 1);
}

// The 8 x 8 blocks of all components, as the header lays them out.
uint64_t codedBlocks(const jpeg_decompress_struct& info)
{
    uint64_t blocks = 0;
    for (int i = 0; i < info.num_components; ++i)
        blocks += uint64_t(info.comp_info[i].width_in_blocks) * info.comp_info[i].height_in_blocks;
    return blocks;
}

}  // namespace

bool decodeJpeg(const uint8_t* data, size_t size, Image& image)
{
    if (!data || size == 0)
        return false;

    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = failJpeg;
    errors.base.emit_message = noteJpegMessage;

    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        image = Image{};
        return false;
    }

    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    const bool dataTooShort = !info.arith_code && codedBlocks(info) > uint64_t(size) * 8;
    if (!fitsImageLimits(info.image_width, info.image_height) || dataTooShort) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || !allocatePixels(image, info.output_width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }

    // One scan line at a time into a row buffer owned by libjpeg's pool, freed with the decoder.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * 3, 1);
    while (info.output_scanline < info.output_height) {
        const uint32_t y = info.output_scanline;
        if (jpeg_read_scanlines(&info, row, 1) != 1)
            break;
        uint32_t* out = image.pixels.data() + static_cast<size_t>(y) * image.width;
        const JSAMPLE* in = row[0];
        for (uint32_t x = 0; x < image.width; ++x, in += 3)
            out[x] = 0xFF000000u | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
    }
    const bool complete = info.output_scanline == info.output_height;
    if (complete)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (!complete) {
        image = Image{};
        return false;
    }
    image.hasAlpha = false;
    return true;
}

}  // namespace image
