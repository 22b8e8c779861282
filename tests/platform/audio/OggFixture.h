/*
 * Turns 16-bit samples into the bytes of an Ogg Vorbis file in memory. Samples become floats in
 * the encoder's buffers, which yield blocks, then packets, then pages appended to the result. The
 * three header packets go first, and a final empty write ends the stream.
 */
#pragma once
// Ogg Vorbis files written by the tests, through libvorbisenc.

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <vector>

namespace audiofix {

// Encodes interleaved 16-bit samples as an Ogg Vorbis file (quality 0.5).
inline std::vector<uint8_t> oggVorbisBytes(const std::vector<int16_t>& samples, int rate, int channels)
{
    std::vector<uint8_t> out;
    // A page only points into the stream's own memory, so it is copied out before the next libogg
    // call.
    const auto writePage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };

    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, rate, 0.5f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces the headers out, since Vorbis audio must begin on a fresh page.
    while (ogg_stream_flush(&stream, &page))
        writePage(page);

    // Takes every block that is ready; the encoder holds back the rest until more samples arrive.
    const auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    writePage(page);
            }
        }
    };
    // Samples that do not fill a last frame are dropped.
    const long frames = static_cast<long>(samples.size() / channels);
    constexpr long Chunk = 4096;
    for (long first = 0; first < frames; first += Chunk) {
        const long count = std::min(Chunk, frames - first);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (long i = 0; i < count; ++i)
            for (int channel = 0; channel < channels; ++channel)
                buffer[channel][i] = samples[static_cast<size_t>((first + i) * channels + channel)] / 32768.0f;
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    // Zero samples mark the end, which lets the last page record the true length without padding.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page))
        writePage(page);

    // The info is cleared last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace audiofix
