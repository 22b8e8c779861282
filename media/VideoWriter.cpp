#include "media/VideoWriter.h"

#include "media/AvError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

bool fail(std::string* error, const std::string& path, const std::string& why)
{
    *error = "cannot write " + path + ": " + why;
    return false;
}

// libavformat's name of each container's writer.
const char* writerName(VideoContainer container)
{
    switch (container) {
    case VideoContainer::Matroska: return "matroska";
    case VideoContainer::QuickTime: return "mov";
    case VideoContainer::Avi: return "avi";
    case VideoContainer::Mp4: break;
    }
    return "mp4";
}

// FFV1 is the lossless encoder where the container has room for it; H.264 at quantiser 0 elsewhere.
const AVCodec* findVideoEncoder(bool lossless, VideoContainer container)
{
    if (lossless && (container == VideoContainer::Matroska || container == VideoContainer::Avi))
        return avcodec_find_encoder(AV_CODEC_ID_FFV1);
    if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264"))
        return x264;
    if (lossless)
        return nullptr;
    if (const AVCodec* h264 = avcodec_find_encoder(AV_CODEC_ID_H264))
        return h264;
    return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

// Settings that put every second of the video in the file as it is made, so that a capture killed
// part way leaves a file that plays up to its last whole second. MP4 and QuickTime are written
// fragmented: an empty index first, then each second (from a key frame) as a fragment with its own.
// Matroska writes as it goes anyway; its clusters are cut every second. Each packet handed to the
// container is passed on to the file at once.
AVDictionary* writtenAsItGoes(AVFormatContext* format)
{
    AVDictionary* settings = nullptr;
    const std::string container = format->oformat->name;
    if (container == "mp4" || container == "mov")
        av_dict_set(&settings, "movflags", "frag_keyframe+empty_moov+default_base_moof+global_sidx", 0);
    else if (container == "matroska")
        av_dict_set(&settings, "cluster_time_limit", "1000", 0);
    format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
    return settings;
}

}  // namespace

bool videoContainerFor(const std::string& path, VideoContainer* container, std::string* error)
{
    static const struct {
        const char* extension;
        VideoContainer container;
    } known[] = {{".mp4", VideoContainer::Mp4},
                 {".mkv", VideoContainer::Matroska},
                 {".mov", VideoContainer::QuickTime},
                 {".avi", VideoContainer::Avi}};
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& entry : known) {
        if (extension == entry.extension) {
            *container = entry.container;
            return true;
        }
    }
    const std::string what = extension.empty() ? "the name has no extension" : "cannot write a " + extension + " file";
    *error = "--video " + path + ": " + what + "; end the name in .mp4, .mkv, .mov or .avi";
    return false;
}

VideoWriter::~VideoWriter()
{
    close();
}

bool VideoWriter::open(const std::string& path, int width, int height, int fps, const VideoQuality& quality,
                       std::string* error)
{
    close();
    path_ = path;
    av_log_set_level(AV_LOG_ERROR);     // the encoders' statistics are not for our users
    if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0)
        return fail(error, path, "the video needs an even width and height");
    VideoContainer container = VideoContainer::Mp4;
    std::string why;
    if (!videoContainerFor(path, &container, &why)) {
        *error = why;
        return false;
    }
    const char* writer = writerName(container);
    if (avformat_alloc_output_context2(&format_, nullptr, writer, path.c_str()) < 0 || !format_)
        return fail(error, path, std::string("no ") + writer + " writer in libavformat");
    // Matroska draws its segment and track ids at random unless asked to be exact.
    if (container == VideoContainer::Matroska)
        format_->flags |= AVFMT_FLAG_BITEXACT;

    const AVCodec* videoCodec = findVideoEncoder(quality.lossless, container);
    if (!videoCodec && quality.lossless)
        return fail(error, path, "libavcodec has no lossless encoder for this container (FFV1 or libx264)");
    if (!videoCodec)
        return fail(error, path, "libavcodec has no H.264 or MPEG-4 encoder");
    videoEncoder_ = videoCodec->name;
    // 0 is a firm no; a writer that cannot tell answers below 0, and is left to try.
    if (avformat_query_codec(format_->oformat, videoCodec->id, FF_COMPLIANCE_NORMAL) == 0)
        return fail(error, path, std::string("the ") + writer + " container cannot hold " + videoCodec->long_name);

    video_ = avcodec_alloc_context3(videoCodec);
    picture_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!video_ || !picture_ || !packet_)
        return fail(error, path, "out of memory");

    video_->width = width;
    video_->height = height;
    video_->time_base = AVRational{1, fps};
    video_->framerate = AVRational{fps, 1};
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    // Every picture refers only to pictures after the last key frame, so that the video can be cut
    // and joined at any key frame.
    video_->flags |= AV_CODEC_FLAG_CLOSED_GOP;
    if (videoEncoder_ == "libx264") {
        video_->gop_size = fps;
        av_opt_set(video_->priv_data, "preset", quality.preset.c_str(), 0);
        if (quality.lossless)
            av_opt_set(video_->priv_data, "qp", "0", 0);
        else
            av_opt_set(video_->priv_data, "crf", std::to_string(quality.crf).c_str(), 0);
    } else if (videoEncoder_ != "ffv1") {
        video_->gop_size = fps;
        video_->bit_rate = static_cast<int64_t>(width) * height * fps / 4;   // about 2 bits a pixel a second
    }

    if (format_->oformat->flags & AVFMT_GLOBALHEADER)
        video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(video_, videoCodec, nullptr);
    if (result < 0)
        return fail(error, path, "the video encoder " + videoEncoder_ + " cannot start: " + avError(result));
    videoStream_ = avformat_new_stream(format_, nullptr);
    if (!videoStream_)
        return fail(error, path, "out of memory");
    videoStream_->time_base = video_->time_base;
    avcodec_parameters_from_context(videoStream_->codecpar, video_);
    sound_ = std::make_unique<SoundEncoder>();
    if (!sound_->open(format_, &why))
        return fail(error, path, why);

    picture_->format = AV_PIX_FMT_YUV420P;
    picture_->width = width;
    picture_->height = height;
    if (av_frame_get_buffer(picture_, 0) < 0)
        return fail(error, path, "out of memory");
    scaler_ = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                             SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!scaler_)
        return fail(error, path, "no colour conversion from RGB to YUV");

    result = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail(error, path, avError(result));
    AVDictionary* settings = writtenAsItGoes(format_);
    result = avformat_write_header(format_, &settings);
    av_dict_free(&settings);
    if (result < 0)
        return fail(error, path, avError(result));
    headerWritten_ = true;
    return true;
}

bool VideoWriter::addFrame(const FrameImage& frame, std::string* error)
{
    if (!headerWritten_ || frame.width != video_->width || frame.height != video_->height)
        return fail(error, path_, "a frame does not fit the video");
    if (av_frame_make_writable(picture_) < 0)
        return fail(error, path_, "out of memory");
    const uint8_t* source[1] = {frame.rgb.data()};
    const int pitch[1] = {frame.width * 3};
    sws_scale(scaler_, source, pitch, 0, frame.height, picture_->data, picture_->linesize);
    picture_->pts = picturesWritten_++;
    return encodePicture(picture_, error);
}

bool VideoWriter::addSound(const int16_t* samples, int frames, std::string* error)
{
    if (!headerWritten_)
        return fail(error, path_, "the video is not open");
    std::string why;
    return sound_->add(samples, static_cast<size_t>(frames), &why) || fail(error, path_, why);
}

bool VideoWriter::encodePicture(AVFrame* picture, std::string* error)
{
    int result = avcodec_send_frame(video_, picture);
    if (result < 0)
        return fail(error, path_, "encoding failed: " + avError(result));
    for (;;) {
        result = avcodec_receive_packet(video_, packet_);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return fail(error, path_, "encoding failed: " + avError(result));
        // Every picture lasts one frame; without this the file's length leaves out the last one.
        if (packet_->duration == 0)
            packet_->duration = 1;
        av_packet_rescale_ts(packet_, video_->time_base, videoStream_->time_base);
        packet_->stream_index = videoStream_->index;
        result = av_interleaved_write_frame(format_, packet_);
        if (result < 0)
            return fail(error, path_, avError(result));
    }
}

bool VideoWriter::finish(std::string* error)
{
    if (!headerWritten_)
        return fail(error, path_, "the video is not open");
    std::string why;
    if (!encodePicture(nullptr, error))
        return false;
    if (!sound_->finish(&why))
        return fail(error, path_, why);
    const int result = av_write_trailer(format_);
    headerWritten_ = false;
    if (result < 0)
        return fail(error, path_, avError(result));
    if (avio_closep(&format_->pb) < 0)
        return fail(error, path_, "the file cannot be closed");
    close();
    return true;
}

void VideoWriter::close()
{
    if (format_) {
        if (format_->pb)
            avio_closep(&format_->pb);
        avformat_free_context(format_);
        format_ = nullptr;
    }
    avcodec_free_context(&video_);
    sound_.reset();
    av_frame_free(&picture_);
    av_packet_free(&packet_);
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    videoStream_ = nullptr;
    headerWritten_ = false;
    picturesWritten_ = 0;
}
