#pragma once
// Reads a video file back as a player would: every picture of its video stream decoded, in order,
// with its planes' bytes, and whether the decoding met an error on the way.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <string>
#include <vector>

namespace capturetest {

// A YUV 4:2:0 picture, its three planes packed one after the other.
using Planes = std::vector<uint8_t>;

struct DecodedVideo {
    AVCodecID codec = AV_CODEC_ID_NONE;
    bool opened = false;
    bool failed = false;                        // a packet or picture could not be decoded
    std::vector<Planes> pictures;               // each picture's planes, row by row, without padding
};

inline Planes packPlanes(const AVFrame& frame)
{
    Planes bytes;
    for (int plane = 0; plane < 3 && frame.data[plane]; ++plane) {
        const int rows = plane == 0 ? frame.height : (frame.height + 1) / 2;
        const int width = plane == 0 ? frame.width : (frame.width + 1) / 2;
        for (int y = 0; y < rows; ++y) {
            const uint8_t* row = frame.data[plane] + static_cast<ptrdiff_t>(y) * frame.linesize[plane];
            bytes.insert(bytes.end(), row, row + width);
        }
    }
    return bytes;
}

inline DecodedVideo decodeVideo(const std::string& path)
{
    DecodedVideo video;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0)
        return video;
    video.opened = true;
    const int stream = avformat_find_stream_info(format, nullptr) >= 0
                           ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                           : -1;
    if (stream >= 0)
        video.codec = format->streams[stream]->codecpar->codec_id;
    const AVCodec* codec = stream >= 0 ? avcodec_find_decoder(video.codec) : nullptr;
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder || avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0) {
        video.failed = true;
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
        return video;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto receive = [&]() {
        int result = 0;
        while ((result = avcodec_receive_frame(decoder, frame)) == 0)
            video.pictures.push_back(packPlanes(*frame));
        if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
            video.failed = true;
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            if (avcodec_send_packet(decoder, packet) < 0)
                video.failed = true;
            receive();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return video;
}

}  // namespace capturetest
